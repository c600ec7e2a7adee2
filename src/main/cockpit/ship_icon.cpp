/*
 * Draws the ship in the player's colour and then darkens it by a fade level that moves in ticks of
 * 1/64 second. draw_ship_icon compares the cloak with the one last shown on this page, advances
 * the fade, and stores the new value only after that. The fade itself is shared by the display
 * pages.
 */
#include "main/cockpit/ship_icon.h"

#include "graphics2d/palette.h"
#include "main/cockpit/gauge_ids.h"
#include "main/cockpit/player_colors.h"
#include "main/cockpit/shown_values.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"

namespace {

constexpr int UNDARKENED = GR_FADE_LEVELS - 1;
constexpr fix FADE_TICK = FIX_ONE / 64;

// The value is the change of level at each tick.
enum FadeState { STILL = 0, DARKENING = -1, BLINKING_UP = 2, BLINKING_DOWN = -2 };

FadeState cloak_fade_state = STILL;
int fade_level = UNDARKENED;
fix fade_timer = 0;
bool refaded = false;

void tick_fade() {
    fade_level += cloak_fade_state;
    // A blink turns round at both ends, while DARKENING stops at the bottom.
    if (fade_level >= UNDARKENED) {
        fade_level = UNDARKENED;
        cloak_fade_state = cloak_fade_state == BLINKING_UP ? BLINKING_DOWN : STILL;
    } else if (fade_level <= 0) {
        fade_level = 0;
        cloak_fade_state = cloak_fade_state == BLINKING_DOWN ? BLINKING_UP : STILL;
    }
}

void advance_fade(bool cloaked, int was_cloaked) {
    if (!cloaked) {
        fade_level = UNDARKENED;
        cloak_fade_state = STILL;
    } else if (was_cloaked == NOT_SHOWN) {
        // Nothing was shown before, so a cloaked ship appears black at once instead of fading.
        fade_level = 0;
    } else if (!was_cloaked) {
        cloak_fade_state = DARKENING;
    }
    if (cloaked && cloak_fade_state == STILL && cloak_running_out())
        cloak_fade_state = BLINKING_UP;

    if (cloak_fade_state != STILL)
        fade_timer -= FrameTime;
    // A long frame catches up: from a timer of 0, 1/16 second runs four ticks.
    for (; fade_timer < 0 && cloak_fade_state != STILL; fade_timer += FADE_TICK)
        tick_fade();

    // A cloak renewed in mid-blink must not stay half lit.
    if (refaded) {
        refaded = false;
    } else if (cloaked && was_cloaked && cloak_fade_state == STILL) {
        // At level 0 the first tick clamps and stops again, so an icon that is already dark stays
        // dark.
        cloak_fade_state = DARKENING;
        refaded = true;
    }
}

} // namespace

void draw_ship_icon(Pixel at) {
    const bool cloaked = is_cloaked(local_player());
    advance_fade(cloaked, shown_values().cloaked);
    shown_values().cloaked = cloaked;

    const int gauge = GAUGE_SHIPS + worn_color_number(Player_num);
    const raster_bitmap& icon = GameBitmaps[Gauges[gauge]];
    const PixelRect area{at.x, at.y, at.x + icon.w - 1, at.y + icon.h - 1};
    paint_black(area);
    draw_gauge(at, gauge);
    darken_rect(area, fade_level);
}

// A blink has no end of its own while the cloak lasts. After this the next draw darkens the icon
// again, or restarts the blink if the cloak is still running out.
void stop_ship_icon_fade() { cloak_fade_state = STILL; }
