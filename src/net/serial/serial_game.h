// Starting a game over the link. Either side may ask; the master then chooses the mission, the level and the rules.
// When a game has begun, Function_mode says so. A failed first level leaves through LeaveGame.
#pragma once

void com_start_game();     // this side asks
void com_ready_to_start(); // the other side has asked
