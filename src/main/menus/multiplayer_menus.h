// The menus that choose a network driver and then host or join. The main menu has no entry for them.
#pragma once

void do_multi_player_menu();
void do_ipx_multi_player_menu();
void do_kali_multi_player_menu();
void do_ip_multi_player_menu();
void do_ip_manual_join_menu();
