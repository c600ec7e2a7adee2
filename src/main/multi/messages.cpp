/*
 * Carries messages both ways between the game and its peers. Sending picks one of three routes by
 * message type and kind of game. On receipt, multi_process_bigdata cuts a block into messages,
 * multi_process_data checks that one is whole and may be handled now, and the dispatchers pass a
 * reader to the handler for its type. A cut depends on the announced length, so one wrong entry in
 * message_length throws off what follows it in the block. A new type needs its length, a case in
 * the right dispatcher and, if it must be acknowledged, a place in the insured set.
 */
#include "main/multi/messages.h"

#include "main/cockpit/exit_sequence.h"
#include "main/game/game_mode.h"
#include "main/multi/delivery.h"
#include "main/multi/handlers.h"
#include "main/multi/peers.h"
#include "main/multi/ping.h"
#include "main/weapons/alt_vulcan.h"
#include "net/protocol/admission.h"
#include "net/protocol/engine.h"
#include "net/serial/link.h"

#include <cstdio>

namespace {

// One bit for each type: kinds 3 and 6 give 8 + 64 = 72. The 49 types fit into 64 bits; a type
// numbered 64 or more would need a wider set.
constexpr uint64_t type_set(std::initializer_list<NetMessageType> types) {
    uint64_t set = 0;
    for (const NetMessageType type : types)
        set |= uint64_t{1} << type;
    return set;
}

// Types in this set take the acknowledged route in multi_send_data_real, even over a serial link.
constexpr uint64_t zoph_insured_packets = type_set(
    {NETMSG_KILL, NETMSG_PLAYER_EXPLODE, NETMSG_MESSAGE, NETMSG_CONTROLCEN_DESTROY, NETMSG_CLOAK, NETMSG_ESCAPE,
     NETMSG_DOOR_OPEN, NETMSG_TYPE_20, NETMSG_DECLOAK, NETMSG_SCORE, NETMSG_TRIGGER, NETMSG_POWERUP_COUNT,
     NETMSG_START_POWERUP_COUNT, NETMSG_PLAYER_EXPLODE_WITH_POS, NETMSG_VERSION, NETMSG_RECONFIG});

// While the exit sequence runs, multi_process_data drops messages of other types, so a type that
// must still count then belongs here.
constexpr uint64_t HANDLED_DURING_EXIT =
    type_set({NETMSG_KILL, NETMSG_VERSION, NETMSG_VULCAN_ON, NETMSG_VULCAN_OFF, NETMSG_RECONFIG});

// The range is checked first, since shifting by 64 or more is undefined. The shift binds tighter
// than the &, so the lowest bit after shifting is the one tested.
bool is_in(uint64_t set, int type) { return in_range(type, NETMSG_TYPE_COUNT) && (set >> type & 1) != 0; }

// The types whose second byte is their sender.
void dispatch_from(int sender, MessageReader& in) {
    // The type and the sender have been read by now, so the handlers start at the third byte and
    // must read their fields in the order in which the sender put them.
    switch (in.type) {
    case NETMSG_FIRE:
    case NETMSG_FIRE_WITH_POS: return multi_do_fire(sender, in);
    case NETMSG_KILL: return multi_do_kill(sender, in);
    case NETMSG_PLAYER_EXPLODE:
    case NETMSG_PLAYER_EXPLODE_WITH_POS:
    case NETMSG_PLAYER_DROP: return multi_do_player_explode(sender, in);
    case NETMSG_MESSAGE: return multi_do_message(sender, in);
    case NETMSG_QUIT: return multi_do_quit(sender);
    case NETMSG_PLAY_SOUND: return multi_do_play_sound(sender, in);
    case NETMSG_CLOAK: return multi_do_cloak(sender);
    case NETMSG_DECLOAK: return multi_do_decloak(sender);
    case NETMSG_ESCAPE: return multi_do_escape(sender, in);
    case NETMSG_CREATE_EXPLOSION: return multi_do_create_explosion(sender);
    case NETMSG_CREATE_POWERUP: return multi_do_create_powerup(sender, in);
    case NETMSG_POWERUP_COUNT:
    case NETMSG_START_POWERUP_COUNT: return multi_do_powerup_count(sender, in);
    case NETMSG_SCORE: return multi_do_score(sender, in);
    case NETMSG_TRIGGER: return multi_do_trigger(sender, in);
    case NETMSG_CLAIM_ROBOT: return multi_do_claim_robot(sender, in);
    case NETMSG_RELEASE_ROBOT: return multi_do_release_robot(sender, in);
    case NETMSG_ROBOT_POSITION: return multi_do_robot_position(sender, in);
    case NETMSG_ROBOT_FIRE: return multi_do_robot_fire(in);
    case NETMSG_ROBOT_EXPLODE: return multi_do_robot_explode(in);
    case NETMSG_CREATE_ROBOT: return multi_do_create_robot(sender, in);
    case NETMSG_BOSS_ACTIONS: return multi_do_boss_actions(sender, in);
    case NETMSG_CREATE_ROBOT_POWERUPS: return multi_do_create_robot_powerups(sender, in);
    case NETMSG_INSURED: return zoph_process_packet(sender, in);
    case NETMSG_PING: return multi_do_ping(sender, in);
    case NETMSG_PONG: return ping_answered(sender, in.i32());
    case NETMSG_VERSION: return multi_do_q3v_ver(sender, in);
    case NETMSG_VULCAN_ON:
    case NETMSG_VULCAN_OFF: return got_vulcan_info(in.type == NETMSG_VULCAN_ON, sender);
    case NETMSG_RECONFIG: return reconfig_receive(sender, in);
    default: return; // the serial link's own messages, and those that nobody acts on
    }
}

void dispatch(MessageReader& in) {
    // The types named here go to their handlers without a check of any sender, so those handlers
    // have to judge the fields themselves. For the rest, the second byte is read as the sender,
    // and the message is dropped unless that is a peer.
    switch (in.type) {
    case NETMSG_POSITION: return multi_do_position(in);
    case NETMSG_REAPPEAR: return multi_do_reappear(in);
    case NETMSG_REMOBJ: return multi_do_remobj(in);
    case NETMSG_CONTROLCEN_DESTROY: return multi_do_controlcen_destroy(in);
    case NETMSG_CONTROLCEN_FIRE: return multi_do_controlcen_fire(in);
    case NETMSG_DOOR_OPEN: return multi_do_door_open(in);
    case NETMSG_HOSTAGE_DOOR_STATUS: return multi_do_hostage_door_status(in);
    case NETMSG_SAVE_GAME: return multi_do_save_game(in);
    case NETMSG_RESTORE_GAME: return multi_do_restore_game(in);
    case NETMSG_REQ_PLAYER: return multi_do_req_player(in);
    case NETMSG_ACK: return zoph_gotack(in);
    default:
        if (const int sender = in.u8(); is_peer(sender))
            dispatch_from(sender, in);
    }
}

} // namespace

