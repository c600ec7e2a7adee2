// What only a super boss does: gating in other robots.
#include "main/ai/boss.h"

#include "core/bounds.h"
#include "core/random.h"
#include "main/ai/ai.h"
#include "main/ai/ai_permission.h"
#include "main/ai/robot_info.h"
#include "main/data/polymodel.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/events.h"
#include "main/multi/multi_game.h"
#include "main/multi/object_map.h"
#include "main/multi/robots.h"
#include "main/weapons/explosion.h"
#include "main/weapons/morph.h"
#include "main/weapons/vclip.h"
#include "main/world/effects.h"
#include "main/world/geometry.h"
#include "sound/effects.h"

#include <algorithm>

namespace {

constexpr fix GATING_RANGE = 150.0_fx; // for a quarter of the distance to a player who is out of sight
constexpr fix GATE_FLASH_SIZE = 10.0_fx;

// Types that are listed more than once come more often.
constexpr std::array<uint8_t, 21> Super_boss_gate_list{0,  1,  8, 9, 10, 11, 12, 15, 16, 18, 19,
                                                       20, 22, 0, 8, 11, 19, 20, 8,  20, 8};

// Kept between calls so that run_gate_effect can tell a change from a repeat, and peers get a
// message only on a change.
bool eclip_state; // whether the gate effect is running

// Only robots that carry the boss's mark are counted, and the test is strictly greater. At
// Difficulty_level 2 the sum is 7, so an eighth robot may still come but a ninth may not.
bool has_enough_company() {
    const auto gated =
        std::count_if(Objects.begin(), Objects.begin() + Highest_object_index + 1, [](const object& obj) {
            return obj.type == OBJECT_TYPE_ROBOT && obj.matcen_creator == MATCEN_CREATOR_BOSS;
        });
    return gated > 3 + 2 * Difficulty_level;
}

// Returns the robot's object number, or -1.
int place_robot(int segnum, int robot_type) {
    // Segment -1 gets this far when there are no gate segments, so both numbers are checked before
    // either is used as an index.
    if (!is_valid_segment(segnum) || !in_range(robot_type, N_robot_types) || has_enough_company())
        return -1;
    const vms_vector point = pick_random_point_in_seg(segnum);
    if (check_object_object_intersection(point, Polygon_models[Robot_info[robot_type].model_num].radius, segnum))
        return -1;
    return create_robot(robot_type, segnum, point);
}

void run_gate_effect(const object& boss, bool running) {
    if (running)
        restart_effect(BOSS_GATE_EFFECT);
    else
        stop_effect(BOSS_GATE_EFFECT);

    if (running != eclip_state && is_multiplayer())
        multi_send_boss_actions(object_number(boss), running ? BOSS_ACTION_START_EFFECT : BOSS_ACTION_STOP_EFFECT, 0,
                                0);
    eclip_state = running;
}

void gate_in_random_robot(const object& boss) {
    // Type 8 fills 4 of the 21 places and type 1 only one, so 8 comes four times as often.
    const int type = Super_boss_gate_list[kv_rand_below(std::ssize(Super_boss_gate_list))];
    if (gate_in_robot(type, -1) && is_multiplayer()) {
        multi_send_boss_actions(object_number(boss), BOSS_ACTION_GATE, type, Net_create_objnums[0]);
        map_objnum_local_to_local(Net_create_objnums[0]);
    }
}

} // namespace

// Walks the linked list of the segment's own objects, so those linked to a neighbouring segment
// are not tested. Spheres that just touch do not count as overlapping.
bool check_object_object_intersection(const vms_vector& point, fix radius, int segnum) {
    for (int objnum = Segments[segnum].objects; objnum != -1; objnum = Objects[objnum].next) {
        const object& obj = Objects[objnum];
        const bool solid =
            obj.type == OBJECT_TYPE_ROBOT || obj.type == OBJECT_TYPE_PLAYER || obj.type == OBJECT_TYPE_REACTOR;
        if (solid && vm_vec_dist_quick(point, obj.pos) < obj.size + radius)
            return true;
    }
    return false;
}

bool create_gated_robot(int segnum, int robot_type) {
    const int objnum = place_robot(segnum, robot_type);
    if (objnum < 0) {
        // Counts three quarters of the wait as done: with a Gate_interval of 8 seconds the next
        // try comes after 2 more. That is past the half, so the gate effect keeps running
        // meanwhile.
        Last_gate_time = GameTime - 3 * Gate_interval / 4; // try again soon
        return false;
    }

    object& robot = Objects[objnum];
    Net_create_objnums[0] = objnum;
    robot.matcen_creator = MATCEN_CREATOR_BOSS;
    init_ai_object(objnum, spawned_robot_behavior(robot_type), -1);

    object_create_explosion(segnum, robot.pos, GATE_FLASH_SIZE, VCLIP_MORPHING_ROBOT);
    digi_play_sound_at(Vclip[VCLIP_MORPHING_ROBOT].sound, segnum, robot.pos);
    morph_start(robot);

    Last_gate_time = GameTime;
    ++local_player().level_robots;
    ++local_player().total_robots;
    return true;
}

bool gate_in_robot(int robot_type, int segnum) {
    if (segnum < 0 && Num_boss_gate_segs > 0)
        segnum = Boss_gate_segs[kv_rand_below(Num_boss_gate_segs)];
    return create_gated_robot(segnum, robot_type);
}

void do_super_boss_stuff(object& boss, fix quarter_distance, Visibility visibility) {
    do_boss_stuff(boss);

    // In multiplayer one machine decides for all. Otherwise the player must be in sight or less
    // than 600 units away, four times GATING_RANGE.
    const bool in_charge =
        is_multiplayer() ? network_i_am_master() : quarter_distance < GATING_RANGE || visibility != PLAYER_HIDDEN;
    if (!in_charge)
        return;

    const fix waited = GameTime - Last_gate_time;
    // The effect belongs to the second half of the wait. A successful gating sets the wait back to
    // zero, so the next call here stops it.
    run_gate_effect(boss, waited > Gate_interval / 2);
    // Permission is asked only once the wait is over. If it is refused, Last_gate_time stays as it
    // was and the next call can ask again.
    if (waited > Gate_interval && ai_multiplayer_awareness(boss, AI_ACTION_BOSS_GATE))
        gate_in_random_robot(boss);
}
