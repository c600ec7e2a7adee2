// Who controls which robot, and the positions and shots that a controller sends.
#include "main/multi/robots.h"

#include "core/random.h"
#include "main/ai/robot_info.h"
#include "main/ai/robot_joints.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/multi/handlers.h"
#include "main/multi/peers.h"
#include "main/weapons/projectile.h"
#include "main/weapons/weapon_info.h"
#include "main/world/physics.h"
#include "main/world/shortpos.h"
#include "net/protocol/engine.h"

#include <optional>

namespace {

constexpr int MAX_CONTROLLED_ROBOTS = 3;

// Below this a free robot stays unclaimed; multi_can_move_robot then says no.
constexpr int AGITATION_TO_CLAIM = 60;
constexpr int AGITATION_TO_KEEP_SLOT = 68; // against a more agitated robot
constexpr int AGITATION_TO_DEFEND = 70;    // against another player
constexpr int AGITATION_OF_FIRING = 94;    // any machine lets any robot fire at its own player
constexpr int CHANCE_TO_DEFEND = 0x4400;   // of KV_RAND_MAX

constexpr fix QUIET_TIME_TO_RELEASE = 3_fx;
constexpr fix SHORTEST_CONTROL = 2_fx;

// While nobody controls a robot its remote_slot counts: down through the attempts that this machine must let pass
// before it claims the robot again, or up through the positions that a peer sends without a claim.
constexpr int8_t WAIT_AFTER_STRIPPING = 4;
constexpr int8_t WAIT_AFTER_HANDING_OVER = 5;
constexpr int8_t POSITIONS_THAT_IMPLY_A_CLAIM = 4;

constexpr int BOMB_INSTEAD_OF_GUN = -1;

// A slot and its robot point at each other: robot_controlled names the object, whose remote_owner
// and remote_slot name this machine and the slot. Code that changes one side must change the
// other, or slot_of stops recognising the pair.
struct ControlSlot {
    int robot_controlled = -1; // object number
    int robot_agitation = 0;
    fix robot_controlled_time = 0;
    fix robot_last_send_time = 0;          // when a position was last asked for
    fix robot_last_message_time = 0;       // when the AI last moved the robot
    int robot_send_pending = 0;            // 1: a position is due; 2: and forced
    std::optional<Message> robot_fire_buf; // a shot, which leaves behind the position

