// Pinging peers, on command or every three seconds for the statistics beside the HUD's kill list.
#pragma once

#include "core/fix.h"

extern bool ping_stats_on;

void ping_by_player_num(int player, bool verbose);
void ping_by_number(int place);        // a place in the kill list, counted from 1
void ping_by_name(const char* prefix); // the first other player whose name begins so
void ping_all(bool verbose);

// The answer to the ping sent at this time has come back: feeds the statistics, or else shows on the HUD.
void ping_answered(int player, fix sent_at);

void ping_stats_init();
void ping_stats_frame();
void ping_stats_sentping(int player);
void ping_stats_received(int player, fix ping_time);
fix ping_stats_getping(int player);
int ping_stats_getsent(int player); // never 0, so that it can divide
int ping_stats_getgot(int player);
