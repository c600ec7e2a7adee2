// The standings shown at the bottom of the view in a multiplayer game.
#pragma once

#include "core/fix.h"

enum KillListMode : int { KILL_LIST_OFF, KILL_LIST_KILLS, KILL_LIST_EFFICIENCY, KILL_LIST_TEAMS };

extern int Show_kill_list;
extern fix Show_kill_list_timer; // when above 0, the list hides itself after this long

void hud_show_kill_list();
