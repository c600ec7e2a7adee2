// The messages about the level itself: its exits, its reactor, its triggers and its doors.
#include "main/multi/events.h"

#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/player_start.h"
#include "main/multi/delivery.h"
#include "main/multi/handlers.h"
#include "main/multi/peers.h"
#include "main/multi/ships.h"
#include "main/weapons/projectile.h"
#include "main/weapons/weapon_info.h"
#include "main/world/damage.h"
#include "main/world/reactor.h"
#include "main/world/trigger.h"
#include "main/world/wall.h"
#include "net/protocol/engine.h"
#include "net/protocol/level_end.h"
#include "sound/effects.h"

FirstExit multi_goto_secret = FIRST_EXIT_NONE;

namespace {

// Why a ship has left the mine.
enum Departure { BY_NORMAL_EXIT = 0, BY_SECRET_EXIT = 1, AS_OBSERVER = 57 };

// The first exit decides, whoever takes it, as both the local exit and those of the peers come
// through here. If a peer has left by the secret exit, a later normal exit changes nothing.
void note_exit(bool secret) {
    if (multi_goto_secret == FIRST_EXIT_NONE)
        multi_goto_secret = secret ? FIRST_EXIT_SECRET : FIRST_EXIT_NORMAL;
}

// The number may come straight from a message, so is_peer must accept it before it indexes
// Players. Any other number gets the line that names nobody.
void report_reactor_destroyed(int player) {
    if (player == Player_num)
        hud_message(HUD_CLASS_MULTI, "%s", txt(TXT_YOU_DESTROYED_REACTOR));
    else if (is_peer(player))
        hud_message(HUD_CLASS_MULTI, "%s %s", Players[player].name, txt(TXT_HAS_DESTROYED_REACTOR));
    else
        hud_message(HUD_CLASS_MULTI, "%s", txt(TXT_REACTOR_WAS_DESTROYED));
}

} // namespace

void multi_send_endlevel_start(bool secret) {
    note_exit(secret);
    multi_send_data_real(Message(NETMSG_ESCAPE).u8(Player_num).u8(secret ? BY_SECRET_EXIT : BY_NORMAL_EXIT), 1);
    if (is_network_game()) {
        // The new state is set before the end-level packet goes out, and only in a network game.
        local_player().connected = CONNECT_IN_TUNNEL;
        network_send_endlevel_packet();
    }
}

void multi_send_observerghost(int target) {
    if (!I_am_observer)
        return;
    // An observer leaves with the same message type as a pilot, told apart only by the third byte.
    // It is sent directly, since multi_send_data_real has no way to address a single target.
    const Message message = Message(NETMSG_ESCAPE).u8(Player_num).u8(AS_OBSERVER);
    if (target == EVERYBODY)
        zoph_send_direct_broadcast(message);
    else
        zoph_send_direct_packet(message, target);
}

void multi_do_escape(int sender, MessageReader& in) {
    // An observer's message, or one with an unknown departure, skips this block: no sound, no HUD
    // line and no mark as the first exit. What follows is done for any departure, so the sender's
    // ship still becomes a ghost.
    if (const int departure = in.u8(); departure == BY_NORMAL_EXIT || departure == BY_SECRET_EXIT) {
        const bool secret = departure == BY_SECRET_EXIT;
        digi_play_sample(SOUND_NOTICE, FIX_ONE);
        hud_message(HUD_CLASS_MULTI, "%s %s", Players[sender].name,
                    txt(secret ? TXT_HAS_FOUND_SECRET_EXIT : TXT_HAS_ESCAPED));
        if (is_network_game())
            Players[sender].connected = secret ? CONNECT_SECRET_EXIT : CONNECT_IN_TUNNEL;
        note_exit(secret);
    }
    if (const object* ship = ship_of(sender))
        create_player_appearance_effect(*ship);
    multi_make_player_ghost(sender);
}

