// A level while it is being furnished, and the steps that furnish it.
#pragma once

#include "datagen/mine/builder.h"
#include "datagen/mine/lighting.h"
#include "datagen/starter/mines/plan.h"

#include <set>

namespace datagen::starter {

struct Surfaces {
    int wall, floor, ceiling;
};

struct Site : Layout {
    const LevelPlan& plan;
    Dice& dice;
    std::vector<Lamp> lamps{};
    std::set<int> occupied{};  // segments that hold an object
    std::vector<int> caches{}; // hidden or guarded segments, which are to hold the best finds

    const Room& last_room() const { return rooms.back(); }
    // Neither the start nor the reactor's.
    std::span<const Room> inner_rooms() const { return std::span(rooms).subspan(1, rooms.size() - 2); }
};

// In the order in which they are used. Those with a result say whether they found room for everything.
void paint_mine(Site& site);
bool install_fixtures(Site& site);
void decorate(Site& site);
bool populate(Site& site);

// Paints the solid sides, as floor, ceiling or wall by the way they face.
void paint_stretch(Level& level, const Stretch& stretch, Surfaces surfaces);

// Lays an overlay on a side, if one tile suits it and it is still bare.
bool try_overlay(Level& level, SideRef at, Texture overlay);
bool try_lamp(Site& site, SideRef at, Texture lamp, double power);

// The robots that a level of this stage has, the newest last.
std::vector<Robot> robots_of_stage(int stage);
void place_robot(Site& site, int segment, Robot type, Behavior behavior, Vec3 looking_at);
void place_hostages(Site& site, int segment, int count);

} // namespace datagen::starter
