// What the other targets need of a network game.
#pragma once

// Hosts a team game against silent peers and plays it for a while. The demo of it is still being recorded.
void record_network_game();
