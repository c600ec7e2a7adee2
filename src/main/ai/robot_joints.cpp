/*
 * Moves the joints of robots between poses, which are stored as runs in the shared Robot_joints
 * table. robot_set_angles appends those runs and notes them in the type's joint_lists, where
 * robot_get_anim_state finds them. For a live robot, do_silly_animation writes goals and signed
 * rates into its ai_local, and ai_frame_animation then turns anim_angles by them. calc_gun_point
 * reads the same anim_angles, so a gun's position follows the pose of the moment.
 */
#include "main/ai/robot_joints.h"

#include "core/bounds.h"
#include "core/error.h"
#include "main/ai/ai_state.h"
#include "main/data/polymodel.h"
#include "main/game/game_clock.h"

#include <cstdlib>

namespace {

// The pose that shows each AI state.
constexpr std::array<AnimState, AI_STATE_INVALID + 1> Tavu_to_orli_xlate{
    ANIM_STATE_REST,   ANIM_STATE_REST, ANIM_STATE_ALERT,  ANIM_STATE_ALERT,
    ANIM_STATE_FLINCH, ANIM_STATE_FIRE, ANIM_STATE_RECOIL, ANIM_STATE_REST};

// Joints turn a sixteenth of a turn a second, times one of these.
constexpr int Attack_scale = 24;
constexpr int Flinch_scale = 4;

// `delta_angles` holds a rate divided by this, so that it fits an angle.
constexpr int RATE_DIVISOR = 16;
constexpr int BASE_RATE = 0x1000;

constexpr fixang vms_angvec::*ANGLES[] = {&vms_angvec::pitch, &vms_angvec::bank, &vms_angvec::heading};

int submodel_count_of(const object& robot) {
    return is_model_number(robot.polyobj.model_num) ? Polygon_models[robot.polyobj.model_num].submodel_count : 0;
}

// Contact attackers turn at the attack rate in every pose. Otherwise a joint gets 4096 / 16 = 256,
// or 4 times that in recoil and flinch. The attack rate is 98304 / 16 = 6144, where 98304 itself
// would not fit an angle.
int turning_rate(const robot_info& type, AnimState pose) {
    const bool jerky = pose == ANIM_STATE_RECOIL || pose == ANIM_STATE_FLINCH;
    const int scale = type.contact_attack ? Attack_scale : jerky ? Flinch_scale : 1;
    return BASE_RATE * scale / RATE_DIVISOR;
}

// Sets a joint turning towards its pose, the short way round. True when it is there already.
bool aim_joint(object& robot, const robot_joint& joint, int rate) {
    ai_local& local = ai_local_of(robot);
    const vms_angvec& current = robot.polyobj.anim_angles[joint.joint_num];
    for (const auto angle : ANGLES) {
        // The cast wraps the difference to the short way round: from 30000 to -30000 it is -60000,
        // which becomes +5536.
        const auto way = static_cast<fixang>(joint.angles.*angle - current.*angle);
        if (way == 0)
            continue;
        local.goal_angles[joint.joint_num].*angle = joint.angles.*angle;
        local.delta_angles[joint.joint_num].*angle = static_cast<fixang>(way > 0 ? rate : -rate);
    }
    return current == joint.angles;
}

// Recoil and flinch are passing states: once reached, they are recorded as achieved and the gun's
// goal moves on by itself.
void gun_reached_pose(ai_local& local, int gun) {
    int8_t& goal = local.goal_states[gun];
    local.achieved_states[gun] = goal;
    if (goal == AI_STATE_RECOIL)
        goal = AI_STATE_FIRE;
    else if (goal == AI_STATE_FLINCH)
        goal = AI_STATE_AIM;
}

void turn_joint(fixang& angle, fixang goal, fixang rate) {
    const auto way = static_cast<fixang>(goal - angle);
    if (way == 0)
        return;
    const int step = fixmul(rate, FrameTime) * RATE_DIVISOR;
    // Snapping to the goal within the last step keeps the joint from swinging past it. At rate 256
    // and a FrameTime of 1/16 second the step is 16 * 16 = 256.
    angle = std::abs(way) < std::abs(step) ? goal : static_cast<fixang>(angle + step);
}

// By sub-model: the gun that it carries, directly or through its children, or else the index of the body.
std::array<int, MAX_SUBMODELS> guns_of_submodels(const robot_info& type, const polymodel& model) {
    std::array<int, MAX_SUBMODELS> guns;
    guns.fill(type.gun_count);
    for (int gun = 0; gun < type.gun_count; ++gun) {
        int submodel = type.gun_submodels[gun];
        // Sub-model 0 is never claimed by a gun and stays with the body. Where two guns share a
        // parent, the later gun takes it. The count of links ends the walk even if the parents
        // form a loop.
        for (int links = 0; links < MAX_SUBMODELS && submodel != 0 && is_index_of(submodel, guns); ++links) {
            guns[submodel] = gun;
            submodel = model.submodel_parent[submodel];
        }
    }
    return guns;
}

} // namespace

