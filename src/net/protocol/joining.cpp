/*
 * Leads from the game list into somebody else's game, and out of any network game.
 * network_join_game repeats the list menu until a join succeeds or the player gives up. Each
 * attempt passes check_game first, and only then is the record copied to Netgame and the level
 * started. network_leave_game tells the others and resets the mode and status.
 */
#include "net/protocol/joining.h"

#include "core/bounds.h"
#include "core/scoped_value.h"
#include "main/cockpit/kill_list.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/menus/message_box.h"
#include "main/multi/multi_game.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/engine.h"
#include "net/protocol/game_list.h"
#include "net/protocol/level_end.h"
#include "net/protocol/roster.h"

#include <algorithm>

namespace {

constexpr int PROVISIONAL_SLOT = 1; // until the sync names the real one

bool leaving = false;

bool refuse(const char* title, const char* reason) {
    nm_messagebox(title, {txt(TXT_OK)}, "%s", reason);
    return false;
}

// Loads the game's mission on the way.
bool check_game(const netgame_info& game) {
    // The order matters: the ranges are checked before the values are used, the mission is loaded
    // before its level is looked up, and whether there is room comes last.
    const char* sorry = txt(TXT_SORRY);
    if (game.status == NETSTATUS_ENDLEVEL)
        return refuse(sorry, txt(TXT_GAME_BETWEEN_LEVELS));
    if (!speaks_protocol_of(game) || game.max_numplayers > MAX_NET_PLAYERS ||
        game.difficulty >= NUM_DIFFICULTY_LEVELS || game.mode >= NETGAME_MODE_COUNT)
        return refuse(sorry, txt(TXT_PROTOCOL_MISMATCH));
    if (!has_features_of(game))
        return refuse(sorry, "This game uses features\nnot present in this version.");
    if (!load_mission_by_name(game.mission_name) || !mission_has_level(game.levelnum))
        return refuse(nullptr, txt(TXT_MISSION_NOT_FOUND));
    if (!can_join_netgame(game))
        return refuse(sorry, txt(game.numplayers == game.max_numplayers ? TXT_GAME_FULL : TXT_GAME_IN_PROGRESS));
    return true;
}

void start_browsing() {
    // Listening before clearing means that games announced in packets already waiting do not stay
    // in the new list.
    N_players = 0;
    Network_status = NETSTATUS_BROWSING;
    network_listen();
    clear_active_games();
}

bool join_listed_game(const GameChoice& choice) {
    if (!is_index_of(choice.row, active_games()))
        return refuse(txt(TXT_SORRY), txt(TXT_NO_GAME_IN_ROW));
    // Set before the join so that it holds while the level starts, and taken back if the attempt
    // fails.
    I_am_observer = choice.as_observer;
    if (network_do_join_game(active_games()[choice.row]))
        return true;
    I_am_observer = false;
    // A refusal leaves the status at browsing and the list usable. A level start that was
    // abandoned has set it to none, so browsing must begin anew.
    if (Network_status != NETSTATUS_BROWSING)
        start_browsing();
    return false;
}

} // namespace

void network_join_game() {
    if (!Network_active) {
        refuse(nullptr, txt(TXT_NO_NETWORK));
        return;
    }
    network_init();
    start_browsing();
    while (const std::optional<GameChoice> choice = network_join_game_menu())
        if (join_listed_game(*choice))
            return;
    Network_status = NETSTATUS_NONE;
}

bool network_do_join_game(const netgame_info& game) {
    if (!check_game(game))
        return false;
    // Copies first, as the argument may be an element of active_games().
    Netgame = game;
    Difficulty_level = Netgame.difficulty;
    MaxNumNetPlayers = Netgame.max_numplayers;
    change_playernum_to(PROVISIONAL_SLOT);
    network_set_game_mode(Netgame.mode);
    try {
        StartNewLevel(Netgame.levelnum);
        return true;
    } catch (const LeaveGame&) {
        Network_status = NETSTATUS_NONE;
        Game_mode = GAME_MODE_GAME_OVER;
        return false;
    }
}

bool can_join_netgame(const netgame_info& game) {
    if (game.status != NETSTATUS_PLAYING)
        return game.status == NETSTATUS_FORMING;
    const auto is_me = [](const netplayer_info& entry) { return same_player(entry, My_Seq.player); };
    // A player already on the roster may return, even to a closed or full game.
    if (std::ranges::any_of(std::span(game.players).first(game.numplayers), is_me))
        return true;
    if (game.game_flags & NETGAME_FLAG_CLOSED)
        return false;
    // numplayers also counts slots whose player has gone. With 8 of 8 slots used but 7 connected,
    // 7 < 8 lets a newcomer in.
    return game.numplayers < game.max_numplayers || count_connected_players(game) < game.numplayers;
}

void network_set_game_mode(int mode) {
    constexpr std::array<int, NETGAME_MODE_COUNT> MODE_BITS{0, GAME_MODE_TEAM, GAME_MODE_ROBOTS,
                                                            GAME_MODE_ROBOTS | GAME_MODE_COOP};
    Show_kill_list = mode == NETGAME_TEAM_ANARCHY ? KILL_LIST_TEAMS : KILL_LIST_KILLS;
    // A mode out of range leaves Game_mode as it was.
    if (is_index_of(mode, MODE_BITS))
        Game_mode = GAME_MODE_NETWORK | MODE_BITS[mode];
}

void network_leave_game() {
    // Goes back to its former value on every way out, exceptions included.
    const ScopedValue on_the_way_out(leaving, true);
    network_do_frame(true, true);
    // The master takes the game off the lists if it is alone or the game never began; otherwise it
    // goes on without him.
    if (network_i_am_master() && (Netgame.numplayers == 1 || Network_status == NETSTATUS_FORMING))
        network_withdraw_game();
    // The record sent next carries this state and is built from Player_num, so the mark comes
    // before it and the change to player 0 after it.
    local_player().connected = CONNECT_GONE;
    network_send_endlevel_packet();
    change_playernum_to(0);
    Game_mode = GAME_MODE_GAME_OVER;
    Network_status = NETSTATUS_NONE;
    network_flush();
}

bool network_is_leaving() { return leaving; }
