// What a dying ship leaves behind.
#pragma once

struct object;

// Scatters what a ship or ghost carried. In a multiplayer game every machine drops the same things.
void drop_player_eggs(object& ship);
