// The messages about the players' ships: where they are, what they fire, and how they die.
#include "main/multi/events.h"

#include "main/ai/visibility.h"
#include "main/data/game_tables.h"
#include "main/demo/demo_record.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player_fire.h"
#include "main/game/player_start.h"
#include "main/multi/delivery.h"
#include "main/multi/handlers.h"
#include "main/multi/kills.h"
#include "main/multi/peers.h"
#include "main/multi/robots.h"
#include "main/multi/ships.h"
#include "main/multi/version_exchange.h"
#include "main/weapons/explosion.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_select.h"
#include "main/world/physics.h"
#include "main/world/player_drops.h"
#include "main/world/shortpos.h"
#include "net/protocol/engine.h"
#include "sound/effects.h"

#include <algorithm>

// A shot waits here until multi_send_fire announces it. Zero means that nothing is waiting, and
// the send sets it back to zero so that one shot is not announced twice. The four values below
// describe the shot and keep their contents after the send.
int Network_laser_fired = 0;
int Network_laser_gun = 0;
int Network_laser_level = 0;
int Network_laser_flags = 0;
// Object number of the target, or -1 for none. It serves both directions: multi_do_fire overwrites
// it with the target of a peer's shot.
int16_t Network_laser_track = -1;

// Number of entries in use at the front of Net_create_objnums, the objects of the latest drop. It
// must be zero before a drop is made and must stay untouched until that drop has been announced or
// matched.
int Net_create_loc = 0;
std::array<int, MAX_NET_CREATE_OBJECTS> Net_create_objnums;

namespace {

// A volume of 1.0 travels as 16. Anything finer than a sixteenth is cut off: 0.99 becomes 15 and
// arrives as 0.9375.
constexpr int VOLUME_SHIFT = 12; // volumes travel in sixteenths

// The order in which the counts travel.
constexpr std::array SECONDARIES_ON_THE_WIRE{SECONDARY_HOMING, SECONDARY_STANDARD, SECONDARY_SMART, SECONDARY_MEGA,
                                             SECONDARY_PROXIMITY};

// What a ship had aboard when it died, from which every machine works out the same drop.
struct Cargo {
    // A reference, so that one field list can read the local player into a message and write a
    // received message straight into the sender's record.
    player& owner;
};

// Runs for both writing and reading, which keeps the two in step. A change of order or width here
// changes the message, so all machines in a game must share it.
template <class Stream> void fields(Stream& s, Cargo& cargo) {
    player& p = cargo.owner;
    s(p.primary_owned, p.secondary_owned, p.laser_level);
    // Each count travels in one byte, whatever its width in memory.
    for (const SecondaryWeapon weapon : SECONDARIES_ON_THE_WIRE)
        s.template as<uint8_t>(p.secondary_ammo[weapon]);
    s(p.primary_ammo[PRIMARY_VULCAN], p.flags);
}

// multi_do_fire reads these fields in the same order, starting at the gun because it is handed the
// sender separately. A position may follow the target but nothing may come between.
Message fire_message(NetMessageType type) {
    return Message(type)
        .u8(Player_num)
        .u8(Network_laser_gun)
        .u8(Network_laser_level)
        .u8(Network_laser_flags)
        .u8(Network_laser_fired)
        .i16(Network_laser_track);
}

// Fires a peer's gun through the same routine and globals as the local player's, so what is
// borrowed for the shot has to be put back.
void fire_primary(int player, const object& ship, int gun, int level, int flags, int count) {
    const fix own_charge = Fusion_charge;
    if (gun == PRIMARY_FUSION) {
        // For fusion the flags byte carries the charge. It was sent unsigned and is taken as
        // signed again, so 255 becomes -1 before the shift.
        flags = static_cast<int8_t>(flags);
        Fusion_charge = flags << FUSION_CHARGE_FLAG_SHIFT;
    } else if (gun == PRIMARY_LASER) {
        // The quad flag follows each laser shot, so the peer's record agrees with what was really
        // fired even if it was out of date.
        Players[player].flags &= ~PLAYER_FLAG_QUAD_LASERS;
        if (flags & FIRE_FLAG_QUAD)
            Players[player].flags |= PLAYER_FLAG_QUAD_LASERS;
    }
    // The level comes from a byte and could be as high as 255, hence the cap.
    do_laser_firing(object_number(ship), gun, std::min(level, MAX_LASER_LEVEL), flags, count);
    // Fusion_charge also belongs to the local player, whose own charge would be lost without this.
    Fusion_charge = own_charge;
}

Message explode_message(NetMessageType type) {
    Message message(type);
    message.u8(Player_num).put(Cargo{local_player()}).u8(Net_create_loc);
    // The list has a fixed length, as the receiver reads the whole array. With two objects
    // dropped, two numbers go out and -1 fills the remaining places.
    for (int i = 0; i < MAX_NET_CREATE_OBJECTS; i++)
        message.i16(i < Net_create_loc ? Net_create_objnums[i] : -1);
    return message;
}

// Pairs the drop just made here with the one that the player announced. What the player did not drop must go.
void match_drop(int player, std::span<const int16_t> announced) {
    for (int i = 0; i < Net_create_loc; i++) {
        const int objnum = Net_create_objnums[i];
        if (objnum <= 0)
            continue;
        // If the player announced three objects and five were made here, entries 3 and 4 are
        // marked for removal. The first three are tied to the player's numbers, so later messages
        // about them find the right object.
        if (i >= std::ssize(announced))
            Objects[objnum].flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
        else if (announced[i] > 0)
            map_objnum_local_to_remote(objnum, announced[i], player);
    }
}

} // namespace

