// The messages about powerups: those that are taken, those that are put back, and how many a level may hold.
#include "main/multi/events.h"

#include "main/multi/handlers.h"
#include "main/multi/peers.h"
#include "main/weapons/drops.h"
#include "main/weapons/explosion.h"
#include "main/weapons/powerup_count.h"
#include "main/weapons/vclip.h"
#include "main/world/reactor.h"
#include "main/world/segment.h"

#include <bitset>

namespace {

constexpr fix APPEARANCE_SIZE = 5_fx;

std::bitset<MAX_PLAYERS> multi_got_pow_count; // whose counts are already part of this level's

// The counts of what a ship can drop. Only the vulcan rounds need more than a byte.
struct DroppableCounts {
    PowerupCounts counts{};
};

// Serves for writing and reading, so the order of player_drop_powerups is the wire format.
// Powerups outside that list are not sent and stay at zero on the reader's side.
template <class Stream> void fields(Stream& s, DroppableCounts& droppable) {
    for (const int id : player_drop_powerups) {
        if (id == POWERUP_VULCAN_AMMO)
            s.template as<int16_t>(droppable.counts[id]);
        else
            s.template as<uint8_t>(droppable.counts[id]);
    }
}

void multi_send_powerup_count(NetMessageType type, const PowerupCounts& counts) {
    multi_send_data_real(Message(type).u8(Player_num).put(DroppableCounts{counts}), 2);
}

} // namespace

// Names the object by its owner's number: one that is 95 here but was made as 120 by player 1 goes
// out as 120 with owner 1.
void multi_send_remobj(int objnum) {
    multi_send_data_real(Message(NETMSG_REMOBJ).put(objnum_local_to_remote(objnum)), 1);
    restart_object_transfer(objnum);
}

void multi_do_remobj(MessageReader& in) {
    const auto remote = in.read<RemoteObject>();
    const int objnum = local_number(remote);
    // local_number may hand back a number as it came, so object_of_type checks range and type
    // before the object is touched.
    if (remote.number < 1 ||
        !(object_of_type(objnum, OBJECT_TYPE_POWERUP) || object_of_type(objnum, OBJECT_TYPE_HOSTAGE)))
        return;
    Objects[objnum].flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
    restart_object_transfer(objnum);
}

void multi_send_create_powerup(int powerup_id, int segnum, int objnum, const vms_vector& position) {
    multi_send_data_real(
        Message(NETMSG_CREATE_POWERUP).u8(Player_num).u8(powerup_id).i16(segnum).i16(objnum).put(position), 1);
    restart_object_transfer(objnum);
    // Makes later messages about this powerup name it by the number just sent.
    map_objnum_local_to_local(objnum);
}

void multi_do_create_powerup(int sender, MessageReader& in) {
    const int id = in.u8();
    const int segnum = in.i16();
    const int remote_objnum = in.i16();
    const auto position = in.read<vms_vector>();
    object* ship = ship_of(sender);
    // The id is compared with N_powerup_types before may_create_powerup sees it.
    if (!ship || Fuelcen_control_center_destroyed || !is_valid_segment(segnum) || id >= N_powerup_types ||
        may_create_powerup(id) == 0)
        return;

    Net_create_loc = 0;
    // Creation starts from the sender's ship; the position, segment and standstill set below then
    // make the powerup match the message.
    const int objnum = call_object_create_egg(*ship, 1, OBJECT_TYPE_POWERUP, id);
    object* powerup = object_of_type(objnum, OBJECT_TYPE_POWERUP);
    if (!powerup)
        return;

    restart_object_transfer(objnum);
    powerup->pos = position;
    powerup->physics.velocity = vmd_zero_vector;
    obj_relink(objnum, segnum);
    // Ties the sender's number to the one given here, which may differ, so that a later
    // NETMSG_REMOBJ finds the right object.
    map_objnum_local_to_remote(objnum, remote_objnum, sender);
    object_create_explosion(segnum, position, APPEARANCE_SIZE, VCLIP_POWERUP_DISAPPEARANCE);
}

void multi_send_player_powerup_count() {
    multi_send_powerup_count(NETMSG_POWERUP_COUNT, player_to_pow_count(local_player()));
}

void multi_send_start_powerup_count() { multi_send_powerup_count(NETMSG_START_POWERUP_COUNT, powerup_start_level); }

// Adds each player's share once. A start count replaces the level's total and marks all players as
// counted, so a share that arrives from player 3 afterwards is ignored and not added twice. The
// sender must be below MAX_PLAYERS.
void multi_do_powerup_count(int sender, MessageReader& in) {
    if (multi_got_pow_count[sender])
        return;
    if (in.type == NETMSG_START_POWERUP_COUNT) { // the total, with everybody's share in it
        powerup_start_level = {};
        multi_got_pow_count.set();
    }
    multi_got_pow_count[sender] = true;
    pow_add_level_pow_count(in.read<DroppableCounts>().counts);
}

// Must run before a new round of counts, or those from players already marked are ignored.
void multi_forget_powerup_counts() { multi_got_pow_count.reset(); }