    // Null when the object number no longer belongs to a robot, which is how find_slot_for
    // recognises a slot that can be reused.
    object* robot() const { return object_of_type(robot_controlled, OBJECT_TYPE_ROBOT); }
};

std::array<ControlSlot, MAX_CONTROLLED_ROBOTS> slots;

// Null unless this machine controls the robot.
ControlSlot* slot_of(const object& robot) {
    // The range check is needed because remote_slot may hold a waiting count instead of a slot
    // number.
    if (robot.ai.remote_owner != Player_num || !is_index_of(robot.ai.remote_slot, slots))
        return nullptr;
    ControlSlot& slot = slots[robot.ai.remote_slot];
    return slot.robot_controlled == object_number(robot) ? &slot : nullptr;
}

void set_owner(object& robot, int player, int slot_or_count = 0) {
    robot.ai.remote_owner = static_cast<int8_t>(player);
    robot.ai.remote_slot = static_cast<int8_t>(slot_or_count);
}

// Settles contests alike on every machine, and differently from robot to robot.
int rank(int player, RemoteObject robot) { return (robot.number % 4 + player) % N_players; }

Message robot_message(NetMessageType type, int objnum) {
    return Message(type).u8(Player_num).put(objnum_local_to_remote(objnum));
}

object* robot_named(RemoteObject remote) { return object_of_type(local_number(remote), OBJECT_TYPE_ROBOT); }

object* living_robot_named(RemoteObject remote) {
    object* robot = robot_named(remote);
    return robot && !(robot->flags & OBJECT_FLAG_EXPLODING) ? robot : nullptr;
}

void multi_send_claim_robot(int objnum) { multi_send_data_real(robot_message(NETMSG_CLAIM_ROBOT, objnum), 1); }

// A position that is still due goes with the slot.
void multi_send_release_robot(int objnum) {
    multi_delete_controlled_robot(objnum);
    multi_send_data_real(robot_message(NETMSG_RELEASE_ROBOT, objnum), 1);
}

// A free slot, else that of a robot gone quiet, else that of the calmest robot that is calmer than the newcomer.
ControlSlot* find_slot_for(int agitation) {
    ControlSlot* calmest = nullptr;
    for (ControlSlot& slot : slots) {
        // Slots are taken in order, so a quiet robot in an earlier slot is given up even if a
        // later slot is free.
        if (!slot.robot() || has_elapsed(slot.robot_last_message_time, QUIET_TIME_TO_RELEASE))
            return &slot;
        // A robot held for less than SHORTEST_CONTROL is passed over, which keeps robots from
        // pushing one another out on every frame.
        if (has_elapsed(slot.robot_controlled_time, SHORTEST_CONTROL) &&
            (!calmest || slot.robot_agitation < calmest->robot_agitation))
            calmest = &slot;
    }
    // The cap protects agitated robots: a newcomer at 90 is compared as 68, so it displaces a
    // robot at 67 but not one at 68. A newcomer at 61 displaces one at 60 at most.
    return calmest && calmest->robot_agitation < std::min(agitation, AGITATION_TO_KEEP_SLOT) ? calmest : nullptr;
}

bool multi_add_controlled_robot(object& robot, int agitation) {
    // Each refused attempt uses up one count. A robot handed over with 5 is refused five times,
    // and the sixth attempt goes on to look for a slot.
    if (robot.ai.remote_slot > 0) {
        robot.ai.remote_slot--;
        return false;
    }
    const int objnum = object_number(robot);
    multi_delete_controlled_robot(objnum); // a slot may still name an earlier robot that had this number

    ControlSlot* slot = find_slot_for(agitation);
    if (!slot)
        return false;
    // The displaced robot is released to the other machines before its slot is overwritten;
    // otherwise they would go on taking this machine for its controller.
    if (slot->robot())
        multi_send_release_robot(slot->robot_controlled);

    multi_send_claim_robot(objnum);
    *slot = {objnum, agitation, GameTime, GameTime, GameTime, 0, std::nullopt};
    set_owner(robot, Player_num, static_cast<int>(slot - slots.data()));
    return true;
}

void serve(ControlSlot& slot, const object& robot) {
    // The position goes out ahead of the shot, so that receivers place the robot before it fires.
    if (slot.robot_send_pending > 0)
        multi_send_data_real(robot_message(NETMSG_ROBOT_POSITION, slot.robot_controlled).put(create_shortpos(robot)),
                             0);
    if (slot.robot_fire_buf)
        multi_send_data_real(*slot.robot_fire_buf, 0);
    slot.robot_send_pending = 0;
    slot.robot_fire_buf.reset();
}

} // namespace

bool multi_can_move_robot(int objnum, int agitation) {
    object* robot = object_of_type(objnum, OBJECT_TYPE_ROBOT);
    if (!robot || Player_exploded || (Boss_dying && is_boss(Robot_info[robot->id])))
        return false;

    if (ControlSlot* slot = slot_of(*robot)) {
        // The robot holds still until multi_send_robot_frame has sent the queued shot, so the
        // position sent with it is the one it fired from.
        if (slot->robot_fire_buf)
            return false;
        // Keeps find_slot_for from treating the slot as quiet. The timeout check looks at
        // robot_last_send_time instead.
        slot->robot_last_message_time = GameTime;
        slot->robot_agitation = agitation;
        return true;
    }
    if (robot->ai.remote_owner == Player_num) // so the master believed when it sent this machine the objects
        set_owner(*robot, NO_OWNER);
    if (robot->ai.remote_owner == NO_OWNER && agitation >= AGITATION_TO_CLAIM)
        return multi_add_controlled_robot(*robot, agitation);
    // No claim is made here, so the robot has no slot and multi_send_robot_fire sends its shot at
    // once.
    return agitation == AGITATION_OF_FIRING;
}

