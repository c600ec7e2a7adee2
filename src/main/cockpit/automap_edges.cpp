/*
 * Collects the edges of the mine's segments in a hash table keyed by vertex pair, so that an edge
 * where several sides meet is stored once. A build picks the colours, clears the table, adds the
 * sides of the known segments, then marks the edges that unknown segments touch, and finally tells
 * corners from seams. The order counts: unknown segments mark edges that are already there and add
 * none, and the seam test compares the faces that the first pass recorded. A change of depth limit
 * works on the finished table and needs no new build.
 */
#include "main/cockpit/automap_edges.h"

#include "core/error.h"
#include "main/cockpit/readout.h"
#include "main/game/player_start.h"
#include "main/render/render.h"
#include "main/world/geometry.h"
#include "main/world/reactor.h"
#include "main/world/wall.h"

#include <algorithm>
#include <optional>

namespace {

constexpr uint32_t PLAYER_FLAG_FULL_MAP = 0x40;
constexpr int EDGES_PER_VERTEX = 4;
// Unit normals less than about 26 degrees apart count as one flat wall.
constexpr fix COPLANAR_DOT = 0xE667; // 0.9

struct MapColors {
    int wall, door, blue_door, gold_door, red_door;
    int reactor, robot_maker, fuel_center, start, unvisited;
};

// How the edges of one side are drawn.
struct SideStyle {
    int color;
    uint8_t flags = 0;
    bool grate = false;
};

std::array<automap_edge, MAX_EDGES> Edges;
int Max_edges = 0;
int Num_edges = 0;
MapColors colors;

void look_up_colors() {
    colors = {
        .wall = closest_color({58, 58, 58}),
        .door = closest_color({10, 54, 10}),
        .blue_door = closest_color({0, 0, 62}),
        .gold_door = closest_color({62, 62, 0}),
        .red_door = closest_color({62, 0, 0}),
        .reactor = closest_color({58, 0, 0}),
        .robot_maker = closest_color({58, 0, 62}),
        .fuel_center = closest_color({58, 54, 26}),
        .start = closest_color({62, 0, 62}),
        .unvisited = closest_color({0, 0, 50}),
    };
}

bool has_full_map() { return local_player().flags & PLAYER_FLAG_FULL_MAP; }

std::span<automap_edge> edge_table() { return std::span(Edges).first(Max_edges); }

// The edge between two vertices, or the free slot where it belongs; null when it is not in a table that is full.
automap_edge* automap_find_edge(int16_t a, int16_t b) {
    // Sorting makes 7-3 and 3-7 the same key. With 8 vertices Max_edges is 32, and that key starts
    // at slot 3 * 5 + 7 = 22; if another edge sits there, the search goes on to 23 and wraps from
    // 31 to 0.
    const std::array verts{std::min(a, b), std::max(a, b)};
    int slot = (verts[0] * 5 + verts[1]) % Max_edges;
    for (int probes = 0; probes < Max_edges; ++probes) {
        automap_edge& edge = Edges[slot];
        // A free slot ends the search, which works because no edge is removed between two builds.
        if (edge.num_faces == 0 || edge.verts == verts)
            return &edge;
        if (++slot == Max_edges)
            slot = 0;
    }
    return nullptr;
}

void add_one_edge(int16_t a, int16_t b, int segnum, int sidenum, int color, uint8_t flags) {
    // With fewer edges than slots, the search is bound to find a match or a free slot. Once the
    // table is full nothing is added, not even a further face of an edge it holds.
    if (Num_edges == Max_edges)
        return;
    automap_edge* edge = automap_find_edge(a, b);
    if (!edge)
        Error("Edge list full!");
    if (edge->num_faces == 0) {
        ++Num_edges;
        edge->verts = {std::min(a, b), std::max(a, b)};
        edge->flags = EDGE_USED | EDGE_DEFINING;
    }
    // The first face gives the colour, and a later one replaces it unless it is plain wall. So a
    // door's edge keeps the door's colour whichever side comes first; between two special colours
    // the later wins.
    if (edge->num_faces == 0 || color != colors.wall)
        edge->color = uint8_t(color);
    // A fifth face is not recorded, yet its colour and flags still count.
    if (edge->num_faces < MAX_EDGE_FACES) {
        edge->sides[edge->num_faces] = uint8_t(sidenum);
        edge->segments[edge->num_faces++] = int16_t(segnum);
    }
    edge->flags |= flags;
}

std::optional<int> key_color(const wall* door) {
    if (door && door->keys & KEY_BLUE)
        return colors.blue_door;
    if (door && door->keys & KEY_GOLD)
        return colors.gold_door;
    if (door && door->keys & KEY_RED)
        return colors.red_door;
    return {};
}

SideStyle door_style(const wall& door, int segnum, int sidenum) {
    // A key outranks secrecy, so a hidden door that needs one is shown in the key's colour.
    if (const std::optional<int> color = key_color(&door))
        return {*color, EDGE_NO_FADE};
    if (const wall_clip* clip = clip_of_wall(door); clip && clip->flags & WALL_CLIP_HIDDEN)
        return {colors.wall, EDGE_HIDDEN};
    // The key may be asked for on the other side of the door: this side then takes the colour, but
    // not EDGE_NO_FADE.
    return {key_color(twin_of_side(segnum, sidenum)).value_or(colors.door)};
}

std::optional<SideStyle> wall_style(int segnum, int sidenum) {
    const wall* w = wall_on_side(segnum, sidenum);
    switch (w ? w->type : uint8_t{WALL_TYPE_NORMAL}) {
    case WALL_TYPE_DOOR: return door_style(*w, segnum, sidenum);
    case WALL_TYPE_CLOSED:
        if (side_passability(Segments[segnum], sidenum) & DOORWAY_RENDER_PAST)
            return SideStyle{.color = colors.wall, .grate = true};
        return SideStyle{colors.wall, EDGE_HIDDEN};
    case WALL_TYPE_BLASTABLE: return SideStyle{colors.door};
    default: return {};
    }
}

std::optional<SideStyle> segment_style(const segment& seg, int sidenum) {
    // A special segment answers before its children are looked at, so its open sides are outlined
    // too.
    if (seg.special == SEGMENT_SPECIAL_REACTOR && Control_center_present)
        return SideStyle{colors.reactor};
    if (seg.special == SEGMENT_SPECIAL_ROBOT_MAKER)
        return SideStyle{colors.robot_maker};
    if (seg.special == SEGMENT_SPECIAL_FUEL_CENTER)
        return SideStyle{colors.fuel_center};
    if (seg.children[sidenum] == SEGMENT_NONE)
        return SideStyle{colors.wall};
    return {};
}

// Nothing for an open side.
std::optional<SideStyle> side_style(int segnum, int sidenum) {
    std::optional<SideStyle> style = wall_style(segnum, sidenum);
    if (!style)
        style = segment_style(Segments[segnum], sidenum);
    if (segnum == Player_init[Player_num].segnum) {
        style = style.value_or(SideStyle{});
        style->color = colors.start;
    }
    // Comes last, so that it overrides the other colours, the start's included. The cheat alone
    // does not bring it on.
    if (style && has_full_map() && !Automap_visited[segnum])
        style->color = colors.unvisited;
    return style;
}

void add_segment_edges(int segnum) {
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
        const std::optional<SideStyle> style = side_style(segnum, sidenum);
        if (!style)
            continue;
        const auto corners = get_side_verts(segnum, sidenum);
        const auto add = [&](int from, int to, uint8_t flags) {
            add_one_edge(corners[from], corners[to], segnum, sidenum, style->color, flags);
        };
        for (int corner = 0; corner < CORNERS_PER_SIDE; ++corner)
            add(corner, (corner + 1) % CORNERS_PER_SIDE, style->flags);
        if (style->grate) {
            add(0, 2, EDGE_GRATE);
            add(1, 3, EDGE_GRATE);
        }
    }
}

