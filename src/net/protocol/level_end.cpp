/*
 * Handles the wait between levels, when the players exchange records of their state, kills and
 * countdown. network_endlevel alternates between the waiting screen and the question whether to
 * leave, until a poll finds nobody still playing, in the tunnel or in the end menu. Both menus
 * keep sending and listening through their polls. Arriving records go through
 * network_read_endlevel_packet, which updates Players, the kill matrix and the countdown that the
 * screen shows.
 */
#include "net/protocol/level_end.h"

#include "core/format.h"
#include "main/cockpit/exit_sequence.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/menus/menu.h"
#include "main/multi/kills.h"
#include "main/multi/peers.h"
#include "main/world/reactor.h"
#include "net/protocol/admission.h"
#include "net/protocol/engine.h"
#include "net/protocol/repeater.h"
#include "net/protocol/roster.h"
#include "net/protocol/wire.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The largest int8_t, so taking the minimum with it leaves a shorter countdown alone.
constexpr int8_t NO_COUNTDOWN = 127;
// Any negative countdown makes status_line report the explosion.
constexpr int MINE_HAS_EXPLODED = -1;
constexpr const char* BACKGROUND = "STARS.PCX";
constexpr int MENU_WIDTH = 300;
constexpr int MENU_HEIGHT = 160;

Repeater record_repeater(2_fx);

bool somebody_is(uint8_t state) {
    return std::ranges::count(std::span(Players).first(N_players), state, &player::connected) > 0;
}

void exchange_records() {
    if (record_repeater.is_due())
        network_send_endlevel_packet();
    network_listen();
}

void close_when_all_are_out(int& key) {
    // Setting key closes the menu with that result. One player who took the secret exit is enough
    // to choose it for everybody.
    if (!somebody_is(CONNECT_PLAYING) && !somebody_is(CONNECT_IN_TUNNEL) && !somebody_is(CONNECT_END_MENU))
        key = somebody_is(CONNECT_SECRET_EXIT) ? MENU_CLOSED_BY_SECRET_EXIT : MENU_CLOSED;
}

void drop_silent_players() {
    for (int i = 0; i < N_players; ++i) {
        const bool silent = timer_get_fixed_seconds() - LastPacketTime[i] > SILENCE_LIMIT;
        if (i != Player_num && Players[i].connected == CONNECT_PLAYING && silent) {
            Players[i].connected = CONNECT_GONE;
            // Reports the player as gone on his behalf, so the others learn of it too. Such a
            // record is accepted even by those still in play.
            network_send_endlevel_sub(i);
        }
    }
}

// A line for each player, then one for the countdown.
TextLine status_line(int line, int players) {
    if (line < players)
        return format_line("%s %s", Players[line].name, txt(TXT_STATE_GONE, Players[line].connected));
    if (Fuelcen_seconds_left < 0)
        return format_line("%s", txt(TXT_MINE_EXPLODED));
    return format_line("%s: %d %s  ", txt(TXT_TIME_LEFT), Fuelcen_seconds_left, txt(TXT_SECONDS));
}

// Returns MENU_LEFT, or what the poll closed the menu with.
int show_waiting_screen() {
    // Fixed for the life of the menu, so lines and items keep matching if N_players changes
    // meanwhile.
    const int players = N_players;
    std::array<TextLine, MAX_NET_PLAYERS + 1> lines;
    std::vector<menu_item> items;
    for (int line = 0; line <= players; ++line) {
        lines[line] = status_line(line, players);
        items.push_back(menu_text(lines[line].c_str()));
    }
    // Silence is measured from here, so a pause before the screen opened does not count against
    // anybody.
    std::fill_n(LastPacketTime.begin(), players, timer_get_fixed_seconds());

    const auto network_endlevel_poll = [&](std::span<menu_item> shown, int& key, int) {
        exchange_records();
        drop_silent_players();
        // With nobody left in the mine the countdown has no meaning, and the last line switches to
        // the explosion.
        if (!somebody_is(CONNECT_PLAYING))
            Fuelcen_seconds_left = MINE_HAS_EXPLODED;
        for (int line = 0; line <= players; ++line) {
            const TextLine current = status_line(line, players);
            // Compared with the text from the previous poll, so only lines that changed are
            // redrawn.
            shown[line].redraw |= std::strcmp(current.c_str(), lines[line].c_str()) != 0;
            lines[line] = current;
        }
        close_when_all_are_out(key);
    };
    const TextLine title = format_line("%s\n%s", txt(TXT_WAITING_FOR_PLAYERS), txt(TXT_ESC_TO_LEAVE));
    int choice;
    // Choosing one of the lines has no effect; only a negative result ends the wait.
    do {
        choice =
            newmenu_do3(nullptr, title.c_str(), items, network_endlevel_poll, 0, BACKGROUND, MENU_WIDTH, MENU_HEIGHT);
    } while (choice >= 0);
    return choice;
}

