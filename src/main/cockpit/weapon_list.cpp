/*
 * Lists the weapons of one kind as short coloured texts, in a row or a column. Each weapon becomes
 * an Entry with its text and colour, and the loop places the entries from the last weapon to the
 * first, moving the position before it draws.
 */
#include "main/cockpit/weapon_list.h"

#include "graphics2d/font.h"

namespace {

constexpr Rgb AVAILABLE_COLOR{0, 30, 0};
constexpr Rgb EMPTY_COLOR{0, 12, 0};
constexpr Rgb NOT_OWNED_COLOR{6, 6, 6};

struct Entry {
    TextLine text;
    Rgb color;
};

TextLine primary_text(const player& me, int weapon) {
    switch (weapon) {
    // Laser levels count from 0, so level 0 reads "L1", or "Q1" with quad lasers.
    case PRIMARY_LASER: return format_line("%c%i", me.flags & PLAYER_FLAG_QUAD_LASERS ? 'Q' : 'L', me.laser_level + 1);
    case PRIMARY_VULCAN: return format_line("V%i", displayed_vulcan_rounds(me.primary_ammo[PRIMARY_VULCAN]));
    case PRIMARY_SPREADFIRE: return {"S"};
    case PRIMARY_PLASMA: return {"P"};
    default: return {"F"};
    }
}

Entry primary_entry(const player& me, int weapon) {
    const bool owned = me.primary_owned & 1 << weapon;
    // Being selected outranks the other states: a selected weapon is red even when it is not
    // owned.
    return {primary_text(me, weapon), weapon == Primary_weapon ? READOUT_RED
                                      : owned                  ? AVAILABLE_COLOR
                                                               : NOT_OWNED_COLOR};
}

Entry secondary_entry(const player& me, int weapon) {
    const int ammo = me.secondary_ammo[weapon];
    return {format_line("%i", ammo), weapon == Secondary_weapon ? READOUT_RED : ammo ? AVAILABLE_COLOR : EMPTY_COLOR};
}

} // namespace

void hud_show_weapons_mode1(WeaponKind kind, WeaponListStyle style, Pixel at) {
    const bool primary = kind == WeaponKind::primary;
    const bool boxed = style == WeaponListStyle::boxed_column;
    if (style != WeaponListStyle::row)
        at.y += 4 * font_height();
    if (boxed && primary)
        at.x -= 3;

    // The bound serves both kinds, so it presumes as many secondary weapons as primary ones.
    for (int weapon = MAX_PRIMARY_WEAPONS - 1; weapon >= 0; --weapon) {
        const Entry entry = primary ? primary_entry(local_player(), weapon) : secondary_entry(local_player(), weapon);
        if (style == WeaponListStyle::row)
            at.x -= text_width(entry.text.c_str()) + 3;
        else
            at.y -= font_height() + 2;
        if (boxed && !primary)
            paint_black({at.x - 2, at.y - 4, at.x + 8, at.y + 4});
        set_text_color(entry.color);
        gr_string(at.x, at.y, entry.text.c_str());
    }
    // The text colour outlasts this call, so later text starts out green.
    set_text_color(READOUT_GREEN);
}
