// Builds mines piece by piece:
//
//     Level level = corridor(4);
//     add_wall(level, {1, FRONT}, door(clip, Key::blue));
//     add_object(level, 3, robot(0));
#pragma once

#include "datagen/mine/geometry.h"

#include <functional>
#include <span>

namespace datagen {

constexpr double CUBE_SIZE = 20; // also the width of a texture on a wall

struct GridCell {
    int x = 0, y = 0, z = 0;

    friend constexpr auto operator<=>(const GridCell&, const GridCell&) = default;
};

// ---- Whole mines. Each has the player's start, object 0, in the middle of segment 0, looking along +z.

// Segment i is the cube around cells[i] * size; cubes that touch face to face are open to each other.
Level cubes(const std::vector<GridCell>& cells, double size = CUBE_SIZE);
// Cubes in a row along +z, the first around the origin. Segment i has the vertices 4i to 4i + 7.
Level corridor(int length, double size = CUBE_SIZE);
// A block of cubes; segment x + width * (y + height * z) is cell {x, y, z}.
Level hall(int width, int height, int depth, double size = CUBE_SIZE);

// ---- Segments

// One unturned segment for each cell, in order. A cell has the coordinates of its lowest lattice point.
void add_lattice(Level& level, std::span<const GridCell> cells, const std::function<Vec3(GridCell)>& lattice_point);

// A new segment behind a solid side, entered through its BACK. `front` continues the side's corners in their order.
int extend(Level& level, SideRef from, const Quad& front);
int extend(Level& level, SideRef from, double depth = CUBE_SIZE);

// A new segment between two solid sides that face each other, twisted by `turns` corners.
int bridge(Level& level, SideRef from, SideRef to, int turns = 0);

// ---- Surfaces

// Lays the texture on at its natural size, in whole tiles where that does not stretch it much.
void paint(Level& level, SideRef at, int texture);
// Whether a single tile looks right on the side, as a lamp or a door needs.
bool takes_one_tile(const Quad& quad);
void fit_one_tile(Level& level, SideRef at);

// ---- Walls and triggers

Wall door(int clip, Key key = Key::none); // closes by itself
Wall locked_door(int clip);               // stays open once a trigger or the reactor has opened it
Wall blastable_wall(int clip, double hit_points = 100);

// Puts the wall on an open side and its twin on the side that faces it. Returns the first; the twin is the next.
int add_wall(Level& level, SideRef at, Wall wall, int texture = 0);

// Fires when the ship leaves through this side, which gets an invisible wall if it has none. Returns its number.
int add_trigger(Level& level, SideRef at, Trigger trigger);

void add_robot_maker(Level& level, int segment, std::vector<int> robots);

// ---- Objects

Object player_start();
Object coop_start();
Object robot(int id, Behavior behavior = Behavior::normal);
Object powerup(int id, int clip = 0);
Object hostage(int clip = 0);
Object reactor();

// Places the object at `offset` from the segment's centre and returns its number. A reactor makes its segment special.
int add_object(Level& level, int segment, Object object, Vec3 offset = {});

} // namespace datagen
