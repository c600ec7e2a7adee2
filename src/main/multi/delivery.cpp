/*
 * Delivers messages to single peers over the serial link or the network, and keeps track of those
 * that need an answer. A wrapped message gets an id and a slot in zoph_acks, where each receiver's
 * pending bit stays set until zoph_gotack clears it; meanwhile zoph_resend_needack repeats it from
 * that slot. At the other end zoph_process_packet looks the wrapper up in zoph_packet_history,
 * handles the inner message on a first arrival only, and acknowledges repeats as well. Both queues
 * have a fixed length, so a new entry can push out the oldest.
 */
#include "main/multi/delivery.h"

#include "core/strings.h"
#include "main/cockpit/hud_message.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/multi/handlers.h"
#include "main/multi/peers.h"
#include "main/multi/version_exchange.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/admission.h"
#include "net/protocol/engine.h"
#include "net/protocol/records.h"
#include "net/serial/link.h"

#include <algorithm>
#include <bitset>

bool ackdebugmsg = false;

namespace {

// Holds for both queues. With 30 sent messages still waiting, the next one pushes out the oldest,
// which is then not repeated any more.
constexpr int QUEUE_LENGTH = 30;
constexpr fix ZOPH_RESEND_DELAY = FIX_ONE;

// A message that was sent wrapped, and who has yet to acknowledge it.
struct zoph_ack_slot {
    int type = -1;
    fix id = 0;
    Message wrapper{NETMSG_INSURED};
    std::bitset<MAX_PLAYERS> pending;
    std::array<fix, MAX_PLAYERS> last_sent{};
};

// A wrapper that was received.
struct zoph_history_entry {
    int type = -1;
    int sender = -1;
    fix id = 0;
    bool operator==(const zoph_history_entry&) const = default;
};

// Both have the newest first.
std::array<zoph_ack_slot, QUEUE_LENGTH> zoph_acks;
std::array<zoph_history_entry, QUEUE_LENGTH> zoph_packet_history;

// zoph_forget_pending leaves this alone, so ids go on rising even when GameTime is lower than it
// was before.
fix last_id = 0;

int version_of(int player) { return Net_Q3vPlayer[player].version_number; }

// Players who have left no longer hold a message back.
bool is_awaited(const zoph_ack_slot& slot) {
    bool awaited = false;
    if (slot.pending.any())
        for_each_connected_peer([&](int player) { awaited |= slot.pending[player]; });
    return awaited;
}

// Wraps the message and puts it at the head of the queue, with nobody pending yet.
zoph_ack_slot& zoph_prepare_packet(MessageBytes message) {
    // A front slot with nobody pending is used again, as after a message that went to its
    // receivers in plain form. Otherwise all slots move back one place and the last is lost.
    if (zoph_acks.front().pending.any())
        std::shift_right(zoph_acks.begin(), zoph_acks.end(), 1);

    // The receiver drops a second wrapper of the same type and id, so two of one frame must differ.
    last_id = std::max(GameTime, last_id + 1);
    // For example, the first two messages at GameTime 65536 get the ids 65536 and 65537.
    zoph_ack_slot& slot = zoph_acks.front();
    slot = {.type = message[0], .id = last_id, .pending = {}};
    // zoph_process_packet relies on this order: sender, id, inner length, inner message.
    slot.wrapper.u8(Player_num).i32(slot.id).u8(static_cast<int>(message.size())).put(message).end_here();
    return slot;
}

// First sendings and repeats both pass through here, so each of them starts the player's resend
// delay afresh.
void send_wrapper(zoph_ack_slot& slot, int player) {
    slot.pending[player] = true;
    slot.last_sent[player] = GameTime;
    zoph_send_direct_packet(slot.wrapper, player);
}

// A peer below the needed version gets the plain message and no pending bit, so nothing is
// repeated for it. The version needed depends on whether the game runs over a network or a serial
// link.
void send_insured(zoph_ack_slot& slot, MessageBytes message, int player) {
    if (version_of(player) >= (is_network_game() ? PEER_VERSION_NETWORK_ACKS : PEER_VERSION_SERIAL_ACKS)) {
        send_wrapper(slot, player);
        return;
    }
    if (ackdebugmsg)
        hud_message(HUD_CLASS_MULTI, "No ackdpkt, %s ! q3v 1.2+", Players[player].name);
    zoph_send_direct_packet(message, player);
}

void send_to_versions(VersionTest test, int version, MessageBytes message) {
    if (is_insured(message[0])) {
        zoph_send_reg_data_needver(test, version, message);
        return;
    }
    for_each_connected_peer([&](int player) {
        if (test(version_of(player), version))
            zoph_send_direct_packet(message, player);
    });
}

void send_bare_packet(MessageBytes message, int player) {
    // Room for the packet type, a wrapper's header and the longest message inside it.
    std::array<uint8_t, 1 + INSURED_HEADER_LENGTH + MAX_MESSAGE_LENGTH> buffer;
    ByteWriter packet(buffer);
    packet(NETPKT_MESSAGES, message);
    const netplayer_info& peer = Netgame.players[player];
    ipx_send_packet_data(packet.bytes(), peer.network, peer.node, Players[player].net_address);
}

// Player_num tells the wrapper's sender whose pending bit to clear; type and id together find the
// slot.
void zoph_send_ack(int type, int player, fix id) {
    zoph_send_direct_packet(Message(NETMSG_ACK).u8(type).u8(Player_num).i32(id), player);
    if (ackdebugmsg)
        hud_message(HUD_CLASS_MULTI, "Sent ack for %d of %d to %s", id, type, Players[player].name);
}

// False for a repeat. The entries older than its first sighting move on all the same.
bool remember(const zoph_history_entry& wrapper) {
    // Goes from the oldest place to the newest and compares each entry before its younger
    // neighbour overwrites it. If three places held A, B, C, a new D would give D, A, B, while a
    // repeated B would stop at the middle place and leave A, B, B.
    for (int n = QUEUE_LENGTH - 1; n >= 0; n--) {
        if (zoph_packet_history[n] == wrapper)
            return false;
        zoph_packet_history[n] = n > 0 ? zoph_packet_history[n - 1] : wrapper;
    }
    return true;
}

// The newcomer takes the wrapper as if it came from the sender, and drops it when the sender's own copy has come too.
void forward_to_newcomer(int sender, fix id, MessageBytes inner) {
    const std::optional<int> newcomer = is_network_game() ? network_newcomer_to_forward() : std::nullopt;
    if (!newcomer || *newcomer == sender)
        return;
    Message wrapper(NETMSG_INSURED);
    // Keeps the original sender and id, so that both copies compare equal in the newcomer's
    // history and the acknowledgement goes to the original sender. No slot is taken here, so this
    // machine sends it just once.
    wrapper.u8(sender).i32(id).u8(static_cast<int>(inner.size())).put(inner).end_here();
    zoph_send_direct_packet(wrapper, *newcomer);
}

} // namespace