// The caller gives the countdown, because a record for a newcomer must leave it out even though
// its subject is playing.
Packet endlevel_packet(int player_num, int8_t seconds_left) {
    const player& subject = Players[player_num];
    return encode_endlevel_packet({
        .type = NETPKT_ENDLEVEL,
        .player_num = static_cast<uint8_t>(player_num),
        .connected = subject.connected,
        .kill_row = kill_matrix[player_num],
        .kills = subject.kills,
        .killed = subject.times_killed,
        .seconds_left = seconds_left,
    });
}

// Nothing acknowledges the last record.
void send_final_record() {
    network_send_endlevel_packet();
    network_send_endlevel_packet();
}

// Returns MENU_LEFT to go on waiting, or what the poll closed the menu with.
int offer_to_leave() {
    enum { LEAVE, STAY };
    std::array items{menu_entry(txt(TXT_YES)), menu_entry(txt(TXT_NO))};
    const int choice = newmenu_do1(nullptr, txt(TXT_LEAVE_NETGAME), items, network_endlevel_poll2, STAY);
    if (choice == LEAVE) {
        // The record sends this state, so it has to be set first.
        local_player().connected = CONNECT_GONE;
        send_final_record();
        throw LeaveGame{};
    }
    // Turns STAY, which is 1, into the negative MENU_LEFT. The closing codes pass unchanged as
    // long as they lie below MENU_LEFT.
    return std::min(choice, MENU_LEFT);
}

} // namespace

bool level_is_ending() { return Endlevel_sequence || Fuelcen_control_center_destroyed; }

bool network_endlevel() {
    Function_mode = FUNCTION_MODE_MENU;
    network_flush();
    // Comes before listening, since under the playing status network_read_endlevel_packet would
    // drop every record except those of players who have gone.
    Network_status = NETSTATUS_ENDLEVEL;
    network_listen();
    network_send_endlevel_packet();

    int outcome = MENU_LEFT;
    while (outcome == MENU_LEFT) {
        outcome = show_waiting_screen();
        if (outcome == MENU_LEFT)
            outcome = offer_to_leave();
    }
    send_final_record();
    network_reset_frame();
    network_update_netgame();
    return outcome == MENU_CLOSED_BY_SECRET_EXIT;
}

// The poll for the question about leaving: records still flow and the menu still closes by itself,
// but silent players are left to the waiting screen.
void network_endlevel_poll2(std::span<menu_item>, int& key, int) {
    exchange_records();
    close_when_all_are_out(key);
}

void network_send_endlevel_packet() { network_send_endlevel_sub(Player_num); }

void network_send_endlevel_sub(int player_num) {
    const player& subject = Players[player_num];
    // Only a player still in the mine has a countdown to report; for the others the field says
    // there is none.
    const int8_t seconds_left =
        subject.connected == CONNECT_PLAYING ? static_cast<int8_t>(Fuelcen_seconds_left) : NO_COUNTDOWN;
    const Packet packet = endlevel_packet(player_num, seconds_left);
    for (int peer = 0; peer < N_players; ++peer)
        if (peer != player_num && is_connected_peer(peer))
            send_packet_to_player(packet, peer);
}

// Playing without a countdown is the combination that the receiver takes as news of a newcomer.
void network_send_playing_record_to(int peer) {
    if (is_connected_peer(peer))
        send_packet_to_player(endlevel_packet(Player_num, NO_COUNTDOWN), peer);
}

void network_read_endlevel_packet(const endlevel_info& record) {
    // During play only a departure is applied below; other records end here and do not touch the
    // scores.
    if (Network_status == NETSTATUS_PLAYING && record.connected != CONNECT_GONE) {
        // Any copy of the game sends a record of a player still playing with the countdown once the reactor is
        // destroyed, and others from the level's end; only this version sends one without a countdown during play.
        if (record.connected == CONNECT_PLAYING && record.seconds_left == NO_COUNTDOWN && !level_is_ending())
            network_hear_newcomer_known_to(record.player_num);
        return;
    }
    player& subject = Players[record.player_num];
    subject.connected = record.connected;
    subject.kills = record.kills;
    subject.times_killed = record.killed;
    kill_matrix[record.player_num] = record.kill_row;
    // The shortest countdown wins: 20 here and 17 in the record give 17, while NO_COUNTDOWN leaves
    // 20.
    if (record.connected == CONNECT_PLAYING)
        Fuelcen_seconds_left = std::min<int>(Fuelcen_seconds_left, record.seconds_left);
    // Restarts the silence limit that drop_silent_players checks.
    LastPacketTime[record.player_num] = timer_get_fixed_seconds();
}
