// What the master can change while the game runs, and the message that tells the others.
#pragma once

struct menu_item;
struct TextLine;

// The reactor's invulnerability as the menus set it: in steps of five minutes.
extern int control_invul_time;

// Makes `label`, the text of a slider over those steps, say what the slider shows.
void refresh_reactor_life_label(menu_item& slider, TextLine& label);

void lamer_do_netgame_menu(); // nothing unless this machine is the master of a multiplayer game
void reconfig_send_gameinfo();