void zoph_send_direct_packet(MessageBytes message, int player) {
    if (!is_peer(player))
        return;
    if (is_serial_or_modem_game())
        com_send_data(message, 0);
    else if (!is_network_game())
        return;
    else if (version_of(player) < PEER_VERSION_BARE_PACKETS || message[0] == NETMSG_FIRE) // a shot needs its position
        network_send_frame_to(player, message);
    else
        send_bare_packet(message, player);
}

void zoph_send_direct_reg_data(MessageBytes message, int player) {
    if (is_connected_peer(player))
        send_insured(zoph_prepare_packet(message), message, player);
}

void zoph_send_reg_data_needver(VersionTest test, int version, MessageBytes message) {
    // Prepared once, before the loop, so that all receivers share one slot and one id. If no peer
    // passes the test, the slot has nobody pending and the next message takes it over.
    zoph_ack_slot& slot = zoph_prepare_packet(message);
    for_each_connected_peer([&](int player) {
        if (test(version_of(player), version))
            send_insured(slot, message, player);
    });
}

// The two tests exclude each other, so a connected peer gets exactly one of the two messages.
void zoph_send_broadcast_needver(int version, MessageBytes for_that_or_newer, MessageBytes for_older) {
    send_to_versions(int32_greaterorequal, version, for_that_or_newer);
    send_to_versions(int32_lessthan, version, for_older);
}

