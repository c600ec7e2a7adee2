/*
 * Tells a toggle from a momentary look by how long the key stays down, and keeps the view flag,
 * the cockpit and the demo record in step.
 */
#include "main/game/rear_view.h"

#include "main/demo/demo_record.h"
#include "main/game/controls.h"
#include "main/game/screen.h"
#include "main/render/render.h"
#include "platform/timer.h"

namespace {

constexpr fix LONG_PRESS = 0.25_fx;

fix time_switched_on = 0;
bool only_while_held = false;

void look_back() {
    Rear_view = true;
    only_while_held = false;
    time_switched_on = timer_get_fixed_seconds();
    if (Cockpit_mode == COCKPIT_FULL)
        select_cockpit(COCKPIT_REAR_VIEW);
    newdemo_record_rearview();
}

} // namespace

void check_rear_view() {
    if (Controls.rear_view_presses) {
        if (Rear_view)
            reset_rear_view();
        else
            look_back();
    } else if (Controls.rear_view_held) {
        // Let go after 0.2 seconds, the view stays; after 0.3 it ends with the key. A hold that
        // follows switching off has no effect, since release also checks Rear_view.
        if (timer_get_fixed_seconds() - time_switched_on > LONG_PRESS)
            only_while_held = true;
    } else if (only_while_held && Rear_view) {
        reset_rear_view();
    }
}

void reset_rear_view() {
    // Recorded only if the view was on, so repeated resets add nothing to a demo.
    if (Rear_view)
        newdemo_record_restore_rearview();
    Rear_view = false;
    only_while_held = false;
    if (Cockpit_mode == COCKPIT_REAR_VIEW)
        select_cockpit(COCKPIT_FULL);
}
