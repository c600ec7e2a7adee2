#include "play/helm.h"

#include "main/game/game_clock.h"
#include "main/world/object.h"
#include "main/world/physics.h"
#include "platform/events.h"
#include "support/input.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int DRAG_TICKS_PER_SECOND = 64;
constexpr fix ON_COURSE = 0.85_fx; // a cosine
constexpr fix CLOSE_ENOUGH = 2_fx;

// Left alone, a motion dies away as if it went on unchanged for this long.
fix coasting_time(fix drag) { return fixdiv(FIX_ONE - drag, drag * DRAG_TICKS_PER_SECOND); }

fix turning_coast() { return coasting_time(Player_ship->drag * 5 / 2); }

// The angle that one frame on a diagonal adds, in the end, to both pitch and heading.
fix diagonal_step() {
    const fix top_rate =
        fixmul(fixdiv(Player_ship->max_rotthrust * DRAG_TICKS_PER_SECOND, Player_ship->mass), turning_coast());
    return fixmul(top_rate, FrameTime / 2);
}

int sign(int value) { return (value > 0) - (value < 0); }

} // namespace

void Hands::hold(Buttons wanted) {
    for (int button = 0; button < NUM_CONSOLE_BUTTONS; ++button)
        if (held_[button] && !wanted[button])
            release_button(button);
    for (int button = 0; button < NUM_CONSOLE_BUTTONS; ++button)
        if (!held_[button] && wanted[button])
            press_button(button);
    held_ = wanted;
    event_poll();
}

Buttons stick(int up, int right) {
    constexpr int DIRECTIONS[3][3] = {{BUTTON_DOWN_LEFT, BUTTON_DOWN, BUTTON_DOWN_RIGHT},
                                      {BUTTON_LEFT, -1, BUTTON_RIGHT},
                                      {BUTTON_UP_LEFT, BUTTON_UP, BUTTON_UP_RIGHT}};
    return up || right ? Buttons().set(DIRECTIONS[sign(up) + 1][sign(right) + 1]) : Buttons();
}

Buttons turn_towards(const vms_vector& point) {
    const object& ship = *ConsoleObject;
    vms_angvec bearing{};
    vm_extract_angles_vector(bearing, vm_vec_rotate(point - ship.pos, ship.orient));

    // What will be left to do when the present turn has run out. Up on the stick puts the nose down.
    const fix pitch = bearing.pitch - fixmul(ship.physics.rotvel.x, turning_coast());
    const fix heading = bearing.heading - fixmul(ship.physics.rotvel.y, turning_coast());
    const fix step = diagonal_step();
    const fix less = std::min(std::abs(pitch), std::abs(heading)), more = std::max(std::abs(pitch), std::abs(heading));
    if (more < step / 6)
        return {};
    // A turn about one axis starts gently, for fine aim, but ends up twice as fast as a diagonal.
    if (less > step / 2 && less > more / 4)
        return stick(pitch, heading);
    return std::abs(pitch) == more ? stick(pitch, 0) : stick(0, heading);
}

Buttons fly_towards(const vms_vector& point, bool stop) {
    const object& ship = *ConsoleObject;
    const vms_vector drift = ship.physics.velocity * coasting_time(Player_ship->drag);
    vms_vector course;
    const fix distance = vm_vec_normalized_dir(course, point, ship.pos);

    // Leaning against the sideways drift keeps the ship off the outer wall of a bend.
    const vms_vector slip = drift - course * vm_vec_dotprod(drift, course);
    const vms_vector lean = course * std::max(distance, 2 * vm_vec_mag_quick(slip)) - slip;
    Buttons buttons = turn_towards(ship.pos + lean);

    const bool on_course = vm_vec_dotprod(vm_vec_normalized(lean), ship.orient.forward) > ON_COURSE;
    const bool gets_there = stop && vm_vec_dotprod(drift, course) > distance - CLOSE_ENOUGH;
    return buttons.set(BUTTON_Y, on_course && !gets_there);
}

bool is_aimed_at(const vms_vector& point, fix miss) {
    const vms_vector seen = vm_vec_rotate(point - ConsoleObject->pos, ConsoleObject->orient);
    return seen.z > 0 && vm_vec_mag_quick({seen.x, seen.y, 0}) < miss;
}
