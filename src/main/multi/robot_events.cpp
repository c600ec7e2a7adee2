// The messages about robots that come and go: those that are made, those that explode with what they leave behind,
// and the doings of the boss.
#include "main/multi/robots.h"

#include "core/random.h"
#include "main/ai/robot_info.h"
#include "main/cockpit/score.h"
#include "main/game/game_mode.h"
#include "main/multi/events.h"
#include "main/multi/handlers.h"
#include "main/multi/peers.h"
#include "main/weapons/drops.h"
#include "main/weapons/explosion.h"
#include "main/weapons/morph.h"
#include "main/weapons/object_death.h"
#include "main/weapons/powerup_count.h"
#include "main/weapons/vclip.h"
#include "main/world/effects.h"
#include "main/world/geometry.h"
#include "main/world/segment.h"
#include "main/world/stations.h"
#include "platform/timer.h"
#include "sound/effects.h"

namespace {

constexpr uint32_t DROP_SEED = 1245; // every machine scatters a robot's contents with the same draws
constexpr int MAX_ANNOUNCED_DROPS = 4;
constexpr fix EXPLOSION_DELAY = 0.25_fx;
constexpr fix MATERIALISATION_SIZE = 10_fx;

bool carries_a_key(const object& robot) {
    return robot.contains_count > 0 && robot.contains_type == OBJECT_TYPE_POWERUP && is_key_powerup(robot.contains_id);
}

// For a robot that the level has given nothing to carry.
void draw_contents_of_its_type(object& robot) {
    const robot_info& type = Robot_info[robot.id];
    if (type.contains_count == 0)
        return;
    // The clock will do as a seed here because only the controller draws the contents; the others
    // are told the result in the message. drop_contents seeds again before the scattering that
    // must match.
    kv_srand(timer_get_fixed_seconds());
    if (kv_rand_below(CONTAINS_CHANCE_CERTAIN) >= type.contains_chance)
        return;
    // A type with a contains_count of 3 draws 0 to 2 and so carries 1 to 3.
    robot.contains_count = static_cast<int8_t>(kv_rand_below(type.contains_count) + 1);
    robot.contains_type = type.contains_type;
    robot.contains_id = type.contains_id;
    if (robot.contains_type == OBJECT_TYPE_POWERUP)
        maybe_replace_powerup_with_energy(robot);
}

bool drop_contents(object& container) {
    // Starts the list of created objects afresh. Both the sender and the receiver of a drop
    // afterwards read Net_create_objnums up to Net_create_loc.
    Net_create_loc = 0;
    // Nothing may draw a random number between this and object_create_egg, or the machines would
    // scatter the contents differently.
    kv_srand(DROP_SEED);
    if (container.contains_count <= 0 || object_create_egg(container) < 0)
        return false;
    pow_add_random(container);
    return true;
}

void multi_send_create_robot_powerups(const object& robot) {
    Message message(NETMSG_CREATE_ROBOT_POWERUPS);
    message.u8(Player_num).u8(robot.contains_count).u8(robot.contains_type).u8(robot.contains_id);
    message.i16(robot.segnum).put(robot.pos);
    // The message always has four entries, with -1 for those not used, since the receiver reads a
    // fixed array.
    for (int i = 0; i < MAX_ANNOUNCED_DROPS; i++) {
        const int objnum = i < Net_create_loc ? Net_create_objnums[i] : -1;
        message.i16(objnum);
        map_objnum_local_to_local(objnum);
    }
    multi_send_data_real(message, 1);
}

void multi_drop_robot_powerups(object& robot) {
    if (robot.contains_count <= 0) {
        draw_contents_of_its_type(robot);
    } else if (robot.contains_type == OBJECT_TYPE_POWERUP) {
        maybe_replace_powerup_with_energy(robot);
        // Outside cooperative games a key carried by a robot is not dropped. In cooperative ones
        // multi_explode_robot_sub has dealt with keys before this is reached.
        if (!is_cooperative() && carries_a_key(robot))
            robot.contains_count = 0;
    }
    // Runs after the contents have been settled, so the message carries the final type and count,
    // and nothing is sent when nothing was created.
    if (drop_contents(robot))
        multi_send_create_robot_powerups(robot);
}

bool can_be_dropped(int type, int id) {
    return (type == OBJECT_TYPE_POWERUP && id < N_powerup_types) || (type == OBJECT_TYPE_ROBOT && id < N_robot_types);
}

void show_materialisation(int segnum, const vms_vector& center) {
    if (object* flash = object_create_explosion(segnum, center, MATERIALISATION_SIZE, VCLIP_MORPHING_ROBOT))
        flash->orient = extract_orient_from_segment(Segments[segnum]);
    digi_link_sound_to_pos(Vclip[VCLIP_MORPHING_ROBOT].sound, segnum, 0, center, false, FIX_ONE);
}

void follow_teleport(object& boss, int destination, int sender) {
    const object* ship = ship_of(sender);
    // The destination is an index into this machine's own list of boss segments, so it is checked
    // against the length of that list before use.
    if (!ship || destination >= Num_boss_teleport_segs || !is_valid_segment(Boss_teleport_segs[destination]))
        return;
    teleport_boss_to(boss, Boss_teleport_segs[destination], ship->pos);
    multi_delete_controlled_robot(object_number(boss));
    // multi_delete_controlled_robot resets only a robot that holds a slot here, so the owner is
    // cleared by hand for a boss that another machine controlled. With a count of 0 this machine
    // may claim it at once, while the sender waits.
    boss.ai.remote_owner = NO_OWNER;
    boss.ai.remote_slot = 0;
}

} // namespace

