// The games that answer on the current socket, and the screens that show them.
#pragma once

#include "net/protocol/records.h"

#include <optional>
#include <span>

constexpr int MAX_ACTIVE_GAMES = 12;

extern bool Network_games_changed; // set by every answer

std::span<const netgame_info> active_games();
void clear_active_games();

void network_send_game_list_request();

// Adds, updates or, when it has no players, removes the game that the packet describes.
void network_process_gameinfo(std::span<const uint8_t> packet);

// Whether this program understands the game's protocol at all, and every feature that it requires.
bool speaks_protocol_of(const netgame_info& game);
bool has_features_of(const netgame_info& game);

// The place to draw a listed game in more detail than its row gives. The list shows nothing more.
inline void network_draw_game(const netgame_info&) {}

struct GameChoice {
    int row; // may lie past the listed games
    bool as_observer;
};

// The list screen. Nothing when the player leaves it.
std::optional<GameChoice> network_join_game_menu();