bool is_insured(int type) { return is_in(zoph_insured_packets, type); }

int announced_length(MessageBytes bytes) {
    if (bytes.empty() || bytes[0] >= NETMSG_TYPE_COUNT)
        return 0;
    if (bytes[0] != NETMSG_INSURED)
        return message_length[bytes[0]];
    // The inner type lies right behind the header of 7 bytes, so at least 8 bytes must be there
    // before it can be read.
    if (bytes.size() <= INSURED_HEADER_LENGTH)
        return 0;
    const int inner_type = bytes[INSURED_HEADER_LENGTH];
    // A wrapper inside a wrapper is refused, which keeps the nesting one deep. Around
    // NETMSG_DOOR_OPEN, with its 4 bytes, the whole comes to 7 + 4 = 11.
    return inner_type < NETMSG_TYPE_COUNT && inner_type != NETMSG_INSURED
               ? INSURED_HEADER_LENGTH + message_length[inner_type]
               : 0;
}

void multi_send_data_real(MessageBytes message, int priority) {
    if (message.empty() || message[0] >= NETMSG_TYPE_COUNT || !is_multiplayer())
        return;
    const int type = message[0];
    // Insured types skip this branch even in a serial or modem game and reach the broadcast at the
    // end. The network branch is for the two types that travel in the frame packet, where the
    // priority shrinks to urgent or not.
    if (!is_insured(type) && is_serial_or_modem_game())
        com_send_data(message, priority);
    else if (type == NETMSG_REAPPEAR || type == NETMSG_FIRE)
        network_send_data(message, priority != 0);
    else
        zoph_send_direct_broadcast(message);
}

void multi_process_bigdata(MessageBytes block) {
    const int block_length = static_cast<int>(block.size());
    for (int offset = 0; offset < block_length;) {
        const int type = block[offset];
        const int length = announced_length(block.subspan(offset));
        // Without a length there is no telling where the next message starts, and an offset that
        // stays put would loop forever, so the rest of the block is given up.
        if (length == 0) {
            std::printf("multi_process_bigdata: Invalid packet type %d!\n", type);
            return;
        }
        // A 4-byte message at offset 8 of a 10-byte block would end at 12 and is dropped. The
        // messages before it have already been handled and stay in effect.
        if (offset + length > block_length) {
            std::printf("multi_process_bigdata: packet type %d too short (%d>%d)!\n", type, offset + length,
                        block_length);
            return;
        }
        const MessageBytes message = block.subspan(offset, length);
        // A kill is passed on before it is handled here.
        if (type == NETMSG_KILL && is_network_game())
            network_pass_on_kill(message);
        multi_process_data(message);
        offset += length;
    }
}

void multi_process_data(MessageBytes message) {
    const size_t length = announced_length(message);
    // Checked again because a caller may hand over a single message directly. The readers behind
    // this point rely on a whole message; surplus bytes are cut off below.
    if (length == 0 || length > message.size())
        return;
    MessageReader in(message.first(length));
    if (Endlevel_sequence == ENDLEVEL_OFF || is_in(HANDLED_DURING_EXIT, in.type))
        dispatch(in);
}