void multi_robot_request_change(int objnum, int player) {
    object* robot = object_of_type(objnum, OBJECT_TYPE_ROBOT);
    const ControlSlot* slot = robot && has_multi_robots() ? slot_of(*robot) : nullptr;
    if (!slot)
        return;

    const RemoteObject remote = objnum_local_to_remote(objnum);
    // Three conditions must hold to keep the robot: it is agitated enough, the other player
    // doesn't outrank this one, and the draw succeeds. The draw comes last, so random numbers are
    // used up only when the other two hold.
    if (slot->robot_agitation >= AGITATION_TO_DEFEND && rank(player, remote) <= rank(Player_num, remote) &&
        kv_rand() <= CHANCE_TO_DEFEND)
        return;
    // Must come before the release, since it does nothing for a robot without a slot. Force -1
    // sets robot_send_pending to 0.
    multi_send_robot_position(objnum, -1);
    multi_send_release_robot(objnum);
    // Set after the release, which resets remote_slot to 0 through set_owner.
    robot->ai.remote_slot = WAIT_AFTER_HANDING_OVER;
}

void multi_give_up_robot(object& robot) {
    multi_delete_controlled_robot(object_number(robot));
    robot.ai.remote_slot = WAIT_AFTER_HANDING_OVER;
}

void multi_strip_robots(int player) {
    if (!has_multi_robots())
        return;
    if (player == Player_num)
        multi_free_robot_slots();
    // Robots keep their owner when the slots are emptied above, so they are still found here. Only
    // the departure of this machine's own player leaves a waiting count; for another player the
    // robots can be claimed at once.
    for (object& obj : std::span(Objects).first(Highest_object_index + 1))
        if (obj.type == OBJECT_TYPE_ROBOT && obj.ai.remote_owner == player)
            set_owner(obj, NO_OWNER, player == Player_num ? WAIT_AFTER_STRIPPING : 0);
}

void multi_delete_controlled_robot(int objnum) {
    for (ControlSlot& slot : slots) {
        if (slot.robot_controlled != objnum)
            continue;
        // If the number has since passed to an object that is no robot, only the slot is cleared
        // and that object is left alone.
        if (object* robot = slot.robot())
            set_owner(*robot, NO_OWNER);
        slot = {};
    }
}

// Leaves remote_owner in the robots as it was. multi_can_move_robot repairs that later, when it
// meets a robot marked as this machine's without a slot.
void multi_free_robot_slots() { slots.fill({}); }

void multi_check_robot_timeout() {
    static fix last_check = 0;
    if (!has_elapsed(last_check, FIX_ONE))
        return;
    last_check = GameTime;

    for (ControlSlot& slot : slots) {
        // Measured from the last request for a position, so a robot that the AI still moves is
        // released too if nobody asks to send it for three seconds.
        if (slot.robot_controlled < 0 || !has_elapsed(slot.robot_last_send_time, QUIET_TIME_TO_RELEASE))
            continue;
        if (!slot.robot() || slot.robot()->ai.remote_owner != Player_num) {
            slot = {};
            return;
        }
        multi_send_release_robot(slot.robot_controlled);
    }
}

void multi_do_claim_robot(int sender, MessageReader& in) {
    const auto remote = in.read<RemoteObject>();
    object* robot = robot_named(remote);
    if (!robot)
        return;
    const int owner = robot->ai.remote_owner;
    // The higher rank wins whatever order the claims arrive in. With four players and robot number
    // 5, player 2 has rank (1 + 2) % 4 = 3 and player 3 has rank 0: player 2 takes the robot from
    // player 3, but not the reverse. A repeated claim by the owner has equal rank and changes
    // nothing.
    if (owner != NO_OWNER && rank(sender, remote) <= rank(owner, remote))
        return;
    // Frees the slot if this machine held the robot. It has to come first, because it sets the
    // owner to NO_OWNER.
    multi_delete_controlled_robot(object_number(*robot));
    set_owner(*robot, sender);
}