// No version is below INT32_MIN, so the test lets every connected peer through.
void zoph_send_direct_broadcast(MessageBytes message) { send_to_versions(int32_greaterorequal, INT32_MIN, message); }

// Only the oldest message is sent again; the younger ones wait their turn.
void zoph_resend_needack() {
    // Searches from the back, where the oldest messages are. A slot that waits only for players
    // who have left is passed over, so it can't block the younger ones.
    const auto slot = std::find_if(zoph_acks.rbegin(), zoph_acks.rend(), is_awaited);
    if (slot == zoph_acks.rend())
        return;
    for (int player = 0; player < MAX_PLAYERS; player++) {
        if (!slot->pending[player] || !has_elapsed(slot->last_sent[player], ZOPH_RESEND_DELAY))
            continue;
        if (ackdebugmsg)
            hud_message(HUD_CLASS_ACKNOWLEDGED, "Resent reqack %d of %d to %s (%i)", slot->id, slot->type,
                        Players[player].name, player);
        send_wrapper(*slot, player);
    }
}

void zoph_forget_pending() { zoph_acks.fill({}); }

void zoph_process_packet(int sender, MessageReader& in) {
    const fix id = in.i32();
    in.pad(1); // the inner length, which follows from the inner type
    const MessageBytes inner = in.take(in.remaining());
    const int type = inner[0];

    if (remember({type, sender, id})) {
        if (ackdebugmsg)
            hud_message(HUD_CLASS_MULTI, "Ackreq for %d of %d from %s(%i)", id, type, Players[sender].name, sender);
        forward_to_newcomer(sender, id, inner);
        multi_process_data(inner);
    } else if (ackdebugmsg) {
        hud_message(HUD_CLASS_ACKNOWLEDGED, "Ignored AR for %d of %d", id, type);
    }
    // Repeats are answered too: the earlier acknowledgement may have been lost, and without
    // another the sender would keep repeating the wrapper.
    zoph_send_ack(type, sender, id);
}

void zoph_gotack(MessageReader& in) {
    const int type = in.u8();
    const int sender = in.u8();
    const fix id = in.i32();
    // Has to come before `sender` is used as an index into Players and the pending bits.
    if (!is_peer(sender))
        return;

    const auto slot =
        std::ranges::find_if(zoph_acks, [&](const zoph_ack_slot& sent) { return sent.type == type && sent.id == id; });
    // A second acknowledgement can end up here, when the wrapper was repeated before the first one
    // arrived and the slot has since been removed.
    if (slot == zoph_acks.end()) {
        if (ackdebugmsg)
            hud_message(HUD_CLASS_ACKNOWLEDGED, "Weirdack! %d of %d from %s", id, type, Players[sender].name);
        return;
    }

    if (ackdebugmsg)
        hud_message(HUD_CLASS_MULTI, "Got ack: %d of %d from %s", id, type, Players[sender].name);
    slot->pending[sender] = false;
    if (!is_awaited(*slot)) {
        // Closes the gap and keeps the slots in order of age. The shift does not empty the last
        // slot, so it is cleared separately; otherwise the last message could stand in the queue
        // twice.
        std::shift_left(slot, zoph_acks.end(), 1);
        zoph_acks.back() = {};
    }
}
