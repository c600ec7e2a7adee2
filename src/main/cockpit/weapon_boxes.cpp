/*
 * Keeps a small fade state for each of the two boxes and redraws both on each call. A box first
 * advances its fade, is then composed in VR_render_buffer[0] at its screen coordinates, and is
 * last copied to the same place on the current canvas, row by row where it has a mask. The
 * ammunition noted for a demo follows the fade, so a number is noted only while its box is steady.
 */
#include "main/cockpit/weapon_boxes.h"

#include "graphics2d/blit.h"
#include "graphics2d/font.h"
#include "graphics2d/palette.h"
#include "main/cockpit/gauges.h"
#include "main/cockpit/hud.h"
#include "main/cockpit/shown_values.h"
#include "main/cockpit/weapon_box_shapes.h"
#include "main/cockpit/weapon_list.h"
#include "main/data/piggy.h"
#include "main/data/text.h"
#include "main/game/game_clock.h"
#include "main/game/screen.h"

#include <cstring>
#include <string_view>

int gauge_update_hud_mode = GAUGE_UPDATE_NONE;

namespace {

constexpr std::array Primary_weapon_names_short{"Laser", "Vulcan", "Spread", "Plasma", "Fusion"};

constexpr fix FULL_BRIGHTNESS = i2f(GR_FADE_LEVELS - 1);
// A frame of 1/34 second moves the brightness by two levels.
constexpr int FADE_LEVELS_PER_SECOND = 68;

constexpr int PICTURE_Y = 154;
constexpr int NAME_Y = 157;
constexpr int LASER_LINE_SPACING = 8;
constexpr size_t LASER_LEVEL_DIGIT = 5;
constexpr int AMMO_Y = 171;

struct BoxLayout {
    BoxShape shape;
    int picture_x, name_x, ammo_x;
    // Stays at its default for the primary boxes, as draw_ammo_info reads it for the secondary
    // kind alone.
    Pixel bomb_count{};
};

constexpr BoxLayout COCKPIT_PRIMARY{COCKPIT_PRIMARY_BOX, 64, 87, 93};
constexpr BoxLayout COCKPIT_SECONDARY{COCKPIT_SECONDARY_BOX, 234, 207, 213, {209, 185}};
constexpr BoxLayout STATUS_BAR_PRIMARY{STATUS_BAR_PRIMARY_BOX, 35, 58, 64};
constexpr BoxLayout STATUS_BAR_SECONDARY{STATUS_BAR_SECONDARY_BOX, 196, 171, 180, {172, 189}};

enum class BoxState { steady, fading_out, fading_in };

struct WeaponBox {
    WeaponKind kind;
    // During a fade out this is still the old weapon, so it can differ from the selected one for
    // many frames.
    int weapon = NOT_SHOWN; // the one in the picture
    BoxState state = BoxState::steady;
    fix brightness = FULL_BRIGHTNESS;
};

WeaponBox primary_box{WeaponKind::primary};
WeaponBox secondary_box{WeaponKind::secondary};

// Leaves the brightness alone: it has no effect while the box is steady, and advance_fade sets it
// when a fade starts.
void show_at_once(WeaponBox& box, int weapon) {
    box.weapon = weapon;
    box.state = BoxState::steady;
}

// Afterwards box.weapon is a real weapon, never NOT_SHOWN, which the drawing that follows relies
// on for its table lookups. Fades start only in the layout with names; the others switch at once.
void advance_fade(WeaponBox& box, int selected) {
    const bool changed = box.weapon != selected;
    if (box.weapon == NOT_SHOWN || gauge_update_hud_mode == GAUGE_UPDATE_LAYOUT ||
        (changed && Gauge_hud_mode != HUD_LAYOUT_NAMES)) {
        show_at_once(box, selected);
        return;
    }
    if (changed) {
        // A change during a fade in turns round from the brightness reached so far, without a jump
        // to full.
        if (box.state == BoxState::steady)
            box.brightness = FULL_BRIGHTNESS;
        box.state = BoxState::fading_out;
    }

    const fix step = FrameTime * FADE_LEVELS_PER_SECOND;
    if (box.state == BoxState::fading_out) {
        box.brightness -= step;
        // The new picture is whatever is selected at this moment, so weapons passed over during
        // the fade never appear. Going back to the old weapon does not stop the fade out: it runs
        // down to 0 and the same picture fades in again.
        if (box.brightness <= 0)
            box = {box.kind, selected, BoxState::fading_in, 0};
    } else if (box.state == BoxState::fading_in) {
        box.brightness += step;
        if (box.brightness >= FULL_BRIGHTNESS)
            box.state = BoxState::steady;
    }
}

void print_name(int x, std::string_view name) {
    const size_t line_end = name.find('\n');
    gr_string(x, NAME_Y, name.substr(0, line_end));
    if (line_end != name.npos)
        gr_string(x, NAME_Y + font_height() + 1, name.substr(line_end + 1));
}

void print_laser_details(int x) {
    TextLine level = format_line("%s: 0", txt(TXT_LASER_LEVEL_SHORT));
    // The level overwrites the character at index 5, which is the 0 when the text before the colon
    // has three characters. A shorter text leaves nothing there to replace. Level 0 is shown as 1.
    if (std::strlen(level.chars) > LASER_LEVEL_DIGIT)
        level.chars[LASER_LEVEL_DIGIT] = char('1' + local_player().laser_level);
    gr_string(x, NAME_Y + LASER_LINE_SPACING, level.c_str());
    if (local_player().flags & PLAYER_FLAG_QUAD_LASERS)
        gr_string(x, NAME_Y + 2 * LASER_LINE_SPACING, txt(TXT_QUAD));
}

void draw_weapon_info(const WeaponBox& box, const BoxLayout& layout) {
    const bool primary = box.kind == WeaponKind::primary;
    const weapon_info& info = primary ? primary_weapon_info(box.weapon) : secondary_weapon_info(box.weapon);
    paint_black(layout.shape.rect);
    gr_bitmapm(layout.picture_x, PICTURE_Y, piggy_resident_bitmap(info.gauge_picture));

    // In the other layouts a list of all weapons takes the place of the name, starting from the
    // ammunition's position.
    if (Gauge_hud_mode != HUD_LAYOUT_NAMES) {
        hud_show_weapons_mode1(box.kind, WeaponListStyle::boxed_column, {layout.ammo_x, AMMO_Y});
        return;
    }
    set_text_color(READOUT_DIM_GREEN);
    print_name(layout.name_x, primary ? Primary_weapon_names_short[box.weapon] : txt(TXT_BOX_MISSILE, box.weapon));
    if (primary && box.weapon == PRIMARY_LASER)
        print_laser_details(layout.name_x);
}

void draw_ammo_info(const WeaponBox& box, const BoxLayout& layout) {
    const player& me = local_player();
    set_text_color(READOUT_RED);
    if (box.kind == WeaponKind::secondary) {
        gr_printf(layout.ammo_x, AMMO_Y, "%03d", me.secondary_ammo[box.weapon]);
        gr_printf(layout.bomb_count.x, layout.bomb_count.y, "PX: %u", me.secondary_ammo[SECONDARY_PROXIMITY]);
    } else if (box.weapon == PRIMARY_VULCAN) {
        gr_printf(layout.ammo_x, AMMO_Y, "%03d", displayed_vulcan_rounds(me.primary_ammo[PRIMARY_VULCAN]));
    }
}

// The scope redirects drawing until the function returns, so the copy made afterwards goes to the
// caller's canvas again.
void compose_box(const WeaponBox& box, const BoxLayout& layout) {
    CanvasScope off_screen(&VR_render_buffer[0]);
    use_small_font();
    draw_weapon_info(box, layout);
    // Darkening comes after the picture and name so that it covers both. The ammunition is left
    // out until the fade is over.
    if (box.state != BoxState::steady)
        darken_rect(layout.shape.rect, f2i(box.brightness));
    else if (Gauge_hud_mode == HUD_LAYOUT_NAMES)
        draw_ammo_info(box, layout);
}

void copy_gauge_box(const BoxShape& shape, const raster_bitmap& source) {
    const auto copy = [&](int x, int y, int w, int h) { gr_bm_bitblt(w, h, x, y, x, y, source, grd_curcanv->bitmap); };
    const auto& [left, top, right, bottom] = shape.rect;
    // Rectangles here include their last pixel, hence the + 1. A plain box is copied in one piece,
    // and the loop below then has no rows to visit.
    if (shape.rows.empty())
        copy(left, top, right - left + 1, bottom - top + 1);
    for (int y = top; const BoxSpan span : shape.rows)
        copy(left + span.first, y++, span.last - span.first + 1, 1);
}

void draw_weapon_box(WeaponBox& box, int selected, const BoxLayout& layout) {
    advance_fade(box, selected);
    compose_box(box, layout);
    copy_gauge_box(layout.shape, VR_render_buffer[0].bitmap);
}

} // namespace

