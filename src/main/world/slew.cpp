/*
 * Moves slew_obj by hand, from held keys and, in the editor, the joystick. slew_init must come
 * first. Each frame do_slew_movement gathers a turn and a velocity, applies both and finds the
 * object's segment again. The turn starts from zero every frame, but the velocity stays in the
 * object's physics data, so the object glides on until it is steered back or slew_stop clears it.
 */
#include "main/world/slew.h"

#include "main/game/controls.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/world/object.h"
#include "platform/joystick.h"
#include "platform/key_codes.h"
#include "platform/keys.h"

#include <cstdlib>

object* slew_obj;

namespace {

constexpr int SPEED_PER_HELD_SECOND = 110;
constexpr int HELD_SECONDS_PER_TURN = 8;

constexpr int JOY_DEAD_ZONE = 15;
constexpr int JOY_TURN_RATE = 512;
constexpr int JOY_SPEED = 8192;

// Where the stick was when it last moved noticeably.
int old_joy_x, old_joy_y;

// The pointer alone is not enough: once the object is given another control type, slewing is over
// although slew_obj still points to it.
bool is_slewing() { return slew_obj && slew_obj->control_type == CONTROL_TYPE_SLEW; }

// Two opposite keys held equally long cancel out.
fix held_difference(int plus_key, int minus_key) { return key_down_time(plus_key) - key_down_time(minus_key); }

// The editor's keypad, read as the player's controls would be.
control_state read_keypad() {
    control_state keys{};
    keys.sideways = held_difference(KEY_PAD9, KEY_PAD7);
    keys.vertical = held_difference(KEY_PAD_MINUS, KEY_PAD_PLUS);
    keys.forward = held_difference(KEY_PAD8, KEY_PAD2);
    keys.pitch = held_difference(KEY_LEFT_BRACKET, KEY_RIGHT_BRACKET);
    keys.bank = held_difference(KEY_PAD1, KEY_PAD3);
    keys.heading = held_difference(KEY_PAD6, KEY_PAD4);
    return keys;
}

void steer_by_controls(const control_state& held, vms_vector& velocity, vms_angvec& turn) {
    // A full circle is 65536, so a key held for one second gives 65536 / 8 = 8192, an eighth of a
    // turn.
    const auto angle = [](fix time) { return static_cast<fixang>(time / HELD_SECONDS_PER_TURN); };
    velocity += vms_vector{held.sideways, held.vertical, held.forward} * i2f(SPEED_PER_HELD_SECOND);
    turn = {.pitch = angle(held.pitch), .bank = angle(held.bank), .heading = angle(held.heading)};
}

// True when the stick has moved noticeably on this axis.
bool track_axis(int& position, int& old_position) {
    if (std::abs(position) < JOY_DEAD_ZONE)
        position = 0;
    // Compared with the last noted position, not with the last frame's, so a slow push adds up.
    // From 0, a move to 10 does not count, but going on to 16 does.
    const bool moved = std::abs(position - old_position) > JOY_DEAD_ZONE;
    if (moved)
        old_position = position;
    return moved;
}

void steer_by_joystick(vms_vector& velocity, vms_angvec& turn) {
    int x = 0, y = 0;
    joy_get_pos(x, y);
    track_axis(x, old_joy_x);
    const bool y_moved = track_axis(y, old_joy_y);

    // Without a button the stick sets the forward speed, and only when it has moved, so that a
    // resting stick does not wipe out speed gained from the keys. At y = -64 the speed is 64 *
    // 8192, or 8 units a second. With a button held, y pitches instead.
    if (joy_get_btns() == 0) {
        if (y_moved)
            velocity.z = -y * JOY_SPEED;
    } else if (turn.pitch == 0) {
        turn.pitch = static_cast<fixang>(fixmul(-y * JOY_TURN_RATE, FrameTime));
    }
    // A turn from the keys takes precedence over the stick.
    if (turn.heading == 0)
        turn.heading = static_cast<fixang>(fixmul(x * JOY_TURN_RATE, FrameTime));
}

} // namespace

void slew_init(object& obj) {
    slew_obj = &obj;
    obj.control_type = CONTROL_TYPE_SLEW;
    obj.movement_type = MOVEMENT_TYPE_NONE;
    // Must come last: it clears the old velocity only when the pointer and control type already
    // say that the object is slewing.
    slew_stop();
}

bool slew_stop() {
    if (is_slewing())
        slew_obj->physics.velocity = {};
    return is_slewing();
}

void slew_reset_orient() {
    if (is_slewing())
        slew_obj->orient = vmd_identity_matrix;
}

bool slew_frame(int control_source) { return slew_obj && do_slew_movement(*slew_obj, control_source == 0, true); }

bool do_slew_movement(object& obj, bool use_keys, bool use_joystick) {
    if (&obj != slew_obj || !is_slewing())
        return false;

    const bool in_editor = Function_mode == FUNCTION_MODE_EDITOR;
    vms_vector& velocity = obj.physics.velocity; // in the object's own frame
    vms_angvec turn{};
    if (use_keys)
        steer_by_controls(in_editor ? read_keypad() : Controls, velocity, turn);
    if (use_joystick && joy_present && in_editor)
        steer_by_joystick(velocity, turn);

    const vms_vector step = velocity * FrameTime;
    if (turn == vms_angvec{} && step == vmd_zero_vector)
        return false;
    // The turn comes before the step, which is then taken along the new axes.
    obj.orient = vm_matrix_x_matrix(obj.orient, vm_angles_2_matrix(turn));
    obj.pos += vm_vec_unrotate(step, obj.orient);
    // The segment depends on the new position, so this follows the move.
    update_object_seg(obj);
    return true;
}
