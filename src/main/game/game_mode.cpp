/*
 * Defines the mode globals, which start in the menu with no game running.
 */
#include "main/game/game_mode.h"

int Game_mode = GAME_MODE_GAME_OVER;
int Function_mode = FUNCTION_MODE_MENU;
int Difficulty_level = 1;
int Game_suspended = 0;
