/*
 * Measures round trips by sending a peer the local time and subtracting it when it comes back, so
 * the two clocks need not agree. Pings go out on command or from ping_stats_frame, whose timing
 * ping_stats_init sets up. ping_stats_on decides where an answer goes: into the tables, or onto
 * the HUD.
 */
#include "main/multi/ping.h"

#include "core/format.h"
#include "main/cockpit/hud_message.h"
#include "main/game/game_clock.h"
#include "main/multi/chat.h"
#include "main/multi/chat_line.h"
#include "main/multi/delivery.h"
#include "main/multi/handlers.h"
#include "main/multi/peers.h"
#include "main/multi/player_commands.h"
#include "main/multi/version_exchange.h"
#include "platform/timer.h"

#include <algorithm>

bool ping_stats_on = false;

namespace {

constexpr fix PING_INTERVAL = 3_fx;
constexpr fix COUNTING_PERIOD = 300_fx;

struct ping_counts {
    int sent = 0;
    int received = 0;
};

std::array<fix, MAX_PLAYERS> ping_list; // the last round trip
std::array<ping_counts, MAX_PLAYERS> ping_received_list;
fix ping_last_time = 0;
fix ping_last_reset = 0;

} // namespace

void ping_by_player_num(int player, bool verbose) {
    if (!is_connected_peer(player)) {
        if (verbose)
            hud_message(HUD_CLASS_GENERAL, "PING: Player_num %i doesn't exist!", player);
        return;
    }

    const fix now = timer_get_fixed_seconds();
    // A peer below this version gets the ping as a line of chat text, with the same time and its
    // own player number.
    if (Net_Q3vPlayer[player].version_number >= PEER_VERSION_PING)
        zoph_send_direct_packet(Message(NETMSG_PING).u8(Player_num).i32(now), player);
    else
        zoph_send_direct_packet(chat_message(format_line("PING:%u %i", static_cast<uint32_t>(now), player).c_str()),
                                player);
    if (verbose)
        hud_message(HUD_CLASS_GENERAL, "Pinging %s...", Players[player].name);
}

void ping_by_number(int place) {
    const auto player = player_in_place(place, "PINGN");
    // An empty result matches neither branch: player_in_place has already complained.
    if (player == Player_num)
        hud_message(HUD_CLASS_GENERAL, "You cannot ping yourself!");
    else if (player)
        ping_by_player_num(*player, true);
}

void ping_by_name(const char* prefix) {
    for (int player = 0; player < MAX_PLAYERS; player++) {
        if (player != Player_num && begins_with(Players[player].name, prefix)) {
            ping_by_player_num(player, true);
            return;
        }
    }
    hud_message(HUD_CLASS_GENERAL, "PING: %s doesn't exist!", prefix);
    multi_abandon_line();
}

void ping_all(bool verbose) {
    for_each_connected_peer([](int player) { ping_by_player_num(player, false); });
    if (verbose)
        hud_message(HUD_CLASS_GENERAL, "Pinging...");
}

// Returns the sender's time untouched, as it has a meaning only on the sender's clock.
void multi_do_ping(int sender, MessageReader& in) {
    zoph_send_direct_packet(Message(NETMSG_PONG).u8(Player_num).i32(in.i32()), sender);
}

void ping_answered(int player, fix sent_at) {
    // In fixed-point seconds; the product with 1000 below is whole milliseconds, so a quarter of a
    // second shows as 250ms.
    const fix round_trip = timer_get_fixed_seconds() - sent_at;
    if (ping_stats_on)
        ping_stats_received(player, round_trip);
    else
        hud_message(HUD_CLASS_GENERAL, "%s %s %ums", "Ping response from ", Players[player].name,
                    static_cast<unsigned>(fixmul(round_trip, 1000)));
}

void ping_stats_init() {
    ping_list = {};
    ping_received_list = {};
    ping_last_time = GameTime;
    // At a game time of 40 the reset lies at -260, so the first frame after 40 is more than 300
    // past it.
    ping_last_reset = GameTime - COUNTING_PERIOD; // the first period begins with the first frame that counts
}

void ping_stats_frame() {
    // Forgets sent and received together, so that both totals cover the same period.
    if (has_elapsed(ping_last_reset, COUNTING_PERIOD)) {
        ping_received_list = {};
        ping_last_reset = GameTime;
    }
    if (!has_elapsed(ping_last_time, PING_INTERVAL))
        return;
    ping_last_time = GameTime;

    // Covers all slots, so that the figures of a player who has gone do not linger.
    for (int player = 0; player < MAX_PLAYERS; player++) {
        if (Players[player].connected == CONNECT_GONE) {
            ping_list[player] = 0;
            ping_received_list[player] = {};
        } else if (Net_Q3vPlayer[player].version_number != 0) {
            ping_by_player_num(player, false);
            // Counted here because ping_by_player_num does not count, which keeps pings by command
            // out of the sent total.
            ping_stats_sentping(player);
        }
    }
}

void ping_stats_sentping(int player) { ping_received_list[player].sent++; }

void ping_stats_received(int player, fix ping_time) {
    if (!ping_stats_on)
        return;
    ping_list[player] = ping_time;
    ping_received_list[player].received++;
}

fix ping_stats_getping(int player) { return ping_list[player]; }
int ping_stats_getsent(int player) { return std::max(ping_received_list[player].sent, 1); }
int ping_stats_getgot(int player) { return ping_received_list[player].received; }
