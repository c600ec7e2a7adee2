/*
 * Advances a velocity by one frame, adding thrust and then taking off drag in fixed ticks, with
 * the remainder of the frame handled as a fraction of a tick.
 */
#include "main/world/drag.h"

#include "main/game/game_clock.h"
#include "main/world/object.h"

namespace {

// Drag is applied in ticks of a fixed length, so that handling hardly depends on the frame rate.
constexpr int TICKS_PER_SECOND = 64;
constexpr fix TICK = FIX_ONE / TICKS_PER_SECOND;

} // namespace

void apply_thrust_and_drag(vms_vector& velocity, const vms_vector& thrust, fix drag, const physics_info& body) {
    if (drag == 0)
        return;

    const int whole_ticks = FrameTime / TICK;
    // As a fraction of a tick: a FrameTime of 1500 is one whole tick and 476 / 1024, about 0.46.
    const fix part_tick = FrameTime % TICK * TICKS_PER_SECOND;
    const fix kept_per_tick = FIX_ONE - drag;
    const fix kept_in_part = FIX_ONE - fixmul(part_tick, drag);

    if (body.flags & PHYSICS_FLAG_USES_THRUST) {
        // Divides by the mass, which must not be zero.
        const vms_vector acceleration = thrust * fixdiv(FIX_ONE, body.mass);
        for (int tick = 0; tick < whole_ticks; ++tick)
            velocity = (velocity + acceleration) * kept_per_tick;
        velocity = (velocity + acceleration * part_tick) * kept_in_part;
    } else {
        // Multiplying the factors first means the vector is scaled, and rounded, only once.
        fix kept = FIX_ONE;
        for (int tick = 0; tick < whole_ticks; ++tick)
            kept = fixmul(kept, kept_per_tick);
        velocity = velocity * fixmul(kept, kept_in_part);
    }
}