bool multi_explode_robot_sub(int objnum, int /*killer_objnum*/) {
    object* robot = object_of_type(objnum, OBJECT_TYPE_ROBOT);
    // Makes a repeated explosion harmless: the second call returns false, so there is no second
    // drop and no second score.
    if (!robot || (robot->flags & OBJECT_FLAG_EXPLODING))
        return false;
    restart_object_transfer(objnum);

    // Each machine creates the key for itself and sends no message about it, whoever controls the
    // robot.
    if (is_cooperative() && carries_a_key(*robot)) { // each player gets a key of their own
        Net_create_loc = 0;
        object_create_egg(*robot);
    } else if (robot->ai.remote_owner == Player_num) {
        // Only the controller drops the contents; the other machines create theirs when its
        // NETMSG_CREATE_ROBOT_POWERUPS arrives.
        multi_drop_robot_powerups(*robot);
        multi_delete_controlled_robot(objnum);
    }

    // A boss goes through its death sequence instead of exploding at once, and a further hit
    // during that sequence reports false.
    if (!is_boss(Robot_info[robot->id]))
        explode_object(*robot, EXPLOSION_DELAY);
    else if (!Boss_dying)
        start_boss_death_sequence(*robot);
    else
        return false;
    return true;
}

void multi_send_robot_explode(int objnum, int killer_objnum) {
    Message message(NETMSG_ROBOT_EXPLODE);
    message.u8(Player_num).put(objnum_local_to_remote(killer_objnum)).put(objnum_local_to_remote(objnum));
    multi_send_data_real(message, 1);
    // Clears the owner, so multi_explode_robot_sub has to run before this function; otherwise its
    // test of remote_owner would fail and the contents would not drop.
    multi_delete_controlled_robot(objnum);
}

void multi_do_robot_explode(MessageReader& in) {
    const int killer = local_number(in.read<RemoteObject>());
    const int objnum = local_number(in.read<RemoteObject>());
    // The points go to the killer's machine alone. The object is looked up only after the
    // explosion succeeded, which proves that objnum names a robot.
    if (multi_explode_robot_sub(objnum, killer) && killer == local_player().object_num)
        add_points_to_score(Robot_info[Objects[objnum].id].score_value);
}

