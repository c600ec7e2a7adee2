// From the reactor's death to the end of the mine.
#include "main/world/reactor.h"

#include "core/bounds.h"
#include "core/random.h"
#include "graphics2d/canvas.h"
#include "graphics2d/palette.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/weapons/explosion.h"
#include "main/weapons/vclip.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/stations.h"
#include "main/world/trigger.h"
#include "sound/effects.h"

#include <algorithm>

// Index into Objects of the wreck that do_controlcen_dead_frame keeps burning. It is set only when
// the destruction came with a reactor object.
int Dead_controlcen_object_num = -1;
int Fuelcen_control_center_destroyed;
// Whole seconds, refreshed by controlcen_proc. It falls below zero while the screen whitens.
int Fuelcen_seconds_left;

namespace {

constexpr fix WRECK_FIREBALL_SIZE = 3 * FIX_ONE;

constexpr fix STEADY_SHAKE = 0x3000;
constexpr int SHAKE_GROWS_FOR = 16; // the last seconds
constexpr fix SHAKE_GROWTH = 0x800; // a second

constexpr fix ANNOUNCER_VOLUME = 3 * FIX_ONE;
constexpr fix WARNING_LEAD = 12.75_fx;
constexpr int SPOKEN_SECONDS = 10;
constexpr fix SIREN_PERIOD = 42598; // 0.65 s
constexpr fix SIREN_DELAY = 5 * FIX_ONE;

constexpr int WHITENING_RATE = 16; // palette steps a second
constexpr int FULL_WHITE_OUT = 64;
constexpr int WHITE = 62;

// From 50 seconds at difficulty 0 down to 30 at difficulty 4.
int countdown_seconds() { return 50 - 5 * Difficulty_level; }

// The stretch of the countdown's clock that one frame covers.
struct Tick {
    fix before, now;

    // Open at the start and closed at the end, so a moment on the border of two frames counts
    // once, in the earlier one.
    bool passes(fix moment) const { return before < moment && moment <= now; }
};

void shake_ship() {
    // With 16 seconds or more left the strength stays at 0x3000. With 6 left it is 0x3000 + 10 *
    // 0x800 = 0x8000.
    const fix strength = STEADY_SHAKE + std::max(SHAKE_GROWS_FOR - Fuelcen_seconds_left, 0) * SHAKE_GROWTH;
    vms_vector& rotvel = ConsoleObject->physics.rotvel;
    rotvel.x += fixmul(kv_rand_signed(), strength);
    rotvel.z += fixmul(kv_rand_signed(), strength);
}

void announce(Tick tick) {
    // A countdown of 50 seconds gives this warning when the clock passes 37.25.
    if (tick.passes(i2f(countdown_seconds()) - WARNING_LEAD))
        digi_play_sample(SOUND_COUNTDOWN_WARNING, ANNOUNCER_VOLUME);
    // The lines below test whole seconds, so without this they would start their sample again in
    // every frame of that second.
    if (f2i(tick.before) == f2i(tick.now))
        return;
    // Speaks 9 down to 0, which needs the ten samples to be numbered in a row from
    // SOUND_COUNTDOWN_ZERO.
    if (in_range(Fuelcen_seconds_left, SPOKEN_SECONDS))
        digi_play_sample(SOUND_COUNTDOWN_ZERO + Fuelcen_seconds_left, ANNOUNCER_VOLUME);
    if (Fuelcen_seconds_left == countdown_seconds() - 1)
        digi_play_sample(SOUND_COUNTDOWN_BEGINS, ANNOUNCER_VOLUME);
}

void sound_siren(const station& st, Tick tick) {
    const int pulse = tick.now / SIREN_PERIOD;
    // Sounds only in a frame where the pulse number changes. The first one past the delay is pulse
    // 8, at 5.2 seconds.
    if (pulse == tick.before / SIREN_PERIOD || tick.now <= SIREN_DELAY)
        return;
    if (is_valid_segment(st.segment_num)) {
        const fix size = 10 * pulse; // raw units: too small to see, but it lights the room
        object_create_explosion(st.segment_num, compute_segment_center(Segments[st.segment_num]), size,
                                VCLIP_SMALL_EXPLOSION);
    }
    digi_play_sample(SOUND_SIREN, ANNOUNCER_VOLUME);
}

void blow_up_mine(station& st, fix overtime) {
    const int whiteness = f2i(overtime * WHITENING_RATE);
    PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = whiteness;
    // The tint grows frame by frame until it exceeds 64, a little over four seconds after zero
    // hour. Only then does the rest run.
    if (whiteness <= FULL_WHITE_OUT)
        return;

    gr_set_current_canvas(nullptr);
    gr_clear_canvas(gr_find_closest_color(WHITE, WHITE, WHITE));
    reset_cockpit();
    reset_palette_add();
    st.timer = -1;
    DoPlayerDead();
}

} // namespace

void do_controlcen_destroyed_stuff(const object* reactor) {
    fire_control_center_triggers();
    Fuelcen_control_center_destroyed = 1;
    // When a boss stood in for the reactor there is no object, and the old number stays.
    if (Control_center_present && reactor)
        Dead_controlcen_object_num = object_number(*reactor);
}

void do_controlcen_dead_frame() {
    if (!Control_center_present || !is_valid_object(Dead_controlcen_object_num) || Fuelcen_seconds_left <= 0)
        return;

    // A reactor without a dead model leaves no wreck, and its slot may have a new owner.
    object& wreck = Objects[Dead_controlcen_object_num];
    // The threshold grows with FrameTime, so the rate of fireballs does not depend on the frame
    // rate.
    if (wreck.type == OBJECT_TYPE_REACTOR && kv_rand() < 4 * FrameTime) // eight times a second, on average
        create_small_fireball_on_object(wreck, WRECK_FIREBALL_SIZE, true);
}

void controlcen_proc(station& st) {
    if (!Fuelcen_control_center_destroyed)
        return;
    shake_ship();

    const Tick tick{st.timer, st.timer + RealFrameTime};
    st.timer = tick.now;
    // Has to precede announce, which picks its samples by this number.
    Fuelcen_seconds_left = countdown_seconds() - f2i(tick.now);
    announce(tick);

    const fix zero_hour = i2f(countdown_seconds());
    if (tick.now < zero_hour) {
        sound_siren(st, tick);
        return;
    }
    if (tick.passes(zero_hour))
        digi_play_sample(SOUND_MINE_BLOWS_UP, FIX_ONE);
    blow_up_mine(st, tick.now - zero_hour);
}
