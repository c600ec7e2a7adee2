/*
 * Keeps the table of games that have answered on the current socket. A broadcast request draws
 * answers, and network_process_gameinfo merges each into the table by game name and, where both
 * records give it, the first player's machine. The first num_active_games entries are in use, and
 * active_games() is a live view of them.
 */
#include "net/protocol/game_list.h"

#include "core/strings.h"
#include "main/game/game_mode.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/roster.h"
#include "net/protocol/wire.h"

#include <algorithm>

bool Network_games_changed = false;

namespace {

constexpr uint8_t PLAYER_LIMIT_BY_MODE = 255; // from hosts that leave the limit to the mode

std::array<netgame_info, MAX_ACTIVE_GAMES> Active_games;
int num_active_games = 0;

// A lite record names the master, who need not be the first player, so only the name can be compared.
bool is_same_game(const netgame_info& a, const netgame_info& b) {
    return stricmp(a.game_name, b.game_name) == 0 &&
           (a.type == NETPKT_GAME_INFO_LITE || b.type == NETPKT_GAME_INFO_LITE ||
            same_machine(a.players[0], b.players[0]));
}

} // namespace

std::span<const netgame_info> active_games() { return std::span(Active_games).first(num_active_games); }

void clear_active_games() { num_active_games = 0; }

void network_send_game_list_request() {
    ipx_send_broadcast_packet_data(encode_sequence_packet(network_own_packet(NETPKT_LIST_REQUEST)));
}

void network_process_gameinfo(PacketBytes packet) {
    std::optional<netgame_info> game = receive_netgame_packet(packet);
    if (!game)
        return;
    Network_games_changed = true;
    if (game->max_numplayers == PLAYER_LIMIT_BY_MODE)
        game->max_numplayers = game->mode & GAME_MODE_ROBOTS ? MAX_ROBOT_GAME_PLAYERS : MAX_NET_PLAYERS;

    const auto listed_end = Active_games.begin() + num_active_games;
    const auto place =
        std::find_if(Active_games.begin(), listed_end, [&](const auto& g) { return is_same_game(g, *game); });
    // An unknown game yields listed_end, which is the array's end when the table is full: a
    // thirteenth game is dropped, while a listed one is still updated.
    if (place == Active_games.end())
        return;
    if (place == listed_end)
        ++num_active_games;
    *place = *game;
    // The shift uses the old count and then lowers it: removing the first of 3 moves two games
    // down and leaves 2.
    if (game->numplayers == 0)
        std::shift_left(place, Active_games.begin() + num_active_games--, 1);
}

bool speaks_protocol_of(const netgame_info& game) { return game.protocol == PROTOCOL_NORMAL || is_extended(game); }

bool has_features_of(const netgame_info& game) { return !is_extended(game) || game.ext_required <= NETGAME_EXT_LEVEL; }
