#include "main/game/flight.h"

#include "main/game/controls.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"
#include "main/world/object.h"
#include "main/world/physics.h"
#include "net/protocol/engine.h"

namespace {

constexpr int WIGGLE_FRAME_RATE = 20; // the ship's wiggle is given per frame at this rate

void wiggle(object& ship) {
    fix swing = fix_fastsincos(static_cast<fixang>(GameTime)).sin;
    if (FrameTime < FIX_ONE)
        swing = fixmul(swing * WIGGLE_FRAME_RATE, FrameTime);
    ship.physics.velocity += ship.orient.up * fixmul(swing, Player_ship->wiggle);
}

// Lengthens a time so short that `maximum` divided by it would overflow.
fix safe_divisor(fix maximum, fix time) {
    constexpr int LARGEST_QUOTIENT_BITS = 15;
    if (time < FIX_HALF && maximum >= time << LARGEST_QUOTIENT_BITS)
        return (maximum >> LARGEST_QUOTIENT_BITS) + 1;
    return time;
}

} // namespace

void fly_init(object& ship) {
    ship.control_type = CONTROL_TYPE_FLYING;
    ship.movement_type = MOVEMENT_TYPE_PHYSICS;
    physics_info& physics = ship.physics;
    physics.velocity = physics.thrust = physics.rotvel = physics.rotthrust = vmd_zero_vector;
}

void read_flying_controls(object& ship) {
    // The test is on the id and not on the type: that is how the death camera is steered.
    if (ship.id != Player_num || (ship.type == OBJECT_TYPE_GHOST && !I_am_observer))
        return;

    physics_info& physics = ship.physics;
    const fix forward = Controls.forward + (local_player().flags & PLAYER_FLAG_FULL_THRUST ? FrameTime : 0);
    physics.rotthrust = {Controls.pitch, Controls.heading, Controls.bank};
    physics.thrust =
        ship.orient.forward * forward + ship.orient.right * Controls.sideways + ship.orient.up * Controls.vertical;

    if (physics.flags & PHYSICS_FLAG_WIGGLE)
        wiggle(ship);

    // A control that was held for the whole frame gives full thrust.
    fix frame = safe_divisor(Player_ship->max_thrust, FrameTime);
    physics.thrust *= fixdiv(Player_ship->max_thrust, frame);
    frame = safe_divisor(Player_ship->max_rotthrust, frame);
    physics.rotthrust *= fixdiv(Player_ship->max_rotthrust, frame);

    if (Player_is_dead)
        physics.thrust = vmd_zero_vector;
}
