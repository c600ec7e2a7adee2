/*
 * Holds the screen's tint as three signed components and lets them fade to zero at about 16 steps
 * a second, so a full tint of 30 lasts nearly two seconds. Adding and resetting change just the
 * numbers; the screen follows when the tint is next diminished or restored.
 */
#include "main/game/palette_tint.h"

#include "core/random.h"
#include "graphics2d/palette.h"
#include "main/demo/demo_record.h"
#include "main/game/game_clock.h"

#include <algorithm>

int PaletteRedAdd = 0;
int PaletteGreenAdd = 0;
int PaletteBlueAdd = 0;

namespace {

constexpr fix TIME_PER_STEP = FIX_ONE / 16;

int Redsave, Greensave, Bluesave;

// A frame too short for a whole step takes one by chance, which comes to the same rate.
int steps_this_frame() {
    if (FrameTime >= TIME_PER_STEP)
        return FrameTime / TIME_PER_STEP;
    // A frame of 1/64 second is a quarter of a step, so it takes one about every fourth time.
    return kv_rand() < FrameTime * ((KV_RAND_MAX + 1) / TIME_PER_STEP) ? 1 : 0;
}

void add_within_limit(int& component, int amount) {
    component = std::clamp(component + amount, -MAX_PALETTE_ADD, MAX_PALETTE_ADD);
}

void show_tint() { gr_palette_step_up(PaletteRedAdd, PaletteGreenAdd, PaletteBlueAdd); }

} // namespace

void palette_flash_add(int red, int green, int blue) {
    add_within_limit(PaletteRedAdd, red);
    add_within_limit(PaletteGreenAdd, green);
    add_within_limit(PaletteBlueAdd, blue);
}

void reset_palette_add() { PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0; }

void diminish_palette_towards_normal() {
    const int steps = steps_this_frame();
    // The clamp stops each component at zero from either side: with 2 steps, 5 becomes 3, -5
    // becomes -3 and 1 becomes 0.
    for (int* component : {&PaletteRedAdd, &PaletteGreenAdd, &PaletteBlueAdd})
        *component -= std::clamp(*component, -steps, steps);

    if (PaletteRedAdd || PaletteGreenAdd || PaletteBlueAdd)
        newdemo_record_palette_effect(PaletteRedAdd, PaletteGreenAdd, PaletteBlueAdd);
    show_tint();
}

// There is one slot, so a second save before the restore overwrites the first.
void palette_save() {
    Redsave = PaletteRedAdd;
    Greensave = PaletteGreenAdd;
    Bluesave = PaletteBlueAdd;
}

void palette_restore() {
    PaletteRedAdd = Redsave;
    PaletteGreenAdd = Greensave;
    PaletteBlueAdd = Bluesave;
    show_tint();
}
