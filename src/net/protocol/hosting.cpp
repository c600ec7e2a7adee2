/*
 * Takes the host from the first search for other games to the start of the first level. form_game
 * collects the names in use, asks for the settings, opens the game and waits for the player and
 * team selection. While the game is forming, join requests and quit notices change the roster and
 * send out the game info again. Slots stay packed from 0, with the host in slot 0, and
 * set_player_count keeps N_players, Players and Netgame in step.
 */
#include "net/protocol/hosting.h"

#include "main/data/text.h"
#include "main/game/boxed_message.h"
#include "main/game/game_mode.h"
#include "main/game/sequence.h"
#include "main/menus/message_box.h"
#include "main/multi/multi_game.h"
#include "main/multi/version_exchange.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/engine.h"
#include "net/protocol/game_list.h"
#include "net/protocol/game_settings.h"
#include "net/protocol/joining.h"
#include "net/protocol/player_selection.h"
#include "net/protocol/roster.h"
#include "platform/timer.h"

namespace {

constexpr fix SEARCH_TIME = 2_fx;

// Blanks the slots from count upwards and marks those below as playing, so a new player's slot
// must be filled by the caller. Going from 3 to 2 empties slot 2.
void set_player_count(int count) {
    N_players = count;
    Netgame.numplayers = static_cast<uint8_t>(count);
    for (int slot = 0; slot < MAX_NET_PLAYERS; ++slot) {
        if (slot >= count)
            network_fill_slot(slot, {});
        Players[slot].connected = Netgame.players[slot].connected = slot < count ? CONNECT_PLAYING : CONNECT_GONE;
    }
}

std::optional<int> slot_of_machine(const netplayer_info& who) {
    for (int slot = 0; slot < N_players; ++slot)
        if (same_machine(Netgame.players[slot], who))
            return slot;
    return {};
}

// Fills the game list, for its names. Returns whether the socket has room for another game.
bool network_find_game() {
    Network_status = NETSTATUS_BROWSING;
    clear_active_games();
    show_boxed_message(txt(TXT_PLEASE_WAIT));
    network_send_game_list_request();
    // Listens for the full SEARCH_TIME, even if games answer at once, since more may follow.
    for (const fix start = timer_get_fixed_seconds(); timer_get_fixed_seconds() - start < SEARCH_TIME; kv_delay(1))
        network_listen();
    clear_boxed_message();
    return active_games().size() < MAX_ACTIVE_GAMES;
}

void open_game(const GameSettings& settings) {
    // The socket changes before network_add_player below sends the first game info.
    network_change_socket(settings.socket);
    Netgame = settings.game;
    Netgame.status = NETSTATUS_FORMING;
    Network_status = NETSTATUS_FORMING;
    network_set_game_mode(Netgame.mode);
    Network_pps = Netgame.packets_per_sec;
    Network_short_packets = Netgame.ext_flags & NETEXT_SHORT_PACKETS ? FRAME_SHORT : FRAME_FULL;
    MaxNumNetPlayers = Netgame.max_numplayers;
    // With no players left from an earlier game, the search for a known machine finds nothing and
    // My_Seq lands in slot 0.
    N_players = 0;
    network_add_player(My_Seq);
}

// Returns whether there is a game to start.
bool form_game() {
    if (!network_find_game()) {
        nm_messagebox(nullptr, {txt(TXT_OK)}, "%s", txt(TXT_SOCKET_FULL));
        return false;
    }
    const std::optional<GameSettings> settings = network_get_game_params();
    if (!settings)
        return false;
    open_game(*settings);
    // Teams are only asked for in team anarchy. Backing out of either selection has to undo an
    // open game, unlike the returns above.
    if (network_select_players() && (Netgame.mode != NETGAME_TEAM_ANARCHY || network_select_teams()))
        return true;
    network_abort_game();
    return false;
}

// Leaving during the level start arrives as an exception and becomes a plain false here.
bool start_first_level() {
    try {
        StartNewLevel(Netgame.levelnum);
    } catch (const LeaveGame&) {
        return false;
    }
    multi_q3v_ver_queue_init(MaxNumNetPlayers, EXCHANGE_GAME_BEGINS);
    return true;
}

} // namespace

void network_start_game() {
    if (!Network_active) {
        nm_messagebox(nullptr, {txt(TXT_OK)}, "%s", txt(TXT_NO_NETWORK));
        return;
    }
    network_init();
    // The host is player 0, the slot that open_game fills first.
    change_playernum_to(0);
    if (!form_game() || !start_first_level()) {
        Game_mode = GAME_MODE_GAME_OVER;
        Network_status = NETSTATUS_NONE;
    }
}

void network_add_player(const sequence_packet& request) {
    // A repeated request from a machine already in the game is ignored, so it cannot take two
    // slots.
    if (N_players == MAX_NET_PLAYERS || slot_of_machine(request.player))
        return;
    // Fills the slot while N_players is still its index; raising the count then marks it as
    // playing.
    network_fill_slot(N_players, request.player);
    LastPacketTime[N_players] = timer_get_fixed_seconds();
    set_player_count(N_players + 1);
    network_send_game_info(nullptr, false);
}

void network_remove_player(const sequence_packet& notice) {
    const std::optional<int> slot = slot_of_machine(notice.player);
    // Notices from unknown machines are ignored, and so is one that names the host itself.
    if (!slot || *slot == Player_num)
        return;
    network_close_slot(*slot);
    network_send_game_info(nullptr, false);
}

void network_close_slot(int slot) {
    // With four players, closing slot 1 copies 2 to 1 and 3 to 2; the new count of 3 then blanks
    // slot 3.
    for (; slot + 1 < N_players; ++slot)
        network_fill_slot(slot, Netgame.players[slot + 1]);
    set_player_count(N_players - 1);
}

void network_abort_game() {
    // Starts at 1 to pass over the host, and needs the addresses that are still in the roster.
    for (int slot = 1; slot < N_players; ++slot)
        network_dump_player(Netgame.players[slot].network, Netgame.players[slot].node, DUMP_ABANDONED);
    network_withdraw_game();
}