void add_one_unknown_edge(int16_t a, int16_t b) {
    // The search may return a free slot; num_faces then tells that no known segment has this edge,
    // and the slot stays free.
    if (automap_edge* edge = automap_find_edge(a, b); edge && edge->num_faces > 0)
        edge->flags |= EDGE_FRONTIER;
}

void add_unknown_segment_edges(int segnum) {
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
        if (Segments[segnum].children[sidenum] != SEGMENT_NONE)
            continue;
        const auto corners = get_side_verts(segnum, sidenum);
        for (int corner = 0; corner < CORNERS_PER_SIDE; ++corner)
            add_one_unknown_edge(corners[corner], corners[(corner + 1) % CORNERS_PER_SIDE]);
    }
}

// Compares the faces in pairs, by the first normal of each side. Two faces of the same segment do
// not count, since they meet at a corner of that segment, however blunt.
bool lies_in_flat_wall(const automap_edge& edge) {
    const auto normal = [&](int face) { return Segments[edge.segments[face]].sides[edge.sides[face]].normals[0]; };
    for (int a = 0; a < edge.num_faces; ++a)
        for (int b = a + 1; b < edge.num_faces; ++b)
            if (edge.segments[a] != edge.segments[b] && vm_vec_dotprod(normal(a), normal(b)) > COPLANAR_DOT)
                return true;
    return false;
}

} // namespace

void automap_build_edge_list(bool cheat) {
    look_up_colors();
    Max_edges = std::min(EDGES_PER_VERTEX * Num_vertices, MAX_EDGES);
    Num_edges = 0;
    std::ranges::fill(edge_table(), automap_edge{});

    const auto is_known = [&](int segnum) { return cheat || has_full_map() || Automap_visited[segnum]; };
    for (int segnum = 0; segnum <= Highest_segment_index; ++segnum)
        if (is_known(segnum))
            add_segment_edges(segnum);
    for (int segnum = 0; segnum <= Highest_segment_index; ++segnum)
        if (!is_known(segnum))
            add_unknown_segment_edges(segnum);

    for (automap_edge& edge : edge_table())
        if (lies_in_flat_wall(edge))
            edge.flags &= ~EDGE_DEFINING;
}

std::span<const automap_edge> automap_edges() { return edge_table(); }

bool is_open_end(const automap_edge& edge) {
    return (edge.flags & (EDGE_FRONTIER | EDGE_HIDDEN)) == EDGE_FRONTIER && edge.color == colors.wall;
}

void adjust_segment_limit(int limit) {
    for (automap_edge& edge : edge_table()) {
        // One face within the limit is enough. The flag is cleared as well as set, so the limit
        // can move both ways.
        const bool near = std::ranges::any_of(std::span(edge.segments).first(edge.num_faces),
                                              [&](int segnum) { return Automap_visited[segnum] <= limit; });
        edge.flags = near ? edge.flags & ~EDGE_TOO_DEEP : edge.flags | EDGE_TOO_DEEP;
    }
}
