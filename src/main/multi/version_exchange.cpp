/*
 * Tells each peer this machine's version, packet form and rate, and adopts what the peers
 * announce. Each player has a queue entry, which multi_q3v_ver_frame works through until an answer
 * arrives or the tries run out. An answer lands in multi_do_q3v_ver, which stores the version in
 * Net_Q3vPlayer, settles the frame packets and empties the entry. Other senders consult that table
 * to choose a message form.
 */
#include "main/multi/version_exchange.h"

#include "core/format.h"
#include "main/cockpit/hud_message.h"
#include "main/game/game_clock.h"
#include "main/multi/chat.h"
#include "main/multi/delivery.h"
#include "main/multi/handlers.h"
#include "main/multi/peers.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/engine.h"

#include <algorithm>

std::array<net_q3v_player, MAX_PLAYERS> Net_Q3vPlayer;

namespace {

// Four version messages go out, and then the fifth try uses chat lines for a peer that may not
// know the message.
constexpr int TRIES = 5; // the last one in the text forms
constexpr fix RETRY_INTERVAL = 2_fx;

struct q3v_ver_queue_entry {
    fix last_sent = 0;
    int tries_left = 0;
    ExchangeState state = EXCHANGE_NONE;
};

std::array<q3v_ver_queue_entry, MAX_PLAYERS> q3v_ver_queue;

} // namespace

void multi_q3v_ver_queue_init(int count, ExchangeState state) {
    for (int player = 0; player < MAX_PLAYERS; player++) {
        if (player < count && player != Player_num)
            multi_q3v_ver_queue_send(player, state);
        else
            multi_q3v_ver_queue_remove(player);
    }
}

// When a game begins the others get a moment to arrive; otherwise the first try goes with the next frame.
void multi_q3v_ver_queue_send(int player, ExchangeState state) {
    // A start time one interval in the past makes the entry due at once.
    q3v_ver_queue[player] = {state == EXCHANGE_GAME_BEGINS ? GameTime : GameTime - RETRY_INTERVAL, TRIES, state};
}

// No tries left marks an entry as idle.
void multi_q3v_ver_queue_remove(int player) { q3v_ver_queue[player] = {}; }

void multi_q3v_ver_frame() {
    // Players who are not connected use up no tries, so their entries wait for them.
    for_each_connected_peer([](int player) {
        q3v_ver_queue_entry& entry = q3v_ver_queue[player];
        if (entry.tries_left == 0 || !has_elapsed(entry.last_sent, RETRY_INTERVAL))
            return;
        if (--entry.tries_left > 0)
            multi_q3v_ver_send(player, entry.state);
        else
            network_send_config_messages(player, entry.state);
    });
}

void multi_q3v_ver_send(int player, ExchangeState state) {
    Message message(NETMSG_VERSION);
    message.u8(Player_num).u8(state).i32(OWN_VERSION_NUMBER).u8(Network_short_packets).u8(Network_pps);
    zoph_send_direct_reg_data(message, player);
    q3v_ver_queue[player].last_sent = GameTime;
}

void multi_do_q3v_ver(int sender, MessageReader& in) {
    const int state = in.u8();
    const int32_t number = in.i32();
    const int packet_form = in.u8();
    const int pps = in.u8();

    net_q3v_player& peer = Net_Q3vPlayer[sender];
    peer.version_number = number;
    multi_do_q3v_ver_set(sender, packet_form, pps);
    // 1350 gives "Q3V v1.35": 1350 / 1000 is 1 and 350 / 10 is 35.
    format_into(peer.version_text, "Q3V v%i.%i", number / 1000, number % 1000 / 10);
    hud_message(HUD_CLASS_MULTI, "%s is using %s (%i,%i,%i,%i)", Players[sender].name, peer.version_text, number,
                packet_form, pps, state);

    // Queues everybody again, including the sender, so the removal below has to come after it.
    if (state == EXCHANGE_GAME_BEGINS)
        multi_q3v_ver_queue_init(MAX_PLAYERS, EXCHANGE_REPEAT);
    multi_q3v_ver_queue_remove(sender);
    // A reply is never answered; otherwise two machines would go on replying to each other.
    if (state != EXCHANGE_REPLY)
        multi_q3v_ver_send(sender, EXCHANGE_REPLY);
}

void network_send_config_messages(int addressee, ExchangeState state) {
    for (const TextLine& line : {format_line("Nq3v:%i %i %i %i", addressee, state, Network_short_packets, Network_pps),
                                 format_line("Vq3v:%s", OWN_VERSION_TEXT)}) {
        if (addressee == EVERYBODY)
            multi_send_data_real(chat_message(line.c_str()), 1);
        else
            zoph_send_direct_reg_data(chat_message(line.c_str()), addressee);
    }
}

void multi_do_q3v_ver_set(int player, int packet_form, int pps) {
    if (packet_form >= FRAME_FULL && packet_form <= FRAME_SMALLEST) {
        Net_Q3vPlayer[player].packet_form = packet_form;
        // The shared form only ever rises here: once one peer has asked for 2, a later request for
        // 1 leaves it at 2.
        Network_short_packets = std::max(Network_short_packets, packet_form);
        if (packet_form != FRAME_FULL)
            hud_message(HUD_CLASS_MULTI, "enabling short packets for %s", Players[player].name);
    }

    Net_Q3vPlayer[player].peer_pps = pps;
    // The latest valid rate wins. One outside the limits is noted for the peer but does not change
    // the local rate.
    if (pps != Network_pps && pps >= MIN_PACKETS_PER_SECOND && pps <= MAX_PACKETS_PER_SECOND) {
        Network_pps = pps;
        hud_message(HUD_CLASS_MULTI, "setting pps to %i", pps);
    }
}
