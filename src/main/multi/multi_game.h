// The course of a multiplayer game on this machine: its start, each frame, menus over the running game, the end of
// a level and leaving.
#pragma once

#include "main/multi/messages.h"

extern int multi_in_menu;     // how many open menus are keeping the game running
extern bool multi_leave_menu; // asks the open menu to close
extern bool multi_quit_game;  // the game is left at the end of the next frame that has no menu open

void multi_new_game();
void multi_prep_level(); // at the start of every level: readies the ships and thins out the level's objects
void multi_do_frame();
void multi_do_death(); // the local player has died

// One frame behind an open menu. Returns 0 to keep the menu, -1 to close it.
int multi_menu_poll();

void multi_endlevel_score();

// Waits for the others and sets `secret` when the game goes on in a secret level. Non-zero: start no further level.
int multi_endlevel(bool& secret);

void multi_leave_game();
void multi_send_quit(NetMessageType type);
void multi_reset_stuff(); // ends the death and exit sequences and the rear view

// The master runs what must run on one machine only: it is the connected player with the lowest number.
bool network_i_am_master();

// Makes the local player number `player`, keeping the name.
void change_playernum_to(int player);

struct MissionChoice {
    int index = 0; // into Mission_list; negative when cancelled or not loadable
    bool anarchy_only = false;
};
MissionChoice multi_choose_mission();
