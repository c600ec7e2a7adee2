// The options menu and the small menus under it.
#pragma once

void do_options_menu();
void do_sound_menu();
void change_res();
void do_cpu_menu();
