// In a competitive multiplayer game, spent weapons come back as powerups somewhere in the mine.
#pragma once

struct object;

void maybe_drop_net_powerup(int powerup_id);

// A segment at some distance from one of the players.
int choose_drop_segment();

// A random segment `depth` steps from the object, or -1.
int pick_connected_segment(const object& start, int depth);

bool door_is_openable_by_player(int segnum, int sidenum);
