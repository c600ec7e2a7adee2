// The frame packets, which tell each peer where the local ship is and carry the in-game messages along.

#include "core/scoped_value.h"
#include "main/cockpit/exit_sequence.h"
#include "main/data/text.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/sequence.h"
#include "main/menus/message_box.h"
#include "main/multi/events.h"
#include "main/multi/ignore_list.h"
#include "main/multi/multi_game.h"
#include "main/multi/peers.h"
#include "main/multi/robots.h"
#include "main/multi/version_exchange.h"
#include "main/world/object.h"
#include "main/world/physics.h"
#include "main/world/reactor.h"
#include "main/world/segment.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/admission.h"
#include "net/protocol/engine.h"
#include "net/protocol/level_end.h"
#include "net/protocol/roster.h"
#include "net/protocol/wire.h"
#include "platform/timer.h"

#include <algorithm>

namespace {

constexpr fix OBSERVER_SEND_INTERVAL = 1_fx;
constexpr fix OBSERVER_NOTICE_INTERVAL = 120_fx;
constexpr fix ABSENCE_CHECK_INTERVAL = 1_fx;
// The eleventh error ends the game.
constexpr int TOLERATED_CONSISTENCY_ERRORS = 10;

// The messages that wait for the next frame packet.
std::array<uint8_t, MAX_FRAME_DATA> waiting_messages;
size_t waiting_size = 0;
bool PacketUrgent = false;

// Each counts the time since.
fix last_send_time = 0;
fix last_timeout_check = 0;
fix last_observer_send_time = 0;

int consistency_errors = 0;

// Sender and receiver narrow the level number in the same way, so the bytes can be compared even
// for a negative level: -1 becomes 255 on both sides.
uint8_t level_byte() { return static_cast<uint8_t>(Current_level_num); }

// A format other than the two short ones gets the full frame.
PacketType frame_type(int format) {
    return format == FRAME_SHORT ? NETPKT_FRAME_SHORT : format == FRAME_SMALLEST ? NETPKT_FRAME_SMALLEST : NETPKT_FRAME;
}

void remind_peers_of_observer() {
    last_observer_send_time += FrameTime;
    if (last_observer_send_time > OBSERVER_NOTICE_INTERVAL) {
        last_observer_send_time = 0;
        multi_send_observerghost(EVERYBODY);
    }
}

// At 10 packets a second a frame falls due once more than a tenth of a second has passed. A shot
// or an urgent message does not wait for the interval. Network_pps must not be 0, since it is a
// divisor.
bool frame_is_due() {
    const fix interval = I_am_observer ? OBSERVER_SEND_INTERVAL : FIX_ONE / Network_pps;
    return last_send_time > interval || Network_laser_fired || PacketUrgent;
}

// Peers get separate packets because each has its own packet numbering and may ask for its own
// format. The waiting messages go to every connected peer, so the buffer is emptied after the loop
// and not inside it.
void send_frames() {
    for (int peer = 0; peer < N_players; ++peer)
        if (is_connected_peer(peer))
            network_send_frame_to(peer, std::span(waiting_messages).first(waiting_size));
    waiting_size = 0;
    last_send_time = 0;
    PacketUrgent = false;
    if (Fuelcen_control_center_destroyed)
        network_send_endlevel_packet();
}

void do_playing_frame(bool force, bool listen) {
    last_send_time += FrameTime;
    last_timeout_check += FrameTime;
    if (I_am_observer)
        remind_peers_of_observer();

    if ((force || frame_is_due()) && local_player().connected != CONNECT_GONE) {
        // These come before send_frames so that whatever they queue leaves with this frame. They
        // are skipped when network_send_data forces a frame to make room, since that call must
        // empty the buffer and not fill it further.
        if (listen) {
            multi_send_robot_frame(0);
            multi_send_fire(EVERYBODY);
        }
        send_frames();
    }
    network_repeat_new_player_notice();
    // Silence is not checked once the reactor is destroyed.
    if (listen && last_timeout_check > ABSENCE_CHECK_INTERVAL && !Fuelcen_control_center_destroyed) {
        network_check_for_absent_players();
        last_timeout_check = 0;
    }
}

// Frames keep coming from a player that this machine has not been told about.
void network_consistency_error() {
    if (++consistency_errors <= TOLERATED_CONSISTENCY_ERRORS)
        return;
    Function_mode = FUNCTION_MODE_MENU;
    nm_messagebox(nullptr, {txt(TXT_OK)}, "%s", txt(TXT_CONSISTENCY_ERROR));
    Function_mode = FUNCTION_MODE_GAME;
    consistency_errors = 0;
    // Besides ending the game, multi_quit_game keeps network_read_pdata_packet from reporting
    // further errors while the game winds down.
    multi_leave_menu = true;
    multi_quit_game = true;
    multi_reset_stuff();
}

// Keeps the number of the sender's latest frame and the tally of lost ones. A full frame carries
// its whole number and the smallest form just the low byte, which is widened with the help of the
// last number. The short form is taken as the next in line, so it adds nothing to the tally.
void count_frame(player& sender, const frame_info& frame) {
    int32_t number = frame.numpackets;
    if (frame.type == NETPKT_FRAME_SHORT)
        number = sender.frames_received + 1;
    else if (frame.type == NETPKT_FRAME_SMALLEST)
        number = widen_packet_number(static_cast<uint8_t>(number), sender.frames_received);
    // After frame 40, frame 43 adds 43 - 41 = 2. A late frame corrects itself: 41 then adds -3,
    // and 44 adds 2, which leaves 1 for the missing 42.
    missed_packets += number - (sender.frames_received + 1);
    sender.frames_received = number;
}

// A full frame that names an invalid segment leaves the ship where it was.
void place_ship(object& ship, const FramePacket& packet) {
    const frame_info& frame = packet.frame;
    if (frame.type != NETPKT_FRAME) {
        extract_shortpos(ship, packet.position);
    } else if (is_valid_segment(frame.obj_segnum)) {
        ship.pos = frame.obj_pos;
        ship.orient = frame.obj_orient;
        ship.physics.velocity = frame.phys_velocity;
        ship.physics.rotvel = frame.phys_rotvel;
        // Setting the position alone would leave the ship listed in its old segment.
        obj_relink(object_number(ship), frame.obj_segnum);
    }
    // Full frames carry velocity but no thrust, so thrust is derived from the motion just set.
    if (ship.movement_type == MOVEMENT_TYPE_PHYSICS)
        set_thrust_from_velocity(ship);
}

void process_messages(const frame_info& frame) {
    if (frame.data_size > 0)
        multi_process_bigdata(std::span(frame.data).first(frame.data_size));
}

// The caller has checked the player number, the sender's address and the level. A player without a
// ship here still has its messages processed.
void read_frame_in_play(const FramePacket& packet) {
    const int player_num = packet.frame.playernum;
    player& sender = Players[player_num];
    count_frame(sender, packet.frame);
    LastPacketTime[player_num] = timer_get_fixed_seconds();
    if (object* ship = ship_of_player(player_num))
        place_ship(*ship, packet);

    // A frame from a player counted as gone brings it back, before its messages are handled. If
    // that player is ignored, it stays gone and its messages are dropped, though its ship has
    // already been moved.
    if (sender.connected == CONNECT_GONE) {
        if (Network_enable_ignore_ghost && checkignore(sender.name))
            return;
        network_reconnect_player(player_num);
    }
    network_hear_peer_playing(player_num);
    process_messages(packet.frame);
}

} // namespace

