// Moves that the tests of whole multiplayer games share, whatever links the machines.
#pragma once

#include "support/network_lab.h"

// Puts one machine's ship right in front of the other's guns, and has the other fire until it is dead.
void shoot_down(NetworkLab& lab, Machine& shooter, Machine& victim);

// The powerups in the mine, by id, as text that can be compared between machines.
std::string powerups_in_mine();