void draw_weapon_boxes() {
    const bool status_bar = Cockpit_mode == COCKPIT_STATUS_BAR;
    draw_weapon_box(primary_box, Primary_weapon, status_bar ? STATUS_BAR_PRIMARY : COCKPIT_PRIMARY);
    draw_weapon_box(secondary_box, Secondary_weapon, status_bar ? STATUS_BAR_SECONDARY : COCKPIT_SECONDARY);
    // Cleared only now, because advance_fade reads it for each box.
    gauge_update_hud_mode = GAUGE_UPDATE_NONE;

    // Resetting the slot during a fade makes the first steady frame count as a change, even if the
    // number is the same as before.
    if (primary_box.state == BoxState::steady)
        note_shown_primary_ammo();
    else
        shown_values().primary_ammo = NOT_SHOWN;
    if (secondary_box.state == BoxState::steady)
        note_shown_secondary_ammo();
    else
        shown_values().secondary_ammo = NOT_SHOWN;
}

void reset_weapon_boxes() { primary_box.weapon = secondary_box.weapon = NOT_SHOWN; }

// Dropping the laser picture makes the next draw take the selected weapon at once, which also cuts
// short a fade in progress.
void update_laser_weapon_info() {
    if (primary_box.weapon == PRIMARY_LASER)
        primary_box.weapon = NOT_SHOWN;
}
