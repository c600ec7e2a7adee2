// Menus over the saved positions inside the pilot file. Saved games have taken their place, so nothing leads here.
#pragma once

void do_load_game_menu();
void do_save_game_menu();
