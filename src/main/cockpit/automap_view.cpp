/*
 * Draws the map's lines in two passes: edges on the far walls go out dimmed as they are met, while
 * the others wait in DrawingListBright, to be sorted by depth and drawn on top. Ships, hostages
 * and keys follow, so they lie over the lines, and the level's name is printed after the 3D frame
 * has been closed. rotate_list leaves the turned end points of an edge in Segment_points, where
 * draw_edge finds them again, so the view must stay as it is until the last edge is drawn.
 */
#include "main/cockpit/automap_view.h"

#include "graphics2d/draw.h"
#include "graphics2d/font.h"
#include "graphics3d/draw.h"
#include "graphics3d/view.h"
#include "main/cockpit/automap_edges.h"
#include "main/cockpit/player_colors.h"
#include "main/cockpit/readout.h"
#include "main/data/level.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/sequence.h"
#include "main/multi/ships.h"
#include "main/render/render.h"
#include "main/render/vertex_cache.h"
#include "main/weapons/powerup.h"
#include "main/world/object.h"
#include "main/world/segment.h"
#include "net/protocol/records.h"

#include <algorithm>

namespace {

constexpr fix Automap_zoom = 0.5625_fx;
constexpr fix Automap_farthest_dist = 1000_fx;
constexpr int DIM_LEVEL = 8;
constexpr int KEY_MAGNIFICATION = 4;
constexpr Pixel LEVEL_NAME{5, 5};

constexpr Rgb Hostage_color{0, 62, 0};
constexpr Rgb KEY_COLORS[] = {{10, 10, 126}, {126, 10, 10}, {126, 126, 20}}; // in the order of their powerup ids

enum Facing { FACES_TOWARD = 1, FACES_AWAY = 2, FACES_BOTH = FACES_TOWARD | FACES_AWAY };

struct BrightEdge {
    fix depth;
    const automap_edge* edge;
};
// Has room for the whole edge table, so draw_all_edges needs no bounds check. The pointers lead
// into that table and are meant for the current frame.
std::array<BrightEdge, MAX_EDGES> DrawingListBright;

int facing_of(const automap_edge& edge) {
    int facing = 0;
    for (int face = 0; face < edge.num_faces && facing != FACES_BOTH; ++face) {
        const vms_vector& normal = Segments[edge.segments[face]].sides[edge.sides[face]].normals[0];
        // One end of the edge will do, as it lies in the plane of each face.
        facing |= g3_check_normal_facing(Vertices[edge.verts[0]], normal) ? FACES_TOWARD : FACES_AWAY;
    }
    return facing;
}

void draw_edge(const automap_edge& edge, int faded_color) {
    gr_setcolor(edge.flags & EDGE_NO_FADE ? edge.color : faded_color);
    g3_draw_line(Segment_points[edge.verts[0]], Segment_points[edge.verts[1]]);
}

void draw_bright_edges(std::span<BrightEdge> edges, fix nearest) {
    std::ranges::sort(edges, std::greater{}, &BrightEdge::depth);
    for (const auto& [depth, edge] : edges) {
        // Fading is measured from the nearest edge and not from the eye, so a map seen from afar
        // is not dark: with the nearest at 300, an edge at 800 fades by 500 of the 1000 units, and
        // one at 1300 is left out. Depth is taken at one end and nearest at the other, so the
        // difference can fall below zero.
        const fix distance = std::max(depth - nearest, 0);
        if (distance < Automap_farthest_dist)
            draw_edge(*edge, faded_by_distance(edge->color, distance, Automap_farthest_dist));
    }
}

// Normals point into the mine, so faces that turn towards the viewer are the far walls: their edges are dimmed.
void draw_all_edges() {
    size_t bright = 0;
    fix nearest = FIX_MAX;
    for (const automap_edge& edge : automap_edges()) {
        if (edge.num_faces == 0 || edge.flags & EDGE_TOO_DEEP || is_open_end(edge))
            continue;
        const clip_summary codes = rotate_list(edge.verts);
        // Taken before the clipping test, so edges out of view count too.
        nearest = std::min(nearest, Segment_points[edge.verts[1]].z);
        if (codes.all)
            continue;

        const int facing = facing_of(edge);
        // Faces turned both ways make the edge part of the outline, which is drawn even where it
        // is a seam.
        if (facing != FACES_BOTH && !(edge.flags & (EDGE_DEFINING | EDGE_GRATE)))
            continue;
        if (facing == FACES_TOWARD)
            draw_edge(edge, gr_fade_row(DIM_LEVEL)[edge.color]);
        else
            DrawingListBright[bright++] = {Segment_points[edge.verts[0]].z, &edge};
    }
    draw_bright_edges(std::span(DrawingListBright).first(bright), nearest);
}

g3_point rotated(const vms_vector& position) {
    g3_point point;
    g3_rotate_point(point, position);
    return point;
}

void draw_sphere(const vms_vector& center, fix radius) {
    g3_point point = rotated(center);
    g3_draw_sphere(point, radius);
}

void draw_line(const vms_vector& from, const vms_vector& to) {
    g3_point start = rotated(from);
    g3_point end = rotated(to);
    g3_draw_line(start, end);
}

// A ball with an arrow for the nose and a line for the way up.
void draw_player(int player_num) {
    const object& ship = Objects[Players[player_num].object_num];
    // For a ship of size 4 the nose is 12 ahead of the centre, and the barbs run back from it to 8
    // ahead and 4 to either side.
    const vms_vector nose = ship.pos + ship.orient.forward * (ship.size * 3);
    const vms_vector neck = ship.pos + ship.orient.forward * (ship.size * 2);
    gr_setcolor(worn_color(player_num));
    draw_sphere(ship.pos, ship.size);
    draw_line(ship.pos, nose);
    draw_line(nose, neck + ship.orient.right * ship.size);
    draw_line(nose, neck - ship.orient.right * ship.size);
    draw_line(ship.pos, ship.pos + ship.orient.up * (ship.size * 2));
}

bool shows_on_map(int player_num) {
    if (Objects[Players[player_num].object_num].type != OBJECT_TYPE_PLAYER)
        return false;
    return is_cooperative() || Netgame.game_flags & NETGAME_FLAG_SHOW_MAP ||
           (is_team_game() && get_team(player_num) == get_team(Player_num));
}

void draw_players() {
    draw_player(Player_num);
    for (int player_num = 0; player_num < N_players; ++player_num)
        if (player_num != Player_num && shows_on_map(player_num))
            draw_player(player_num);
}

void draw_hostages_and_keys() {
    // Hostages show wherever they are, but a key shows once its segment has been visited, and
    // enlarged.
    for (const object& obj : std::span(Objects).first(Highest_object_index + 1)) {
        if (obj.type == OBJECT_TYPE_HOSTAGE) {
            gr_setcolor(closest_color(Hostage_color));
            draw_sphere(obj.pos, obj.size);
        } else if (obj.type == OBJECT_TYPE_POWERUP && is_key_powerup(obj.id) && Automap_visited[obj.segnum]) {
            gr_setcolor(closest_color(KEY_COLORS[obj.id - POWERUP_BLUE_KEY]));
            draw_sphere(obj.pos, obj.size * KEY_MAGNIFICATION);
        }
    }
}

void print_level_name() {
    use_small_font();
    set_text_color(READOUT_GREEN);
    if (Current_level_num > 0)
        gr_printf(LEVEL_NAME.x, LEVEL_NAME.y, "%s %i: %s", txt(TXT_LEVEL), Current_level_num, Current_level_name);
    else
        gr_string(LEVEL_NAME.x, LEVEL_NAME.y, Current_level_name);
}

} // namespace

void draw_automap(const vms_vector& eye, const vms_matrix& orientation) {
    gr_clear_canvas(closest_color(READOUT_BLACK));
    g3_start_frame();
    render_start_frame();
    g3_set_view_matrix(eye, orientation, Automap_zoom);
    draw_all_edges();
    draw_players();
    draw_hostages_and_keys();
    g3_end_frame();
    print_level_name();
}
