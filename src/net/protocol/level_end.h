// The end of a level: the players tell each other how they stand, and wait until all are out of the mine.
#pragma once

#include "net/protocol/records.h"

#include <span>

struct menu_item;

// The reactor is destroyed or the exit sequence runs: too late for anybody to join.
bool level_is_ending();

// Shows the waiting screen. True when somebody took the secret exit; throws LeaveGame when the player leaves instead.
bool network_endlevel();

// The local player's record, or that of a player who has fallen silent, to everybody else.
void network_send_endlevel_packet();
void network_send_endlevel_sub(int player_num);

// The local player's record to one peer, without a countdown. During play it changes nothing where it arrives, and so
// serves as a sign: that this machine now sends to the newcomer.
void network_send_playing_record_to(int peer);

void network_read_endlevel_packet(const endlevel_info& record);

// A menu poll for the screens that follow a level: keeps the records flowing, and closes the menu once nobody is left
// to wait for.
constexpr int MENU_CLOSED_BY_SECRET_EXIT = -3;
void network_endlevel_poll2(std::span<menu_item> items, int& key, int current);
