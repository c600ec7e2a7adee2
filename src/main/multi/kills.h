// Who killed whom, and the kill list: the players in order of merit.
#pragma once

#include "main/game/player.h"

#include <array>
#include <cstdint>
#include <span>

extern std::array<std::array<int16_t, MAX_PLAYERS>, MAX_PLAYERS> kill_matrix; // [killer][victim]
extern std::array<int16_t, MAX_PLAYERS> reactor_kills;                        // deaths by the reactor
extern int reactor_kills_total;
extern std::array<int16_t, 2> team_kills;
extern std::array<int, MAX_PLAYERS> sorted_kills;
extern bool kmatrix_kills_changed;

void multi_reset_kills();

// Counts a death, by object numbers, and reports it on the HUD.
void multi_compute_kill(int killer_objnum, int killed_objnum);

void multi_sort_kill_list();
std::span<const int> multi_get_kill_list(); // N_players player numbers, as last sorted
void multi_show_player_list();