// In a network game the position travels in every frame packet instead.
void multi_send_position(int objnum) {
    if (is_serial_or_modem_game())
        multi_send_data_real(Message(NETMSG_POSITION).put(create_shortpos(Objects[objnum])), 0);
}

void multi_do_position(MessageReader& in) {
    // The message names no sender, since a serial or modem game has two players: 0 hears from 1,
    // and 1 from 0.
    object* ship = ship_of((Player_num + 1) % 2);
    // The position is taken over for a ghost too, but a ghost has no physics movement and so gets
    // no thrust.
    if (ship && extract_shortpos(*ship, in.read<shortpos>()) && ship->movement_type == MOVEMENT_TYPE_PHYSICS)
        set_thrust_from_velocity(*ship);
}

void multi_send_reappear() {
    if (!I_am_observer)
        multi_send_data_real(Message(NETMSG_REAPPEAR).i16(local_player().object_num), 3);
}

void multi_do_reappear(MessageReader& in) {
    const int objnum = in.i16();
    // The number comes from another machine, so it is checked before it indexes Objects. The
    // object must also belong to a peer, which keeps the message from touching the local ship.
    if (!is_valid_object(objnum) || !is_peer(pilot_of(Objects[objnum])))
        return;
    // Despite its name this turns a ghost back into a visible ship; multi_make_player_ghost does
    // the reverse.
    multi_make_ghost_player(Objects[objnum].id);
    create_player_appearance_effect(Objects[objnum]);
}

void multi_send_play_sound(int sound, fix volume) {
    if (!I_am_observer)
        multi_send_data_real(Message(NETMSG_PLAY_SOUND).u8(Player_num).u8(sound).u8(volume >> VOLUME_SHIFT), 1);
}

void multi_do_play_sound(int sender, MessageReader& in) {
    const int sound = in.u8();
    const fix volume = in.u8() << VOLUME_SHIFT;
    // Both bytes have been read by now, and a sound number beyond the table is dropped.
    if (is_connected_peer(sender) && sound < MAX_SOUNDS)
        digi_link_sound_to_object(sound, Players[sender].object_num, false, volume);
}

// The robots are stripped from the player here and in multi_do_cloak, so that every machine takes
// them away at the same event.
void multi_send_cloak() {
    multi_send_data_real(Message(NETMSG_CLOAK).u8(Player_num), 1);
    multi_strip_robots(Player_num);
}

