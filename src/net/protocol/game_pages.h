// The pages that tell about a game before it is joined.
#pragma once

#include <string>

struct netgame_info;

std::string game_players_text(const netgame_info& game);
std::string game_score_text(const netgame_info& game);
std::string game_stats_text(const netgame_info& game);

void show_game_players(const netgame_info& game);
void show_game_score(const netgame_info& game);
void show_game_stats(const netgame_info& game);

// The statistics, with buttons for the other two pages and for joining. True when the last was chosen.
bool offer_to_join(const netgame_info& game);