void multi_send_destroy_controlcen(int objnum, int player) {
    // The message goes to the others only, so the local player is told here; the receivers make
    // the same report in their handler.
    report_reactor_destroyed(player);
    multi_send_data_real(Message(NETMSG_CONTROLCEN_DESTROY).i16(objnum).u8(player), 2);
}

void multi_do_controlcen_destroy(MessageReader& in) {
    const int objnum = in.i16();
    const int player = in.u8();
    // An objnum of -1 stands for no particular object and passes a null reactor on. Any other
    // number must belong to a reactor or the message is dropped. Once the reactor is gone, a
    // repeated message does nothing, so the report and the destruction happen once.
    object* reactor = object_of_type(objnum, OBJECT_TYPE_REACTOR);
    if (Fuelcen_control_center_destroyed || (!reactor && objnum != -1))
        return;
    report_reactor_destroyed(player);
    net_destroy_controlcen(reactor);
}

void multi_send_controlcen_fire(const vms_vector& direction, int gun, int objnum) {
    multi_send_data_real(Message(NETMSG_CONTROLCEN_FIRE).put(direction).u8(gun).i16(objnum), 0);
}

void multi_do_controlcen_fire(MessageReader& in) {
    const auto direction = in.read<vms_vector>();
    const int gun = in.u8();
    const int objnum = in.i16();
    // Both numbers come from the sender: gun must be an index of Gun_pos before it is used as one,
    // and the object that fires must be a reactor here too.
    if (is_index_of(gun, Gun_pos) && object_of_type(objnum, OBJECT_TYPE_REACTOR))
        Laser_create_new_easy(direction, Gun_pos[gun], objnum, WEAPON_REACTOR_SHOT, Audible::yes);
}

void multi_send_trigger(int trigger) {
    // An observer must not change the level for the players, so its triggers and doors are not
    // sent.
    if (!I_am_observer)
        multi_send_data_real(Message(NETMSG_TRIGGER).u8(Player_num).u8(trigger), 2);
}

void multi_do_trigger(int sender, MessageReader& in) {
    // The byte can't be negative, so the upper bound is enough. The trigger is then worked in the
    // name of the sender.
    if (const int trigger = in.u8(); trigger < Num_triggers)
        check_trigger_sub(trigger, sender);
}

void multi_send_door_open(int segnum, int side) {
    if (!I_am_observer)
        multi_send_data_real(Message(NETMSG_DOOR_OPEN).i16(segnum).u8(side), 1);
}

void multi_do_door_open(MessageReader& in) {
    const int segnum = in.i16();
    const int side = in.u8();
    const wall* w = wall_on_side(segnum, side);
    if (!w)
        return;
    // What "open" means depends on the wall here: a blastable one is destroyed, a door starts to
    // open, and other types are left alone. A wall already blasted or a door already opening is
    // skipped, so a repeated message doesn't start it again.
    if (w->type == WALL_TYPE_BLASTABLE && !(w->flags & WALL_FLAG_BLASTED))
        wall_destroy(segnum, side);
    else if (w->type == WALL_TYPE_DOOR && w->state != DOOR_STATE_OPENING)
        wall_open_door(segnum, side);
}

void multi_send_hostage_door_status(int wall_number) {
    // Sends the hit points that remain and not the damage done, which lets the receiver work out
    // the difference from its own state.
    multi_send_data_real(Message(NETMSG_HOSTAGE_DOOR_STATUS).i16(wall_number).i32(Walls[wall_number].hit_points), 0);
}

void multi_do_hostage_door_status(MessageReader& in) {
    const int wall_number = in.i16();
    const fix hit_points = in.i32();
    if (!in_range(wall_number, Num_walls) || hit_points < 0)
        return;
    const wall& w = Walls[wall_number];
    // Damage only goes downwards. With 100 points here and 60 in the message, 40 are dealt; a
    // message with as many points as the wall has, or more, is ignored, so a late or repeated one
    // neither heals the wall nor damages it twice.
    if (w.type == WALL_TYPE_BLASTABLE && hit_points < w.hit_points)
        wall_damage(w.segment_num, w.side_num, w.hit_points - hit_points);
}