void multi_do_create_robot_powerups(int sender, MessageReader& in) {
    const int count = in.u8();
    const int type = in.u8();
    const int id = in.u8();
    const int segnum = in.i16();
    const auto position = in.read<vms_vector>();
    const auto announced = in.read<std::array<int16_t, MAX_ANNOUNCED_DROPS>>();
    // The count is bounded before it is narrowed to int8_t below, and type, id and segment before
    // anything is created from them.
    if (count > MAX_NET_CREATE_OBJECTS || !can_be_dropped(type, id) || !is_valid_segment(segnum))
        return;

    object robot{}; // stands for the sender's, which may be gone here already
    robot.type = OBJECT_TYPE_ROBOT;
    robot.segnum = static_cast<int16_t>(segnum);
    robot.pos = position;
    robot.contains_count = static_cast<int8_t>(count);
    robot.contains_type = static_cast<int8_t>(type);
    robot.contains_id = static_cast<uint8_t>(id);
    if (!drop_contents(robot))
        return;

    // Objects are paired by their order, which the common seed keeps alike. If three were made
    // here and the sender announced 12, 15, -1, -1, the first two are mapped to 12 and 15 and the
    // third is removed, as the sender has no counterpart.
    for (int i = 0; i < std::min(Net_create_loc, MAX_ANNOUNCED_DROPS); i++) {
        if (announced[i] == -1)
            Objects[Net_create_objnums[i]].flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
        else
            map_objnum_local_to_remote(Net_create_objnums[i], announced[i], sender);
    }
}

void multi_send_create_robot(int station, int objnum, int robot_type) {
    map_objnum_local_to_local(objnum);
    multi_send_data_real(Message(NETMSG_CREATE_ROBOT).u8(Player_num).u8(station).i16(objnum).u8(robot_type), 1);
}

void multi_do_create_robot(int sender, MessageReader& in) {
    const int station_number = in.u8();
    const int remote_objnum = in.i16();
    const int robot_type = in.u8();
    if (remote_objnum < 0 || station_number >= Num_fuelcenters || robot_type >= N_robot_types)
        return;

    station& maker = Station[station_number];
    const vms_vector center = compute_segment_center(Segments[maker.segment_num]);
    show_materialisation(maker.segment_num, center);
    // Repeats the sender's bookkeeping for the station, so that its energy and state agree here.
    // This happens even when the robot itself can't be created below.
    maker.capacity -= EnergyToCreateOneRobot;
    maker.enabled = 0;
    maker.timer = 0;

    object* robot = create_morph_robot(maker.segment_num, center, robot_type);
    if (!robot)
        return;
    robot->matcen_creator = static_cast<uint8_t>(station_number | MATCEN_CREATOR_FLAG);
    // Copied because the next call overwrites the matrix that this vector belongs to.
    const vms_vector up = robot->orient.up;
    vm_vector_2_matrix(robot->orient, local_ship().pos - robot->pos, &up);
    morph_start(*robot);
    map_objnum_local_to_remote(object_number(*robot), remote_objnum, sender);
}

void multi_send_boss_actions(int boss_objnum, BossAction action, int value, int objnum) {
    if (!is_multiplayer())
        return;
    Message message(NETMSG_BOSS_ACTIONS);
    message.u8(Player_num).i16(boss_objnum).u8(action).u8(value).i16(objnum);
    // Only gating needs a segment; objnum is used as an index here, so it must be a valid object
    // for that action.
    if (action == BOSS_ACTION_GATE)
        message.i16(Objects[objnum].segnum);
    if (action == BOSS_ACTION_TELEPORT) // it is now likely to be nearer to somebody else
        multi_give_up_robot(Objects[boss_objnum]);
    multi_send_data_real(message, 1);
}

void multi_do_boss_actions(int sender, MessageReader& in) {
    object* boss = object_of_type(in.i16(), OBJECT_TYPE_ROBOT);
    const int action = in.u8();
    const int value = in.u8();
    const int remote_objnum = in.i16();
    const int segnum = in.i16();
    if (!boss || !is_boss(Robot_info[boss->id]))
        return;

    switch (action) {
    case BOSS_ACTION_TELEPORT: follow_teleport(*boss, value, sender); break;
    case BOSS_ACTION_CLOAK: cloak_boss(*boss); break;
    case BOSS_ACTION_GATE:
        // gate_in_robot comes last in the condition, so no robot is made for a bad number, segment
        // or type, and Net_create_objnums is read only after it succeeded.
        if (is_valid_object(remote_objnum) && is_valid_segment(segnum) && value < N_robot_types &&
            gate_in_robot(value, segnum))
            map_objnum_local_to_remote(Net_create_objnums[0], remote_objnum, sender);
        break;
    case BOSS_ACTION_START_EFFECT: restart_effect(BOSS_GATE_EFFECT); break;
    case BOSS_ACTION_STOP_EFFECT: stop_effect(BOSS_GATE_EFFECT); break;
    }
}