void multi_do_cloak(int sender) {
    Players[sender].flags |= PLAYER_FLAG_CLOAKED;
    // The message carries no time. Each machine starts the cloak on its own clock when the message
    // arrives.
    Players[sender].cloak_start = GameTime;
    ai_do_cloak_stuff();
    multi_strip_robots(sender);
    newdemo_record_multi_cloak(sender);
}

void multi_send_decloak() { multi_send_data_real(Message(NETMSG_DECLOAK).u8(Player_num), 1); }

// Each machine times the cloak itself; only a demo needs to be told.
void multi_do_decloak(int sender) { newdemo_record_multi_decloak(sender); }

void multi_send_create_explosion(int player) { multi_send_data_real(Message(NETMSG_CREATE_EXPLOSION).u8(player), 0); }

void multi_do_create_explosion(int sender) {
    if (object* ship = ship_of(sender))
        create_small_fireball_on_object(*ship, FIX_ONE, true);
}

// Announces the waiting shot to one player or, with EVERYBODY or above, to all. The choice of a
// target counts in a network game only; over a serial link the shot goes out through the common
// path.
void multi_send_fire(int target) {
    if (Network_laser_fired == 0)
        return;

    const Message plain = fire_message(NETMSG_FIRE);
    if (is_network_game()) {
        const Message placed = fire_message(NETMSG_FIRE_WITH_POS).put(create_shorterpos(local_ship()));
        for_each_connected_peer([&](int player) {
            // A peer whose version is below 1350, or still 0 because it is unknown, gets the plain
            // form, as it may not understand the one with a position.
            if (target >= EVERYBODY || target == player)
                zoph_send_direct_packet(
                    Net_Q3vPlayer[player].version_number >= PEER_VERSION_WITH_POSITION ? placed : plain, player);
        });
    } else {
        multi_send_data_real(plain, 1);
    }
    Network_laser_fired = 0;
}

void multi_do_fire(int sender, MessageReader& in) {
    const int gun = in.u8();
    const int level = in.u8();
    const int flags = in.u8();
    const int count = in.u8();
    const int target = in.i16();
    object* ship = ship_of(sender);
    if (!ship)
        return;

    Network_laser_track = static_cast<int16_t>(is_valid_object(target) ? target : -1);
    // Only this form has position bytes to read. The ship is moved before the gun fires, so that
    // the shot leaves from where the sender stood.
    if (in.type == NETMSG_FIRE_WITH_POS)
        extract_shorterpos(*ship, in.read<shorterpos>());
    // A player who fires must be alive, so a ghost here means that the reappearance was missed.
    // The ship is restored before it shoots.
    if (ship->type == OBJECT_TYPE_GHOST)
        multi_make_ghost_player(sender);

    // Numbers from NET_GUN_FIRST_SECONDARY upward are missiles and those below MAX_PRIMARY_WEAPONS
    // are guns. A number between the two ranges fires nothing.
    if (gun >= NET_GUN_FIRST_SECONDARY)
        net_missile_firing(sender, gun, flags);
    else if (gun < MAX_PRIMARY_WEAPONS)
        fire_primary(sender, *ship, gun, level, flags, count);
}

// Tells the others that the local ship died or dropped out. The position goes first, so that over
// a serial link the drop is made in the right place; in a network game that call sends nothing and
// the explosion carries the position itself.
void multi_send_player_explode(NetMessageType type) {
    multi_send_position(local_player().object_num);
    restart_object_transfer();

    // Enters the objects of the drop under their own local numbers, the same numbers that the
    // message announces to the peers.
    for (const int objnum : std::span(Net_create_objnums).first(Net_create_loc))
        if (objnum > 0)
            map_objnum_local_to_local(objnum);

    if (type == NETMSG_PLAYER_EXPLODE)
        zoph_send_broadcast_needver(
            PEER_VERSION_WITH_POSITION,
            explode_message(NETMSG_PLAYER_EXPLODE_WITH_POS).put(create_shorterpos(local_ship())),
            explode_message(type));
    else
        multi_send_data_real(explode_message(type), 1);
    // Only now, because explode_message reads the count and the list.
    Net_create_loc = 0;

    if (is_cloaked(local_player()))
        multi_send_decloak();
    multi_strip_robots(Player_num);
}

