/*
 * Turns a kind of room into segments in two stages. A function for each kind rolls a Shape: a box
 * of cells, some of them rock, and the amounts by which the box is bent. add_room then collects
 * the open cells and hands them to add_lattice with a function that places each lattice point
 * through lattice_point. The bending works on coordinates from -1 to 1, so the same amounts suit
 * rooms of any size.
 */
#include "datagen/mine/rooms.h"

#include "datagen/mine/builder.h"

#include <numeric>

namespace datagen {
namespace {

using Sizes = std::vector<double>;

constexpr double BAY = 25;    // an ordinary cell
constexpr double PILLAR = 12; // the thickness of a pillar or bridge

// The defaults leave a plain box, so each kind states only what sets it apart. Designated
// initialisers must follow the order of these fields.
struct Shape {
    Sizes widths, heights, depths; // of the cells along x, y and z
    std::function<bool(GridCell)> is_rock = [](GridCell) { return false; };
    double round_plan = 0; // 1 makes the floor plan a circle
    double vault = 0;      // 1 makes the upper half of the cross-section a half circle
    double keel = 0;       // likewise the lower half
    double dome = 0;       // how far the middle of the ceiling rises
    double bowl = 0;       // and that of the floor sinks
    double taper = 0;      // by what share the top is narrower than the middle
    double twist = 0;      // of the top against the middle, in radians
    double slope = 0;      // rise per unit along z
    double roughness = 0;  // how far a vertex may stray
};

// The round brackets matter: repeated(2, 24) gives {24, 24}, while braces would ask for a list of
// the two numbers themselves.
Sizes repeated(int count, double size) { return Sizes(count, size); }

// Bays with a pillar's thickness between them.
Sizes colonnade(int pillars) {
    // Two pillars give {25, 12, 25, 12, 25}. The thin cells always have odd indices, which is what
    // the is_rock tests for odd x and z rely on.
    Sizes sizes{BAY};
    for (int i = 0; i < pillars; ++i)
        sizes.insert(sizes.end(), {PILLAR, BAY});
    return sizes;
}

Shape dock() { return {.widths = repeated(2, 24), .heights = {25}, .depths = repeated(3, 24), .vault = 0.35}; }

Shape chamber(double grandeur, Dice& dice) {
    // Braced initialisers are evaluated from left to right, so the dice are rolled in the order
    // written.
    Shape shape{.widths = repeated(2 + dice.chance(grandeur), BAY),
                .heights = repeated(1 + dice.chance(grandeur), 24),
                .depths = repeated(2 + dice.chance(0.4 + grandeur), BAY)};
    if (dice.chance(0.5)) {
        // With a single row, the ceiling's edges take the whole vault: 0.8 would pull them in to
        // 0.77 of the half width, 0.35 only to 0.91.
        shape.vault = shape.heights.size() > 1 ? 0.8 : 0.35;
    } else {
        shape.round_plan = 0.6;
        shape.dome = 8;
    }
    return shape;
}

Shape pillar_hall(double grandeur, Dice& dice) {
    // A hall grows either wider or taller, never both.
    const bool wide = dice.chance(grandeur * 0.6);
    const bool tall = !wide && dice.chance(grandeur);
    return {.widths = colonnade(1 + wide),
            .heights = tall ? Sizes{23, 23} : Sizes{27},
            .depths = colonnade(2 + dice.chance(grandeur * 0.5)),
            .is_rock = [](GridCell c) { return c.x % 2 == 1 && c.z % 2 == 1; },
            .vault = tall ? 0.6 : 0.2};
}

// The middle cell is rock on every floor, which leaves a ring of eight cells around a column.
Shape rotunda(double grandeur, Dice& dice) {
    return {.widths = {32, 26, 32},
            .heights = repeated(1 + dice.hits({grandeur, grandeur * 0.5}), 24),
            .depths = {32, 26, 32},
            .is_rock = [](GridCell c) { return c.x == 1 && c.z == 1; },
            .round_plan = 0.85,
            .taper = 0.06};
}

Shape crossing(double grandeur, Dice& dice) {
    const int arm = 1 + dice.chance(grandeur);
    const int middle_floor = dice.chance(0.3 + grandeur);
    const Sizes plan = repeated(2 * arm + 1, 26);
    // A cell is rock when it is off the middle in more than one direction, so only the arms along
    // the axes remain: five cells for a 3 x 1 x 3 plan, seven for 3 x 3 x 3. The lambda captures
    // by value because it outlives this function.
    return {.widths = plan, .heights = repeated(2 * middle_floor + 1, 24), .depths = plan, .is_rock = [=](GridCell c) {
                return (c.x != arm) + (c.y != middle_floor) + (c.z != arm) > 1;
            }};
}

Shape gallery(double grandeur, Dice& dice) {
    return {.widths = repeated(2, 26),
            .heights = repeated(2, 24),
            .depths = repeated(3 + dice.hits({grandeur, grandeur, grandeur}), 24),
            .vault = 0.8,
            .keel = 0.8,
            .slope = dice.spread(0.3)};
}

// The twist runs from minus to plus its value between bottom and top, so scaling it by the floors
// turns each floor by the same 0.14: with three floors, from -0.21 to 0.21.
Shape shaft(double grandeur, Dice& dice) {
    const int floors = 3 + dice.hits({grandeur, grandeur, grandeur});
    return {.widths = repeated(2, 28),
            .heights = repeated(floors, BAY),
            .depths = repeated(2, 28),
            .round_plan = 0.9,
            .dome = 6,
            .twist = dice.pick(std::array{-0.07, 0.07}) * floors,
            .roughness = 0.8};
}

Shape cavern(double grandeur, Dice& dice) {
    const int width = 3 + dice.chance(grandeur * 0.7), depth = 3 + dice.hits({grandeur, grandeur * 0.5});
    const int height = 2 + dice.chance(grandeur * 0.4);
    // A ledge in one corner and, in a large cave, a column of rock.
    const GridCell ledge{dice.between(0, 1) * (width - 1), 0, dice.between(0, 1) * (depth - 1)};
    // Both sides need four cells, or else the cell at 2, 2 would lie against a wall instead of
    // having open cells around it.
    const bool column = width > 3 && depth > 3;
    return {.widths = repeated(width, 29),
            .heights = repeated(height, 26),
            .depths = repeated(depth, 29),
            .is_rock = [=](GridCell c) { return c == ledge || (column && c.x == 2 && c.z == 2); },
            .round_plan = 0.65,
            .vault = 0.45,
            .keel = 0.3,
            .dome = 7,
            .bowl = 5,
            .slope = dice.spread(0.15),
            .roughness = 2.6};
}

// The rock of the bridge fills the middle row along x only. The cells before and behind it stay
// open and join the pit below to the space above.
Shape lava_pit(double grandeur, Dice& dice) {
    if (!dice.chance(grandeur))
        return {.widths = repeated(3, 26),
                .heights = {18, 26},
                .depths = repeated(3, 26),
                .round_plan = 0.6,
                .keel = 0.3,
                .dome = 8};
    // A bridge of rock spans the pit.
    return {.widths = repeated(3, 27),
            .heights = {22, PILLAR, 26},
            .depths = {28, 18, 28},
            .is_rock = [](GridCell c) { return c.y == 1 && c.z == 1; },
            .round_plan = 0.3,
            .vault = 0.3,
            .dome = 8};
}

Shape reactor_hall(double grandeur, Dice& dice) {
    Shape shape{.widths = {30, 32, 30}, .heights = {28}, .depths = {30, 32, 30}, .round_plan = 0.6, .dome = 16};
    if (dice.chance(grandeur * 2)) {
        shape.heights = {28, 24};
        shape.taper = 0.12;
    }
    // Must follow the roll above: it keeps the heights chosen there but replaces the plan and
    // clears the taper, so that the four pillars stand upright.
    if (dice.chance(grandeur * 0.7)) {
        shape.widths = shape.depths = {BAY, PILLAR, 32, PILLAR, BAY};
        shape.is_rock = [](GridCell c) { return c.x % 2 == 1 && c.z % 2 == 1; };
        shape.round_plan = 0.15;
        shape.taper = 0;
    }
    return shape;
}

Shape arena() {
    const Sizes plan{30, 36, 36, 36, 30};
    return {.widths = plan,
            .heights = {30, 34},
            .depths = plan,
            .is_rock = [](GridCell c) { return c.x % 2 == 1 && c.z % 2 == 1 && c.x == c.z; }, // two columns for cover
            .round_plan = 0.5,
            .dome = 14};
}

Shape shape_of(RoomKind kind, double grandeur, Dice& dice) {
    switch (kind) {
    case RoomKind::dock: return dock();
    case RoomKind::chamber: return chamber(grandeur, dice);
    case RoomKind::pillar_hall: return pillar_hall(grandeur, dice);
    case RoomKind::rotunda: return rotunda(grandeur, dice);
    case RoomKind::crossing: return crossing(grandeur, dice);
    case RoomKind::gallery: return gallery(grandeur, dice);
    case RoomKind::shaft: return shaft(grandeur, dice);
    case RoomKind::cavern: return cavern(grandeur, dice);
    case RoomKind::lava_pit: return lava_pit(grandeur, dice);
    case RoomKind::reactor_hall: return reactor_hall(grandeur, dice);
    case RoomKind::arena: break;
    }
    // Outside the switch, so that the function returns a shape on every path.
    return arena();
}

double half_extent(const Sizes& sizes) { return std::accumulate(sizes.begin(), sizes.end(), 0.0) / 2; }

// From -1 at the first lattice plane to 1 at the last.
double unit_coordinate(const Sizes& sizes, int plane) {
    // There is one plane more than there are cells. For {32, 26, 32} the half extent is 45, and
    // plane 1 lies at 32 / 45 - 1, about -0.29.
    return std::accumulate(sizes.begin(), sizes.begin() + plane, 0.0) / half_extent(sizes) - 1;
}

// Pulls the corners of the square [-1, 1] x [-1, 1] in towards the unit circle.
void round_off(double& a, double& b, double amount) {
    // The second line needs a as it was. With an amount of 1 the corner (1, 1) moves to (0.71,
    // 0.71), while (1, 0) stays where it is.
    const double old_a = a;
    a *= std::sqrt(1 - amount * b * b / 2);
    b *= std::sqrt(1 - amount * old_a * old_a / 2);
}

Vec3 lattice_point(const Shape& shape, GridCell at) {
    double x = unit_coordinate(shape.widths, at.x), y = unit_coordinate(shape.heights, at.y),
           z = unit_coordinate(shape.depths, at.z);
    // The rounding below changes y, but the later steps need the unrounded height.
    const double height = y;
    // Zero at the walls, so ceiling and floor still meet them, and full in the middle. Below the
    // middle the height is negative, which turns the bowl into a drop: in the cavern the ceiling
    // can rise by 7 and the floor sink by 5.
    const double bulge = (1 - x * x) * (1 - z * z) * height * (height > 0 ? shape.dome : shape.bowl);
    round_off(x, y, height > 0 ? shape.vault : shape.keel);
    round_off(x, z, shape.round_plan);

    // The height is negative in the lower half, so the bottom widens by the share that the top
    // narrows: 0.94 and 1.06 for a taper of 0.06.
    const double spread = 1 - shape.taper * height;
    Vec3 point{x * half_extent(shape.widths) * spread, y * half_extent(shape.heights) + bulge,
               z * half_extent(shape.depths) * spread};
    // Measured from the room's middle, so one end rises as much as the other sinks. It must come
    // before the twist, which changes z.
    point.y += point.z * shape.slope;
    return turned(point, WORLD_UP, shape.twist * height);
}

} // namespace

void add_room(Level& level, RoomKind kind, double grandeur, Dice& dice) {
    const Shape shape = shape_of(kind, grandeur, dice);
    std::vector<GridCell> cells;
    for (int y = 0; y < std::ssize(shape.heights); ++y)
        for (int z = 0; z < std::ssize(shape.depths); ++z)
            for (int x = 0; x < std::ssize(shape.widths); ++x)
                if (!shape.is_rock({x, y, z}))
                    cells.push_back({x, y, z});

    add_lattice(level, cells, [&](GridCell at) {
        // The dice are rolled even when the roughness is 0. In a rough room, two calls for the
        // same point give different places, so each point should be asked for once.
        return lattice_point(shape, at) + Vec3{dice.spread(1), dice.spread(1), dice.spread(1)} * shape.roughness;
    });
}

} // namespace datagen
