/*
 * Draws the readouts that lie over the view, and sounds the homing warning. draw_hud chooses by
 * Cockpit_mode what is needed, so that values with a gauge of their own in that mode are mostly
 * left out; in full screen the readouts take the place of all gauges, in the layout given by
 * Gauge_hud_mode. The helpers rely on the small font set there, and some on the text colour set by
 * their caller. play_homing_warning is independent of the drawing and keeps its own time for each
 * page.
 */
#include "main/cockpit/hud.h"

#include "graphics2d/font.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/gauge_ids.h"
#include "main/cockpit/hud_message.h"
#include "main/cockpit/kill_list.h"
#include "main/cockpit/readout.h"
#include "main/cockpit/reticle.h"
#include "main/cockpit/shown_values.h"
#include "main/cockpit/weapon_list.h"
#include "main/data/text.h"
#include "main/demo/demo_state.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/screen.h"
#include "main/render/render.h"
#include "sound/effects.h"

#include <algorithm>
#include <cstring>

int Gauge_hud_mode = HUD_LAYOUT_NAMES;

namespace {

constexpr int TOP_Y = 3;
constexpr int LEFT_X = 2;
constexpr int LINE_GAP = 3;
constexpr int KILL_LIST_LINES = 4;     // kept free at the bottom in multiplayer games
constexpr size_t LONG_MESSAGE = 50;    // reaches into the top corners
constexpr int HOMING_BEEP_SCALE = 256; // units of distance for a second between beeps
constexpr fix FASTEST_BEEP = FIX_ONE / 16;
constexpr fix SLOWEST_BEEP = FIX_HALF;

std::array<fix, 2> Last_warning_beep_time{}; // per page

// Line 1 is the lowest.
int line_from_bottom(int line) { return canvas_height() - line * (font_height() + LINE_GAP); }
int readout_line(int line) { return line_from_bottom(is_multiplayer() ? line + KILL_LIST_LINES : line); }

// A long message would run into the score and the lives, so both give way while it is shown.
bool message_covers_corners() { return std::strlen(hud_shown_message(0)) > LONG_MESSAGE; }

void hud_show_score() {
    if (message_covers_corners())
        return;
    set_text_color(READOUT_GREEN);
    print_right_aligned(canvas_width() - 2, TOP_Y, format_line("%s: %5d", standing_label(), standing_value()));
}

void hud_show_lives() {
    constexpr int ICON_X = 10;
    constexpr int COUNT_X = 22;
    if (message_covers_corners())
        return;
    const player& me = local_player();
    if (is_multiplayer()) {
        set_text_color(READOUT_GREEN);
        gr_printf(ICON_X, TOP_Y, "%s: %d", txt(TXT_DEATHS), me.times_killed);
    } else if (me.lives > 1) {
        draw_gauge({ICON_X, TOP_Y}, GAUGE_LIVES);
        set_text_color(READOUT_DIM_GREEN);
        gr_printf(COUNT_X, TOP_Y, "x %d", me.lives - 1);
    }
}

void hud_show_homing_warning() {
    if (homing_warning_on()) {
        set_text_color(READOUT_GREEN);
        gr_string(TEXT_CENTERED, line_from_bottom(1), txt(TXT_HOMING_WARNING));
    }
}

void hud_show_energy_and_shields() {
    // Prints in the colour that hud_show_full_screen_readouts has set.
    gr_printf(LEFT_X, readout_line(1), "%s: %i", txt(TXT_ENERGY), shown_energy());
    gr_printf(LEFT_X, readout_line(2), "%s: %i", txt(TXT_SHIELDS), shown_shields());
}

TextLine primary_weapon_line(const player& me) {
    if (Primary_weapon == PRIMARY_VULCAN)
        return format_line("%s: %i", txt(TXT_HUD_VULCAN), displayed_vulcan_rounds(me.primary_ammo[PRIMARY_VULCAN]));
    if (Primary_weapon != PRIMARY_LASER)
        return format_line("%s", txt(TXT_HUD_SPREAD, Primary_weapon - PRIMARY_SPREADFIRE));
    if (me.flags & PLAYER_FLAG_QUAD_LASERS)
        return format_line("%s %s %i", txt(TXT_QUAD), txt(TXT_LASER), me.laser_level + 1);
    // Laser levels are stored from 0 and shown from 1.
    return format_line("%s %i", txt(TXT_LASER), me.laser_level + 1);
}

void hud_show_weapon_names() {
    const player& me = local_player();
    const int right = canvas_width() - 5;
    // The proximity bombs have a line of their own, whichever secondary weapon is selected.
    print_right_aligned(right, readout_line(3), format_line("PROX %u", me.secondary_ammo[SECONDARY_PROXIMITY]));
    print_right_aligned(right, readout_line(2), primary_weapon_line(me));
    print_right_aligned(
        right, readout_line(1),
        format_line("%s %u", txt(TXT_HUD_MISSILE, Secondary_weapon), me.secondary_ammo[Secondary_weapon]));
}

void hud_show_weapon_rows() {
    hud_show_weapons_mode1(WeaponKind::primary, WeaponListStyle::row, {canvas_width(), readout_line(2)});
    hud_show_weapons_mode1(WeaponKind::secondary, WeaponListStyle::row, {canvas_width(), readout_line(1)});
}

// The energy heads the primaries and the shields the secondaries.
void hud_show_weapon_columns() {
    const int width = canvas_width();
    const int height = canvas_height();
    const bool wide = Gauge_hud_mode == HUD_LAYOUT_WIDE_COLUMNS;
    // On a canvas of 320 x 200 the wide layout starts at row 114, the narrow one at row 150.
    const int y = wide ? height * 4 / 7 : height - height / 4;
    // On the same canvas the wide columns are set out from x 112 and 210, the narrow ones both
    // from the middle at 160. The width of a sample text then moves the primaries left and the
    // secondaries right.
    const int primary_x = (wide ? width * 10 / 21 - 40 : width / 2) - text_width("V1000");
    const int secondary_x = (wide ? width * 10 / 19 + 42 : width / 2) + text_width("0 ");
    hud_show_weapons_mode1(WeaponKind::primary, WeaponListStyle::column, {primary_x, y});
    hud_show_weapons_mode1(WeaponKind::secondary, WeaponListStyle::column, {secondary_x, y});

    // Four text lines above the columns' own starting row, each a pixel taller than the font.
    const int heading_y = y - 4 * (font_height() + 1);
    set_text_color(READOUT_SHIELDS);
    gr_printf(secondary_x, heading_y, "%i", shown_shields());
    set_text_color(READOUT_ENERGY);
    gr_printf(primary_x, heading_y, "%i", shown_energy());
}

void hud_show_keys() {
    constexpr int KEY_SPACING = 8;
    constexpr int KEY_Y = 17;
    // The place goes by the key's number, so a missing key leaves a gap: the third one is at x 18
    // whatever else is held.
    for (int key = 0; key < KEY_GAUGE_COLORS; ++key)
        if (holds_key(key))
            draw_gauge({LEFT_X + key * KEY_SPACING, KEY_Y}, GAUGE_HUD_KEYS + key);
}

void hud_show_cloak_and_invulnerability() {
    const int cloak_line = is_multiplayer() ? 9 : 4;
    set_text_color(READOUT_GREEN);
    // Shown steadily at first, then blinking as the cloak runs out.
    if (is_cloaked(local_player()) && (slow_blink_on() || !cloak_running_out()))
        gr_string(LEFT_X, line_from_bottom(cloak_line), txt(TXT_CLOAKED));
    if (is_invulnerable(local_player()) && (slow_blink_on() || !invulnerability_running_out()))
        gr_string(LEFT_X, line_from_bottom(cloak_line + 1), txt(TXT_INVULNERABLE));
}

// Everything that the gauges show in the other modes.
void hud_show_full_screen_readouts() {
    // Must come first, since the energy and shield lines set no colour themselves.
    set_text_color(READOUT_GREEN);
    if (Gauge_hud_mode == HUD_LAYOUT_NAMES) {
        hud_show_energy_and_shields();
        hud_show_weapon_names();
    } else if (Gauge_hud_mode == HUD_LAYOUT_ROWS) {
        hud_show_energy_and_shields();
        hud_show_weapon_rows();
    } else {
        hud_show_weapon_columns();
    }
    hud_show_keys();
    hud_show_cloak_and_invulnerability();

    note_shown_energy();
    note_shown_shields();
    note_shown_primary_ammo();
    note_shown_secondary_ammo();
    note_shown_flags();
}

void hud_show_rear_view() {
    HUD_render_message_frame();
    set_text_color(READOUT_GREEN);
    // During demo playback the label sits four pixels higher.
    gr_string(TEXT_CENTERED, canvas_height() - (demo_playing() ? 14 : 10), txt(TXT_REAR_VIEW));
}

} // namespace