void multi_do_player_explode(int sender, MessageReader& in) {
    object* ship = ship_of(sender);
    if (!ship)
        return;
    restart_object_transfer();

    player& pilot = Players[sender];
    // Replaces the sender's record with what was really aboard. It must come before
    // drop_player_eggs, or the drop made here would differ from the sender's.
    in(Cargo{pilot});
    // The count is capped because it sizes a view of the array below, which is read in full
    // whatever the count.
    const int count = std::min(in.u8(), MAX_NET_CREATE_OBJECTS);
    const auto announced = in.read<std::array<int16_t, MAX_NET_CREATE_OBJECTS>>();
    if (in.type == NETMSG_PLAYER_EXPLODE_WITH_POS)
        extract_shorterpos(*ship, in.read<shorterpos>());

    // The drop fills the list from the start, so that its entries line up by position with the
    // announced ones.
    Net_create_loc = 0;
    drop_player_eggs(*ship);
    match_drop(sender, std::span(announced).first(count));

    if (in.type == NETMSG_PLAYER_DROP) {
        create_player_appearance_effect(*ship);
    } else {
        explode_badass_player(*ship);
        // The ship object must outlive its explosion, because it becomes the ghost and later the
        // ship again.
        ship->flags &= ~OBJECT_FLAG_SHOULD_BE_DEAD;
        multi_make_player_ghost(sender);
    }
    // After the cargo, whose flags may have brought both states back.
    pilot.flags &= ~(PLAYER_FLAG_INVULNERABLE | PLAYER_FLAG_CLOAKED);
    pilot.cloak_start = 0;
}

void multi_send_kill(int objnum) {
    const int killer = local_player().killer;
    // The kill is counted here first and then announced, with the killer's number translated to
    // the owner's numbering so that peers can find the object.
    multi_compute_kill(killer, objnum);
    multi_send_data_real(Message(NETMSG_KILL).u8(Player_num).put(objnum_local_to_remote(killer)), 1);
    multi_strip_robots(Player_num);
}

void multi_do_kill(int sender, MessageReader& in) {
    const auto killer = in.read<RemoteObject>();
    // Only positive numbers are translated; zero and negative values name no object to look up and
    // pass through unchanged.
    multi_compute_kill(killer.number > 0 ? local_number(killer) : killer.number, Players[sender].object_num);
}

void multi_send_score() {
    if (!is_cooperative())
        return;
    multi_sort_kill_list();
    multi_send_data_real(Message(NETMSG_SCORE).u8(Player_num).i32(local_player().score), 0);
}

void multi_do_score(int sender, MessageReader& in) {
    const int32_t score = in.i32();
    newdemo_record_multi_score(sender, score);
    // The message holds the total and not the gain, so a later one makes up for one that was lost.
    Players[sender].score = score;
    multi_sort_kill_list();
}

// No machine of this version asks, and none looks at the answer.
void multi_do_req_player(MessageReader& in) {
    constexpr int ANY_PLAYER = 255;
    if (const int asked = in.u8(); asked != ANY_PLAYER && asked != Player_num)
        return;

    const player& p = local_player();
    Message stats(NETMSG_SEND_PLAYER);
    stats.u8(Player_num).i16(0).put(p.flags).i32(p.energy).i32(p.shields);
    stats.u8(p.lives).u8(p.laser_level).u8(p.primary_owned).u8(p.secondary_owned);
    stats.put(p.primary_ammo).put(p.secondary_ammo).i32(p.level_start_score).i32(p.score);
    stats.i32(p.cloak_start).i32(p.invulnerable_start).i32(p.homing_distance).i16(p.times_killed).i16(p.kills);
    stats.i16(p.level_robot_kills).i16(p.total_robot_kills).i16(p.level_robots).i16(p.total_robots);
    stats.i16(p.total_hostages_rescued).i16(p.total_hostages).u8(p.hostages_aboard);
    multi_send_data_real(stats, 1);
}
