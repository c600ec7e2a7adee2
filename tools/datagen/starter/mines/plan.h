// What a starter level is to be like, and the generator that makes one.
#pragma once

#include "datagen/mine/layout.h"
#include "datagen/starter/catalog.h"

namespace datagen::starter {

struct Theme {
    Texture rock, other_rock, ground; // of caves and tunnels
    Texture walls, other_walls;       // of built rooms
    Texture lamp;
    double ambient;
};

struct LevelPlan {
    std::string name;
    int stage = 1; // how far into the mission it is, from 1 to 27: decides the robots, weapons and traps
    Theme theme{};
    int keys = 0; // one for each zone of the layout, or none
    std::optional<Robot> boss{};
    bool is_secret = false; // a treasure house
    bool has_secret_exit = false;
    LayoutPlan layout{};
};

// Tries one seed after another, from this one on, until a level comes out that is proved to be winnable.
Level generate_level(const LevelPlan& plan, uint32_t seed);

} // namespace datagen::starter
