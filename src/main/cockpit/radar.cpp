/*
 * Draws the scope on the screen and a dot for each object that blip_color() gives a colour.
 * radar_plot_object() turns an object's position into view coordinates, takes the angle from the
 * view axis as the distance from the centre, and takes the direction from the sideways and upward
 * parts. The view of the 3D window must therefore still be set up when radar_render_frame() runs.
 */
#include "main/cockpit/radar.h"

#include "graphics2d/draw.h"
#include "graphics2d/screen.h"
#include "graphics3d/view.h"
#include "main/cockpit/player_colors.h"
#include "main/cockpit/readout.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/world/object.h"

#include <algorithm>
#include <optional>

bool show_radar = false;

namespace {

constexpr fix Radar_farthest_dist = 300_fx;
constexpr fix ON_AXIS = 100; // closer than this to the view axis, an object has no direction on the scope

constexpr Rgb ROBOT_COLOR{62, 0, 0};
constexpr Rgb HOSTAGE_COLOR{0, 62, 0};
constexpr Rgb POWERUP_COLOR{0, 0, 62};
constexpr Rgb REACTOR_COLOR{62, 62, 62};

// The square that the scope takes up.
struct Scope {
    int x, y, side;
};

std::optional<Scope> place_scope() {
    // The window has no size until a mode that can resize it has been used.
    const int width = Game_window_w > 0 ? Game_window_w : grd_curscreen->width;
    const int x = (grd_curscreen->width - width) / 2;
    // A window 640 wide gets a scope of 106 pixels.
    const int side = width / 6;
    switch (Cockpit_mode) {
    case COCKPIT_FULL: return Scope{x, grd_curscreen->height * 2 / 5, side};
    case COCKPIT_STATUS_BAR: return Scope{x, (max_window_h - Game_window_h) / 2, side};
    case COCKPIT_FULL_SCREEN: return Scope{x, (grd_curscreen->height - Game_window_h) / 2, side};
    // Other cockpit modes have no scope, and radar_render_frame() then draws nothing.
    default: return {};
    }
}

void draw_scope(const Scope& scope) {
    const auto [x, y, side] = scope;
    const int center_x = x + side / 2;
    const int center_y = y + side / 2;
    gr_setcolor(closest_color(READOUT_GREEN));
    gr_circle(i2f(center_x), i2f(center_y), i2f(side / 2));
    // The inner ring marks 45 degrees off the view axis, a quarter of the way to the rim.
    gr_circle(i2f(center_x), i2f(center_y), i2f(side / 8));
    gr_pixel(center_x, center_y);
    gr_scanline(x + side / 10, x + side / 5, center_y);
    gr_scanline(x + side - side / 5, x + side - side / 10, center_y);
}

std::optional<int> blip_color(const object& obj) {
    switch (obj.type) {
    case OBJECT_TYPE_ROBOT: return closest_color(ROBOT_COLOR);
    case OBJECT_TYPE_HOSTAGE: return closest_color(HOSTAGE_COLOR);
    case OBJECT_TYPE_REACTOR: return closest_color(REACTOR_COLOR);
    case OBJECT_TYPE_POWERUP:
        if (!is_multiplayer())
            return closest_color(POWERUP_COLOR);
        break;
    case OBJECT_TYPE_PLAYER:
        // The local ship is left out, and the id is checked because it is used as a player number
        // to find the colour.
        if (object_number(obj) != local_player().object_num && obj.id < MAX_PLAYERS)
            return worn_color(obj.id);
        break;
    }
    return {};
}

void radar_plot_object(const Scope& scope, const object& obj, int color) {
    g3_point seen;
    g3_rotate_point(seen, obj.pos);
    const fix distance = vm_vec_mag_quick(seen);
    if (distance < 0 || distance >= Radar_farthest_dist)
        return;
    // Squared in 64 bits, since the square of a fixed-point distance within the radar's range can
    // be far too big for 32.
    const auto off_axis = static_cast<fix>(quad_sqrt(quad{seen.x} * seen.x + quad{seen.y} * seen.y));
    // Also keeps zero out of the divisions below: off_axis is a divisor, and an object at the
    // viewer's own position would have a distance of 0.
    if (off_axis < ON_AXIS)
        return;

    // Half a turn, straight behind, is half the scope's side.
    const auto angle = static_cast<uint16_t>(fix_acos(fixdiv(seen.z, distance)));
    // An angle of half a turn is 0x8000, which read as a fixed-point number is one half, so the
    // product is already a radius in pixels. On a scope of side 100, an object directly to the
    // right has the angle 0x4000 and lies 25 pixels from the centre. The unsigned cast above keeps
    // 0x8000 from turning negative.
    const fix radius = angle * scope.side;
    const auto place = [&](int edge, fix component) {
        const fix center = i2f(edge) + i2f(scope.side) / 2;
        // Rounding could put a dot at the rim one pixel outside the square, so it is held within
        // it.
        return std::clamp(f2i(center + fixmuldiv(radius, component, off_axis)), edge, edge + scope.side - 1);
    };
    gr_setcolor(faded_by_distance(color, distance, Radar_farthest_dist));
    // y is negated because it grows upwards in the view but downwards on the screen.
    gr_pixel(place(scope.x, seen.x), place(scope.y, -seen.y));
}

} // namespace

void radar_render_frame() {
    const std::optional<Scope> scope = place_scope();
    if (!scope)
        return;
    // The scope is placed in screen coordinates, so the canvas of the 3D window must not be
    // current.
    gr_set_current_canvas(nullptr);
    draw_scope(*scope);
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum)
        if (const std::optional<int> color = blip_color(Objects[objnum]))
            radar_plot_object(*scope, Objects[objnum], *color);
}