void robot_set_angles(robot_info& type, const polymodel& model, const PoseAngles& poses) {
    // Each sub-model falls to exactly one gun or to the body, so every pose adds submodel_count
    // entries: a model of 10 takes 50. The test must come before the first write.
    if (N_robot_joints + model.submodel_count * NUM_ANIM_STATES > MAX_ROBOT_JOINTS)
        Error("The robots have more than %d joints between them.", MAX_ROBOT_JOINTS);

    const auto guns = guns_of_submodels(type, model);
    for (int gun = 0; gun <= type.gun_count; ++gun) {
        for (int pose = 0; pose < NUM_ANIM_STATES; ++pose) {
            const int first = N_robot_joints;
            for (int16_t submodel = 0; submodel < model.submodel_count; ++submodel) {
                if (guns[submodel] == gun)
                    Robot_joints[N_robot_joints++] = {submodel, poses[pose][submodel]};
            }
            type.joint_lists[gun][pose] = {static_cast<int16_t>(N_robot_joints - first), static_cast<int16_t>(first)};
        }
    }
}

std::span<const robot_joint> robot_get_anim_state(int robot_type, int gun, int pose) {
    const robot_joint_list& list = Robot_info[robot_type].joint_lists[gun][pose];
    if (list.joint_count <= 0)
        return {};
    return std::span(Robot_joints).subspan(list.first_joint, list.joint_count);
}

void set_robot_state(object& robot, int pose) {
    for (int gun = 0; gun <= Robot_info[robot.id].gun_count; ++gun) {
        for (const robot_joint& joint : robot_get_anim_state(robot.id, gun, pose)) {
            // The joints come from the robot's type but the limit from the model it shows now,
            // which may have fewer sub-models or none.
            if (joint.joint_num < submodel_count_of(robot))
                robot.polyobj.anim_angles[joint.joint_num] = joint.angles;
        }
    }
}

vms_vector calc_gun_point(const object& robot, int gun) {
    const robot_info& type = Robot_info[robot.id];
    if (type.gun_count == 0)
        return robot.pos;
    if (!in_range(gun, type.gun_count))
        gun = 0;

    const polymodel& model = Polygon_models[type.model_num];
    vms_vector point = type.gun_points[gun];
    for (int submodel = type.gun_submodels[gun]; submodel != 0; submodel = model.submodel_parent[submodel]) {
        // Each round carries the point from a sub-model's frame into its parent's, so the rotation
        // must come before the offset, which is given in the parent's frame.
        const vms_matrix joint = vm_angles_2_matrix(robot.polyobj.anim_angles[submodel]);
        point = vm_vec_unrotate(point, joint) + model.submodel_offset[submodel];
    }
    return vm_vec_unrotate(point, robot.orient) + robot.pos;
}

bool do_silly_animation(object& robot) {
    const robot_info& type = Robot_info[robot.id];
    if (type.gun_count == 0)
        return false;

    const AnimState pose = Tavu_to_orli_xlate[robot.ai.goal_state];
    const int rate = turning_rate(type, pose);
    const int submodel_count = submodel_count_of(robot);

    // Gun 0 sets the pace. The other joints follow as best they can.
    bool in_pose = true;
    for (int gun = 0; gun <= type.gun_count; ++gun) {
        for (const robot_joint& joint : robot_get_anim_state(robot.id, gun, pose)) {
            // aim_joint must stand before the test for gun 0, or the short circuit would leave the
            // joints of the other guns without a goal.
            if (joint.joint_num < submodel_count && !aim_joint(robot, joint, rate) && gun == 0)
                in_pose = false;
        }
        if (in_pose)
            gun_reached_pose(ai_local_of(robot), gun);
    }
    if (in_pose)
        robot.ai.current_state = robot.ai.goal_state;
    return true;
}

void ai_frame_animation(object& robot) {
    const ai_local& local = ai_local_of(robot);
    // Sub-model 0 is skipped, as the robot's own orient turns it.
    for (int joint = 1; joint < submodel_count_of(robot); ++joint) {
        for (const auto angle : ANGLES) {
            turn_joint(robot.polyobj.anim_angles[joint].*angle, local.goal_angles[joint].*angle,
                       local.delta_angles[joint].*angle);
        }
    }
}
