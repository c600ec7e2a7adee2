/*
 * Draws the instruments of the cockpit or the status bar onto the current game screen.
 * render_gauges sets the canvas and the font that the other functions depend on, picks the layout
 * by Cockpit_mode and finishes with the weapon boxes. Both layouts share the shield picture, the
 * keys and the centred numbers, and differ in their positions and their energy bars. The homing
 * light keeps its state per page, while the frame of the invulnerability animation is common to
 * both.
 */
#include "main/cockpit/gauges.h"

#include "graphics2d/font.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/gauge_ids.h"
#include "main/cockpit/hud_message.h"
#include "main/cockpit/readout.h"
#include "main/cockpit/ship_icon.h"
#include "main/cockpit/shown_values.h"
#include "main/cockpit/weapon_boxes.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/screen.h"

#include <algorithm>
#include <array>

namespace {

using KeyPlaces = std::array<Pixel, KEY_GAUGE_COLORS>;

constexpr int FULL_GAUGE = 100;
constexpr int EMPTY_GAUGE_COLOR = 0;
constexpr fix INVULNERABLE_FRAME_TIME = FIX_ONE / 10;

namespace cockpit {
constexpr Pixel SHIP{151, 160};
constexpr Pixel SHIELDS{146, 155};
constexpr Pixel LEFT_ENERGY{70, 131};
constexpr Pixel RIGHT_ENERGY{190, 131};
constexpr int ENERGY_ROWS = 8;
constexpr int ENERGY_LENGTH = 61;
constexpr Pixel NUMBER_PANEL{154, 131};
constexpr Pixel SHIELD_NUMBER{164, 146};
constexpr Pixel ENERGY_NUMBER{164, 133};
constexpr KeyPlaces KEYS{{{45, 152}, {44, 162}, {43, 172}}};
constexpr Pixel HOMING_LIGHT{7, 171};
} // namespace cockpit

namespace status_bar {
constexpr Pixel SHIP{128, 168};
constexpr Pixel SHIELDS{123, 163};
constexpr Pixel SHIELD_NUMBER{141, 156};
// Both ends are included, which makes 41 rows.
constexpr PixelRect ENERGY{98, 155, 114, 195};
constexpr Pixel ENERGY_NUMBER{106, 190};
constexpr KeyPlaces KEYS{{{11, 153}, {11, 169}, {11, 185}}};
constexpr int LABEL_X = 237;
constexpr int VALUE_RIGHT = 299;
constexpr int SCORE_Y = 158;
constexpr int ADDED_SCORE_Y = 165;
constexpr int LIVES_Y = 185;
constexpr int LIVES_ICON_X = 266;
constexpr int LIVES_COUNT_X = 278;
} // namespace status_bar

int invulnerable_frame = 0;
fix invulnerable_frame_time = 0;
std::array<bool, 2> homing_light_was_lit{}; // per page

// Centred by the width of a sample, so that the digits keep still while the value changes.
void print_centered_number(Pixel at, int value, Rgb color) {
    // The numbers 42 and 87 both start where a centred "00" would, and everything from 200 up goes
    // by "200".
    const char* sample = value >= 200 ? "200" : value >= 100 ? "100" : value >= 10 ? "00" : "0";
    set_text_color(color);
    gr_printf(at.x - text_width(sample) / 2, at.y, "%d", value);
}

int next_invulnerable_frame() {
    const int frame = invulnerable_frame;
    // Time left over is carried to the next call: a quarter of a second advances two frames and
    // keeps a twentieth. The frame returned is the one from before the advance.
    for (invulnerable_frame_time += FrameTime; invulnerable_frame_time > INVULNERABLE_FRAME_TIME;
         invulnerable_frame_time -= INVULNERABLE_FRAME_TIME)
        invulnerable_frame = (invulnerable_frame + 1) % INVULNERABLE_GAUGE_FRAMES;
    return frame;
}

void draw_shields(Pixel at) {
    const bool invulnerable = is_invulnerable(local_player());
    // When the time is running out, the animation alternates with the ordinary shield picture, and
    // the blinking serves as a warning.
    if (invulnerable && (slow_blink_on() || !invulnerability_running_out())) {
        draw_gauge(at, GAUGE_INVULNERABLE + next_invulnerable_frame());
    } else {
        // The pictures run from full to empty. Shields of 100 give 10 tenths and, by the lower
        // bound, picture 0; 55 gives picture 4, and anything below 10 gives picture 9.
        const int tenths = shown_shields() * SHIELD_GAUGE_LEVELS / FULL_GAUGE;
        draw_gauge(at, GAUGE_SHIELDS + std::max(SHIELD_GAUGE_LEVELS - 1 - tenths, 0));
    }
    if (!invulnerable)
        note_shown_shields();
}

void draw_keys(const KeyPlaces& places, int first_gauge) {
    // The unlit pictures follow the lit ones in the same order. In the cockpit the second key is
    // picture 25 when held and 28 when not.
    for (int key = 0; key < KEY_GAUGE_COLORS; ++key)
        draw_gauge(places[key], first_gauge + key + (holds_key(key) ? 0 : KEY_GAUGE_COLORS));
}

// The bars are slanted, mirror each other and empty from their outer ends.
void draw_cockpit_energy() {
    using namespace cockpit;
    // Both bars are drawn full first, and then their empty part is painted over row by row.
    draw_gauge(LEFT_ENERGY, GAUGE_ENERGY_LEFT);
    draw_gauge(RIGHT_ENERGY, GAUGE_ENERGY_RIGHT);
    if (shown_energy() >= FULL_GAUGE)
        return;

    const int filled = shown_energy() * ENERGY_LENGTH / FULL_GAUGE;
    const auto erase = [](Pixel bar, int row, int first, int last) {
        // Leaves out rows with nothing to erase, where the ends have met or crossed.
        if (first < last)
            paint_rect({bar.x + first, bar.y + row, bar.x + last, bar.y + row}, EMPTY_GAUGE_COLOR);
    };
    for (int row = 0; row < ENERGY_ROWS; ++row) {
        // The inner edge leans by one pixel every four rows, the outer edge by one pixel every
        // row.
        const int inner_slant = (row + 2) / 4;
        // At an energy of 50, filled is 30. Row 0 then loses pixels 7 to 38 on the left and 25 to
        // 56 on the right, the same span mirrored about a width of 64. The second limit keeps the
        // erasing within the slanted inner edge when the bar is nearly empty.
        erase(LEFT_ENERGY, row, 7 - row, std::min(68 - filled - row, 63 - inner_slant));
        erase(RIGHT_ENERGY, row, std::max(filled + row - 5, inner_slant), 56 + row);
    }
}

void draw_homing_light() {
    const bool lit = homing_warning_on() && !Endlevel_sequence;
    bool& was_lit = homing_light_was_lit[VR_current_page];
    // When the warning ends, the dark light is drawn once on each page that still shows it lit.
    // After that the cockpit art is left alone.
    if (lit || was_lit)
        draw_gauge(cockpit::HOMING_LIGHT, lit ? GAUGE_HOMING_LIGHT_ON : GAUGE_HOMING_LIGHT_OFF);
    was_lit = lit;
}

void draw_cockpit_gauges() {
    using namespace cockpit;
    draw_ship_icon(SHIP);
    draw_cockpit_energy();
    draw_shields(SHIELDS);
    // The panel must come before the two numbers, which are printed on top of it.
    draw_gauge(NUMBER_PANEL, GAUGE_NUMBER_PANEL);
    print_centered_number(SHIELD_NUMBER, shown_shields(), READOUT_SHIELDS);
    print_centered_number(ENERGY_NUMBER, shown_energy(), READOUT_ENERGY);
    draw_keys(KEYS, GAUGE_COCKPIT_KEYS);
    draw_homing_light();
}

void draw_status_bar_energy() {
    using namespace status_bar;
    draw_gauge({ENERGY.left, ENERGY.top}, GAUGE_STATUS_BAR_ENERGY);
    // The bar empties from the top. An energy of 50 blanks 50 * 41 / 100 = 20 rows, 155 to 174;
    // above 100 the result is negative and nothing is painted.
    const int empty_rows = (FULL_GAUGE - shown_energy()) * (ENERGY.bottom - ENERGY.top + 1) / FULL_GAUGE;
    if (empty_rows > 0)
        paint_rect({ENERGY.left, ENERGY.top, ENERGY.right, ENERGY.top + empty_rows - 1}, EMPTY_GAUGE_COLOR);
    print_centered_number(ENERGY_NUMBER, shown_energy(), READOUT_ENERGY);
}

void draw_status_bar_lives() {
    using namespace status_bar;
    const player& me = local_player();
    set_text_color(READOUT_DIM_GREEN);
    if (is_multiplayer()) {
        const TextLine deaths = format_line("%5d", me.times_killed);
        // Clears just the area behind the new number, with two pixels to spare on the right.
        paint_black({VALUE_RIGHT - text_width(deaths.c_str()), LIVES_Y + 1, VALUE_RIGHT + 2, LIVES_Y + font_height()});
        print_right_aligned(VALUE_RIGHT, LIVES_Y + 1, deaths);
    } else {
        // Cleared even when no spare ship is left, since the icon and count would otherwise stay
        // on the screen.
        paint_black({LIVES_ICON_X, LIVES_Y, VALUE_RIGHT - 1, LIVES_Y + GameBitmaps[Gauges[GAUGE_LIVES]].h});
        // The ship in use counts as a life, so three lives read "x 2" and the last one shows
        // nothing.
        if (me.lives > 1) {
            draw_gauge({LIVES_ICON_X, LIVES_Y}, GAUGE_LIVES);
            gr_printf(LIVES_COUNT_X, LIVES_Y, "x %d", me.lives - 1);
        }
    }
    gr_printf(LABEL_X, LIVES_Y, "%s:", txt(is_multiplayer() ? TXT_DEATHS : TXT_LIVES));
}

void draw_status_bar_score() {
    using namespace status_bar;
    set_text_color(READOUT_DIM_GREEN);
    gr_printf(LABEL_X, SCORE_Y, "%s:", standing_label());
    set_text_color(is_anarchy() ? READOUT_DIM_GREEN : READOUT_GREEN);
    print_right_aligned(VALUE_RIGHT, SCORE_Y, format_line("%5d", standing_value()));
    hud_show_score_added(VALUE_RIGHT, ADDED_SCORE_Y);
}

void draw_status_bar_gauges() {
    using namespace status_bar;
    draw_ship_icon(SHIP);
    draw_status_bar_energy();
    draw_shields(SHIELDS);
    print_centered_number(SHIELD_NUMBER, shown_shields(), READOUT_SHIELDS);
    draw_keys(KEYS, GAUGE_STATUS_BAR_KEYS);
    draw_status_bar_lives();
    draw_status_bar_score();
    HUD_render_background_message();
}

} // namespace

void render_gauges() {
    gr_set_current_canvas(&get_current_game_screen());
    use_small_font();
    // A negative distance means that no homing weapon is on its way, and is not recorded.
    if (local_player().homing_distance >= 0)
        newdemo_record_homing_distance(local_player().homing_distance);

    note_shown_energy();
    // Any mode but the status bar gets the cockpit's layout, so whether gauges are wanted at all
    // is for the caller to decide.
    if (Cockpit_mode == COCKPIT_STATUS_BAR)
        draw_status_bar_gauges();
    else
        draw_cockpit_gauges();
    note_shown_flags();
    draw_weapon_boxes();
}

// Belongs wherever the pages no longer hold what was last drawn, so that no part is skipped as
// unchanged.
void init_gauges() {
    forget_shown_values();
    reset_weapon_boxes();
    stop_ship_icon_fade();
}
