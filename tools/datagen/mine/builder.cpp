/*
 * Grows a level by appending vertices and segments and linking segments through the child numbers
 * of their sides, in both directions. Whole mines go through add_lattice, which shares vertices
 * between cells, while extend and bridge hang single segments on an existing side through
 * add_segment_behind. Surfaces, walls, triggers and objects come after the segments, because they
 * refer to them by number. Those numbers are positions in the level's vectors, so whatever is
 * added goes to the end and nothing is reordered.
 */
#include "datagen/mine/builder.h"

#include <algorithm>
#include <map>

namespace datagen {
namespace {

// Slots 0 to 3 lie at the cell's low z and slots 4 to 7 at the same x and y one step on.
// SIDE_SLOTS and add_segment_behind rely on this order.
constexpr std::array<GridCell, 8> SLOT_CORNERS{
    {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1}}};
constexpr std::array<GridCell, SIDE_COUNT> SIDE_STEPS{
    {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};

constexpr int PHYSICS_LEVELLING = 0x02;
constexpr double MAX_TAPER = 1.25;  // of opposite edges, before a fitted texture shows a kink
constexpr double MAX_SKEW = 0.35;   // cosine of the angle between a side's two directions
constexpr double MAX_STRETCH = 1.5; // of one direction against the other

GridCell operator+(GridCell a, GridCell b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

int add_vertex(Level& level, Vec3 position) {
    level.vertices.push_back(position);
    return static_cast<int>(level.vertices.size()) - 1;
}

// The side's corners become slots 0 to 3 and `front` slots 4 to 7, so corner i of the one is
// joined by an edge to corner i of the other. The link back from the old side is set after
// push_back, which may move the segments.
int add_segment_behind(Level& level, SideRef from, const std::array<int, 4>& front) {
    const int number = static_cast<int>(level.segments.size());
    Segment segment;
    std::ranges::copy(side_vertices(level, from), segment.verts.begin());
    std::ranges::copy(front, segment.verts.begin() + 4);
    segment.sides[BACK].child = from.segment;
    level.segments.push_back(segment);
    level.side(from).child = number;
    return number;
}

// A zero length gives infinity, or NaN when both are zero. Either fails the "<" tests in
// takes_tiles, so a collapsed side is not fitted.
double ratio(double a, double b) { return std::max(a, b) / std::min(a, b); }

// The mean edges of a side, in the directions in which u and v grow.
Vec3 across(const Quad& q) { return (q[0] - q[3] + q[1] - q[2]) / 2; }
Vec3 down(const Quad& q) { return (q[1] - q[0] + q[2] - q[3]) / 2; }

bool takes_tiles(const Quad& q, double columns, double rows) {
    return ratio(distance(q[0], q[3]), distance(q[1], q[2])) < MAX_TAPER &&
           ratio(distance(q[0], q[1]), distance(q[3], q[2])) < MAX_TAPER &&
           std::abs(dot(normalized(across(q)), normalized(down(q)))) < MAX_SKEW &&
           ratio(length(across(q)) / columns, length(down(q)) / rows) < MAX_STRETCH;
}

double tiles_along(Vec3 edge) {
    // An edge of 13 units is 0.65 tiles and gets half a tile, 16 gets one and 50 gets three. The
    // result is never 0, so takes_tiles can divide by it.
    const double tiles = length(edge) / CUBE_SIZE;
    return tiles < 0.7 ? 0.5 : std::round(tiles);
}

// Close to the eye the texture mapper overflows on a large v, so the rows are counted from the middle.
void fit_tiles(Side& side, double columns, double rows) {
    constexpr std::array<std::array<int, 2>, 4> UNIT{{{1, 0}, {1, 1}, {0, 1}, {0, 0}}};
    for (int i = 0; i < 4; ++i) {
        side.corners[i].u = UNIT[i][0] * columns;
        // The shift is a whole number of tiles, which leaves a repeating texture looking the same:
        // 3 rows run from -1 to 2, and 1 row from 0 to 1.
        side.corners[i].v = UNIT[i][1] * rows - std::floor(rows / 2);
    }
}

// For sides too crooked for whole tiles. Both axes are unit vectors at right angles, so the
// picture is not sheared, and its middle lies on the side's centre: a corner 10 units along u_axis
// gets u = 0.5 + 10 / 20 = 1.
void project_texture(Side& side, const Quad& quad) {
    const Vec3 v_axis = normalized(down(quad));
    const Vec3 u_axis = cross(v_axis, normal_of(quad));
    for (int i = 0; i < 4; ++i) {
        const Vec3 offset = (quad[i] - center_of(quad)) / CUBE_SIZE;
        side.corners[i].u = 0.5 + dot(offset, u_axis);
        side.corners[i].v = 0.5 + dot(offset, v_axis);
    }
}

Object flying_object(ObjectKind type, Control control, double size) {
    Object object;
    object.type = type;
    object.control = control;
    object.movement = Movement::physics;
    object.render = Render::model;
    object.size = size;
    return object;
}

Object sprite_object(ObjectKind type, Render render, int clip, double size) {
    Object object;
    object.type = type;
    object.control = Control::powerup;
    object.render = render;
    object.clip = clip;
    object.size = size;
    return object;
}

} // namespace

Level cubes(const std::vector<GridCell>& cells, double size) {
    Level level;
    // The half puts cell {0, 0, 0} around the origin, from -10 to 10 at size 20. An empty list of
    // cells throws in add_object, which looks up segment 0.
    add_lattice(level, cells, [size](GridCell p) { return Vec3{p.x - 0.5, p.y - 0.5, p.z - 0.5} * size; });
    add_object(level, 0, player_start());
    return level;
}

Level corridor(int length, double size) { return hall(1, 1, length, size); }

Level hall(int width, int height, int depth, double size) {
    std::vector<GridCell> cells;
    // The nesting makes the segment numbers: in a hall 3 wide and 2 high, cell {1, 1, 1} is 1 + 3
    // * (1 + 2 * 1) = 10.
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                cells.push_back({x, y, z});
    return cubes(cells, size);
}

void add_lattice(Level& level, std::span<const GridCell> cells, const std::function<Vec3(GridCell)>& lattice_point) {
    // Both maps live for one call, so cells of separate calls share no vertices and are not open
    // to each other. The numbers are dealt out before any segment is built, as a neighbour may
    // come later in the list. The cells must differ, since the map holds one number for each.
    std::map<GridCell, int> segment_at, vertex_at;
    int number = static_cast<int>(level.segments.size());
    for (GridCell cell : cells)
        segment_at[cell] = number++;

    for (GridCell cell : cells) {
        Segment segment;
        for (int slot = 0; slot < 8; ++slot) {
            const GridCell point = cell + SLOT_CORNERS[slot];
            if (!vertex_at.contains(point))
                vertex_at[point] = add_vertex(level, lattice_point(point));
            segment.verts[slot] = vertex_at[point];
        }
        for (int side = 0; side < SIDE_COUNT; ++side)
            if (const auto neighbour = segment_at.find(cell + SIDE_STEPS[side]); neighbour != segment_at.end())
                segment.sides[side].child = neighbour->second;
        level.segments.push_back(segment);
    }
}

int extend(Level& level, SideRef from, const Quad& front) {
    std::array<int, 4> vertices{};
    for (int i = 0; i < 4; ++i)
        vertices[i] = add_vertex(level, front[i]);
    return add_segment_behind(level, from, vertices);
}

int extend(Level& level, SideRef from, double depth) {
    Quad front = side_quad(level, from);
    // The normal points into the old segment, so the step goes against it.
    const Vec3 step = normal_of(front) * -depth;
    for (Vec3& corner : front)
        corner += step;
    return extend(level, from, front);
}

int bridge(Level& level, SideRef from, SideRef to, int turns) {
    // Seen from behind, the far side's corners go round the other way.
    const auto far = side_vertices(level, to);
    // With no turns the far corners are taken as 3, 2, 1, 0, and with one turn as 2, 1, 0, 3.
    // `turns` must not be negative, because the remainder would be too and the index would pass 3.
    // No vertices are added; the new segment uses those of both sides.
    std::array<int, 4> front{};
    for (int i = 0; i < 4; ++i)
        front[i] = far[3 - (i + turns) % 4];
    const int segment = add_segment_behind(level, from, front);
    level.side({segment, FRONT}).child = to.segment;
    level.side(to).child = segment;
    return segment;
}

void paint(Level& level, SideRef at, int texture) {
    Side& side = level.side(at);
    side.texture = texture;
    const Quad quad = side_quad(level, at);
    const double columns = tiles_along(across(quad)), rows = tiles_along(down(quad));
    if (takes_tiles(quad, columns, rows))
        fit_tiles(side, columns, rows);
    else
        project_texture(side, quad);
}

bool takes_one_tile(const Quad& quad) { return takes_tiles(quad, 1, 1); }

void fit_one_tile(Level& level, SideRef at) { fit_tiles(level.side(at), 1, 1); }

Wall door(int clip, Key key) { return {.type = WallKind::door, .flags = Wall::AUTO_CLOSE, .clip = clip, .key = key}; }

Wall locked_door(int clip) { return {.type = WallKind::door, .flags = Wall::LOCKED, .clip = clip}; }

Wall blastable_wall(int clip, double hit_points) {
    return {.type = WallKind::blastable, .clip = clip, .hit_points = hit_points};
}

int add_wall(Level& level, SideRef at, Wall wall, int texture) {
    const int first = static_cast<int>(level.walls.size());
    // The facing side is found before anything changes, so a side with nothing behind it fails
    // with the level untouched. With 6 walls present, the pair becomes 6 and 7.
    for (SideRef place : {at, facing_side(level, at)}) {
        level.side(place).wall = static_cast<int>(level.walls.size());
        level.side(place).texture = texture;
        fit_one_tile(level, place);
        wall.place = place;
        level.walls.push_back(wall);
    }
    return first;
}

int add_trigger(Level& level, SideRef at, Trigger trigger) {
    if (level.side(at).wall == NONE)
        add_wall(level, at, {.type = WallKind::open});
    const int number = static_cast<int>(level.triggers.size());
    // The twin gets no trigger, which is why passing the other way does not fire it.
    level.walls[level.side(at).wall].trigger = number;
    trigger.flags |= Trigger::ON;
    level.triggers.push_back(std::move(trigger));
    return number;
}

void add_robot_maker(Level& level, int segment, std::vector<int> robots) {
    level.segments.at(segment).special = Special::robot_maker;
    level.makers.push_back({segment, std::move(robots)});
}

Object player_start() { return flying_object(ObjectKind::player, Control::none, 4.5); }

Object coop_start() { return flying_object(ObjectKind::coop_start, Control::none, 4.5); }

Object robot(int id, Behavior behavior) {
    Object object = flying_object(ObjectKind::robot, Control::ai, 4);
    object.id = id;
    object.behavior = behavior;
    object.physics_flags = PHYSICS_LEVELLING;
    return object;
}

Object powerup(int id, int clip) {
    Object object = sprite_object(ObjectKind::powerup, Render::powerup, clip, 3);
    object.id = id;
    return object;
}

Object hostage(int clip) { return sprite_object(ObjectKind::hostage, Render::hostage, clip, 4.5); }

Object reactor() {
    // Not made by flying_object, as that would give it physics movement.
    Object object;
    object.type = ObjectKind::reactor;
    object.control = Control::reactor;
    object.render = Render::model;
    object.size = 6;
    return object;
}

int add_object(Level& level, int segment, Object object, Vec3 offset) {
    object.segment = segment;
    // segment_center checks the segment number and throws on a bad one, before the object is added
    // or the segment marked.
    object.position = segment_center(level, segment) + offset;
    if (object.type == ObjectKind::reactor)
        level.segments[segment].special = Special::reactor;
    level.objects.push_back(object);
    return static_cast<int>(level.objects.size()) - 1;
}

} // namespace datagen