void network_do_frame(bool force, bool listen) {
    if (!is_network_game())
        return;
    // Outside normal play no frame goes out. A call without `listen` then discards the waiting
    // messages, which gives network_send_data its room.
    if (Network_status == NETSTATUS_PLAYING && !Endlevel_sequence)
        do_playing_frame(force, listen);
    else if (!listen)
        waiting_size = 0;

    if (listen) {
        network_listen();
        if (Network_send_objects)
            network_send_objects();
    }
}

void network_send_data(std::span<const uint8_t> messages, bool urgent) {
    if (Endlevel_sequence)
        return;
    const auto fits = [&] { return waiting_size + messages.size() <= waiting_messages.size(); };
    // Sending a frame normally empties the buffer. The second test still fails for messages larger
    // than the whole buffer, or when the local player is marked as gone and nothing was sent; the
    // messages are then dropped whole.
    if (!fits())
        network_do_frame(true, false);
    if (!fits())
        return;
    std::ranges::copy(messages, waiting_messages.begin() + waiting_size);
    waiting_size += messages.size();
    // Urgency accumulates, so a later ordinary message cannot cancel it. It makes the next
    // network_do_frame send, and sends nothing by itself.
    PacketUrgent |= urgent;
}

// Leaves the waiting messages and the send timer alone, so an extra frame to one player does not
// delay the regular ones. It does use up a number in that player's sequence, as count_frame on the
// other side expects.
void network_send_frame_to(int player_num, std::span<const uint8_t> messages) {
    if (messages.size() > MAX_FRAME_DATA)
        return;
    const object& ship = Objects[local_player().object_num];
    // Both forms of the position are filled in; the frame's type decides which of them place_ship
    // reads at the other end.
    FramePacket packet{
        .frame = {.type = frame_type(Net_Q3vPlayer[player_num].packet_form),
                  .numpackets = ++Players[player_num].frames_sent,
                  .obj_pos = ship.pos,
                  .obj_orient = ship.orient,
                  .phys_velocity = ship.physics.velocity,
                  .phys_rotvel = ship.physics.rotvel,
                  .obj_segnum = ship.segnum,
                  .data_size = static_cast<uint16_t>(messages.size()),
                  .playernum = static_cast<uint8_t>(Player_num),
                  .obj_render_type = ship.render_type,
                  .level_num = level_byte(),
                  .data = {}},
        .position = create_shortpos(ship),
    };
    std::ranges::copy(messages, packet.frame.data.begin());
    send_packet_to_player(encode_frameinfo_packet(packet), player_num);
}

void network_read_pdata_packet(PacketBytes bytes) {
    const std::optional<FramePacket> packet = receive_frameinfo_packet(bytes);
    if (!packet)
        return;
    const frame_info& frame = packet->frame;
    // This must precede any use of the number as an index into the players.
    if (frame.playernum >= N_players) {
        // Only a player of the game can show that this machine has lost track of who plays: anybody can send a frame.
        // A newcomer whose notice waits here is known of.
        if (!multi_quit_game && network_sender() && !network_holds_notice_naming_sender(frame.playernum))
            network_consistency_error();
        return;
    }
    // A frame counts just for the slot whose address it came from.
    if (!ipx_last_packet_came_from(Netgame.players[frame.playernum].node))
        return;

    if (Endlevel_sequence || Network_status == NETSTATUS_ENDLEVEL) {
        // In the exit sequence only the few messages that still matter are acted on.
        const ScopedValue<int> as_if_escaping(Endlevel_sequence, ENDLEVEL_FLYTHROUGH);
        process_messages(frame);
    } else if (frame.level_num == level_byte()) {
        read_frame_in_play(*packet);
    }
}

void network_reset_frame() { waiting_size = 0; }