void draw_hud() {
    // The rear view's own cockpit gets no readouts at all; looking back in another mode still
    // shows messages and a label.
    if (Cockpit_mode == COCKPIT_REAR_VIEW)
        return;
    use_small_font();
    if (Rear_view) {
        hud_show_rear_view();
        return;
    }

    const bool status_bar = Cockpit_mode == COCKPIT_STATUS_BAR;
    const bool full_screen = Cockpit_mode == COCKPIT_FULL_SCREEN;
    // The status bar has a score and lives of its own, so neither is repeated over the view.
    if (!status_bar) {
        hud_show_score();
        hud_show_score_added(canvas_width() - 12, font_height() + 5);
    }
    // The full cockpit has a warning light instead of this text.
    if (status_bar || full_screen)
        hud_show_homing_warning();
    if (full_screen)
        hud_show_full_screen_readouts();
    // The letterbox is the exit sequence's view from outside the ship, where there is nothing to
    // aim.
    if (Cockpit_mode != COCKPIT_LETTERBOX && !Use_player_head_angles)
        show_reticle(false);
    HUD_render_message_frame();
    if (!status_bar)
        hud_show_lives();
    if (is_multiplayer() && Show_kill_list != KILL_LIST_OFF)
        hud_show_kill_list();
}

void play_homing_warning() {
    const fix distance = local_player().homing_distance;
    // Silent during the exit sequence and after death, and when the distance is negative, which
    // stands for no homing weapon.
    if (Endlevel_sequence || Player_is_dead || distance < 0)
        return;

    // The last beep lies in the future when an earlier game has been restored.
    fix& last_beep = Last_warning_beep_time[VR_current_page];
    // The nearer the weapon, the faster the beeps: at 64 units they are a quarter of a second
    // apart, from 128 units up half a second, and within 16 units a sixteenth.
    if (last_beep > GameTime ||
        GameTime - last_beep > std::clamp(distance / HOMING_BEEP_SCALE, FASTEST_BEEP, SLOWEST_BEEP)) {
        digi_play_sample(SOUND_HOMING_WARNING, FIX_ONE);
        last_beep = GameTime;
    }
}