void multi_do_release_robot(int sender, MessageReader& in) {
    object* robot = robot_named(in.read<RemoteObject>());
    // A release that arrives after somebody else has won the robot must not take it from them.
    if (robot && robot->ai.remote_owner == sender)
        set_owner(*robot, NO_OWNER);
}

void multi_send_robot_position(int objnum, int force) {
    const object* robot = object_of_type(objnum, OBJECT_TYPE_ROBOT);
    ControlSlot* slot = robot && is_multiplayer() ? slot_of(*robot) : nullptr;
    if (!slot)
        return;
    // Maps -1, 0 and 1 to 0, 1 and 2, the scale on which multi_send_robot_frame compares with its
    // threshold.
    slot->robot_send_pending = force + 1;
    slot->robot_last_send_time = GameTime;
    if (force < 0 && is_network_game())
        network_send_data({}, true);
}

// Serves the slots in turn, beginning after the one served last, so that none is starved when only
// one fits. After slot 1 the order is 2, 0, 1. The start is kept in before_first because
// last_served changes during the loop.
int multi_send_robot_frame(int threshold) {
    static int last_served = 0;
    const int before_first = last_served;
    int served = 0;

    for (int step = 1; step <= MAX_CONTROLLED_ROBOTS; step++) {
        const int number = (before_first + step) % MAX_CONTROLLED_ROBOTS;
        ControlSlot& slot = slots[number];
        // A queued shot counts as much as an ordinary position. With threshold 0 on a serial line,
        // the first robot served raises it to 1, and after that only a forced position, at 2,
        // still goes out.
        const int urgency = std::max<int>(slot.robot_send_pending, slot.robot_fire_buf.has_value());
        if (!slot.robot() || urgency <= threshold)
            continue;
        serve(slot, *slot.robot());
        last_served = number;
        served++;
        if (!is_network_game()) // a serial line has room for one robot, unless more are forced
            threshold++;
    }
    return served;
}

void multi_do_robot_position(int sender, MessageReader& in) {
    object* robot = living_robot_named(in.read<RemoteObject>());
    if (!robot)
        return;

    if (robot->ai.remote_owner == NO_OWNER) { // the claim may have been lost
        // From a count of 0, four positions raise it to 4 and the fifth makes the sender the
        // owner. After a handover the count of 5 is already past the limit, so the first position
        // does so. The positions are applied in the meantime as well.
        if (robot->ai.remote_slot < POSITIONS_THAT_IMPLY_A_CLAIM)
            robot->ai.remote_slot++;
        else
            set_owner(*robot, sender);
    } else if (robot->ai.remote_owner != sender) {
        return;
    }
    set_thrust_from_velocity(*robot);
    extract_shortpos(*robot, in.read<shortpos>());
}

void multi_send_robot_fire(int objnum, int gun, const vms_vector& direction) {
    const Message shot = robot_message(NETMSG_ROBOT_FIRE, objnum).u8(gun).put(direction);
    // The controller queues the shot so that it leaves together with a position; a later shot
    // would replace one still queued.
    if (ControlSlot* slot = slot_of(Objects[objnum]))
        slot->robot_fire_buf = shot;
    else
        multi_send_data_real(shot, 0);
}

void multi_do_robot_fire(MessageReader& in) {
    const object* robot = living_robot_named(in.read<RemoteObject>());
    const int gun = in.i8();
    const auto direction = in.read<vms_vector>();
    if (!robot || gun < BOMB_INSTEAD_OF_GUN)
        return;

    const int objnum = object_number(*robot);
    // A bomb has no gun point, so it starts one direction vector away from the robot's centre.
    if (gun == BOMB_INSTEAD_OF_GUN)
        Laser_create_new_easy(direction, robot->pos + direction, objnum, WEAPON_PROXIMITY_BOMB, Audible::yes);
    else
        Laser_create_new_easy(direction, calc_gun_point(*robot, gun), objnum, Robot_info[robot->id].weapon_type,
                              Audible::yes);
}
