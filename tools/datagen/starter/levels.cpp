/*
 * Turns a table of mines into generated levels and stores each with the text that describes its
 * surroundings. A level number selects a row, plan_of combines that row with the stage to set
 * size, keys, rooms and ending, and make_level hands the plan to the generator with a seed made
 * from the number. Difficulty follows the stage rather than the number, which is how secret
 * levels, numbered below zero, take their place among the others.
 */
#include "datagen/starter/levels.h"

#include "datagen/starter/mines/plan.h"

#include <algorithm>
#include <cstdio>

namespace datagen::starter {
namespace {

using enum RoomKind;

// clang-format off
//                         rock              other rock        ground          walls             other walls       lamp            ambient
constexpr Theme GREY      {TEX_GRANITE,      TEX_SLATE,        TEX_GRAVEL,     TEX_STEEL_PANELS, TEX_BLUE_PANELS,  TEX_LAMP_WHITE, 0.30};
constexpr Theme ORE       {TEX_ORE_ROCK,     TEX_GRANITE,      TEX_GRAVEL,     TEX_CONCRETE,     TEX_STEEL_PANELS, TEX_LAMP_AMBER, 0.26};
constexpr Theme BRIMSTONE {TEX_SULPHUR,      TEX_SANDSTONE,    TEX_GRAVEL,     TEX_GREEN_PANELS, TEX_RUSTY_PANELS, TEX_LAMP_AMBER, 0.24};
constexpr Theme CINDER    {TEX_BASALT,       TEX_ORE_ROCK,     TEX_RED_GRAVEL, TEX_RUSTY_PANELS, TEX_STEEL_PANELS, TEX_LAMP_AMBER, 0.28};
constexpr Theme RUST      {TEX_RUST_ROCK,    TEX_SANDSTONE,    TEX_RED_GRAVEL, TEX_CONCRETE,     TEX_RUSTY_PANELS, TEX_LAMP_WHITE, 0.24};
constexpr Theme DUNE      {TEX_SANDSTONE,    TEX_RUST_ROCK,    TEX_RED_GRAVEL, TEX_STEEL_PANELS, TEX_GREEN_PANELS, TEX_LAMP_AMBER, 0.22};
constexpr Theme MOSS      {TEX_MOSS_ROCK,    TEX_GRANITE,      TEX_GRAVEL,     TEX_GREEN_PANELS, TEX_CONCRETE,     TEX_LAMP_WHITE, 0.22};
constexpr Theme FROST     {TEX_ICE,          TEX_SLATE,        TEX_SLATE,      TEX_BLUE_PANELS,  TEX_STEEL_PANELS, TEX_LAMP_BLUE,  0.22};
constexpr Theme GEODE     {TEX_CRYSTAL_ROCK, TEX_SLATE,        TEX_GRAVEL,     TEX_STEEL_PANELS, TEX_BLUE_PANELS,  TEX_LAMP_BLUE,  0.24};
constexpr Theme NIGHT     {TEX_SLATE,        TEX_CRYSTAL_ROCK, TEX_BASALT,     TEX_BLUE_PANELS,  TEX_CONCRETE,     TEX_LAMP_WHITE, 0.20};

// Chooses the mix of rooms in room_kinds. DEEPS also gives the mine its full steepness in plan_of.
enum Character { SMALL, WORKS, CAVES, DEEPS, FURNACE, MIXED };
enum Ending { REACTOR, SECRET_EXIT, BOSS, SUPER_BOSS };

// A row that names no ending gets a plain reactor.
struct Row {
    const char* name;
    World world;
    Theme theme;
    Character character;
    Ending ending = REACTOR;
};

// The position of a row is its level: 1 to 27 first, then -1, -2 and -3. A row too many doesn't
// compile, but one too few would leave an empty row with a null name at the end.
constexpr std::array<Row, LAST_LEVEL - LAST_SECRET_LEVEL> ROWS{{
    {"First Adit",        WORLD_MOON,    GREY,      SMALL},
    {"Regolith Works",    WORLD_MOON,    ORE,       WORKS},
    {"Farside Deep",      WORLD_MOON,    GREY,      CAVES},
    {"Brimstone Cut",     WORLD_VENUS,   BRIMSTONE, FURNACE},
    {"Acid Gallery",      WORLD_VENUS,   BRIMSTONE, MIXED},
    {"Dawnline Smelter",  WORLD_MERCURY, CINDER,    FURNACE},
    {"Foreman's Yard",    WORLD_MERCURY, ORE,       WORKS,   BOSS},
    {"Ochre Drift",       WORLD_MARS,    RUST,      CAVES},
    {"Dry River Pumps",   WORLD_MARS,    DUNE,      WORKS},
    {"Old Volcano Stope", WORLD_MARS,    RUST,      DEEPS,   SECRET_EXIT},
    {"Tidal Furnace",     WORLD_JUPITER, BRIMSTONE, FURNACE},
    {"Brine Wells",       WORLD_JUPITER, FROST,     DEEPS},
    {"Lichen Halls",      WORLD_JUPITER, MOSS,      MIXED},
    {"Crater Foundry",    WORLD_JUPITER, CINDER,    WORKS},
    {"Tar Lake Sump",     WORLD_SATURN,  DUNE,      CAVES},
    {"Geyser Roots",      WORLD_SATURN,  FROST,     DEEPS},
    {"Ringside Assembly", WORLD_SATURN,  GREY,      WORKS,   BOSS},
    {"Tilted Quarry",     WORLD_URANUS,  MOSS,      DEEPS},
    {"Glass Hollows",     WORLD_URANUS,  GEODE,     CAVES},
    {"Long Winter Lode",  WORLD_URANUS,  FROST,     MIXED},
    {"Broken Cliff",      WORLD_URANUS,  ORE,       FURNACE, SECRET_EXIT},
    {"Nitrogen Vents",    WORLD_NEPTUNE, NIGHT,     DEEPS},
    {"Stormwatch Plant",  WORLD_NEPTUNE, MOSS,      WORKS},
    {"Violet Seam",       WORLD_NEPTUNE, GEODE,     MIXED,   SECRET_EXIT},
    {"Last Light Pit",    WORLD_PLUTO,   NIGHT,     CAVES},
    {"Cold Forge",        WORLD_PLUTO,   CINDER,    FURNACE},
    {"Overseer's Vault",  WORLD_PLUTO,   NIGHT,     MIXED,   SUPER_BOSS},
    // The secret levels.
    {"Smugglers' Rock",   WORLD_MOON,    ORE,       CAVES},
    {"The Geode",         WORLD_MERCURY, GEODE,     DEEPS},
    {"Unlisted Claim",    WORLD_PLUTO,   CINDER,    MIXED},
}};
// clang-format on

// A secret level is as hard as the one that leads to it.
constexpr std::array SECRET_LEVEL_STAGES{10, 21, 24};

constexpr int SMALLEST_MINE = 60, LARGEST_MINE = 800;

// Level 1 is row 0, -1 is row 27 and -3 is row 29. Zero would give the row of level 27, so callers
// must leave it out; numbers beyond either end throw.
const Row& row_of(int number) { return ROWS.at(number > 0 ? number - 1 : LAST_LEVEL - number - 1); }

// Repeats in a list count as weight when rooms are drawn evenly from it: CAVES names the cavern
// three times out of seven. MIXED leaves the switch and gets the list of all the kinds used here,
// once each.
std::vector<RoomKind> room_kinds(Character character) {
    switch (character) {
    case SMALL: return {chamber, rotunda};
    case WORKS: return {chamber, chamber, pillar_hall, pillar_hall, rotunda, crossing, gallery};
    case CAVES: return {cavern, cavern, cavern, chamber, gallery, shaft, pillar_hall};
    case DEEPS: return {shaft, shaft, crossing, rotunda, cavern, gallery, chamber};
    case FURNACE: return {lava_pit, lava_pit, chamber, pillar_hall, cavern, rotunda, crossing};
    case MIXED: break;
    }
    return {chamber, pillar_hall, rotunda, crossing, gallery, shaft, cavern, lava_pit};
}

LevelPlan plan_of(int number) {
    const Row& row = row_of(number);
    const bool is_secret = number < 0;
    const int stage = is_secret ? SECRET_LEVEL_STAGES.at(-number - 1) : number;
    // Runs from 0 at level 1 to 1 at level 27.
    const double progress = (stage - 1.0) / (LAST_LEVEL - 1);
    // A normal level has no key at stage 1, one from stage 2, two from 4 and three from 8. A
    // secret level has one, whatever its stage.
    const int keys = is_secret ? 1 : (stage >= 2) + (stage >= 4) + (stage >= 8);
    const bool has_boss = row.ending == BOSS || row.ending == SUPER_BOSS;

    LevelPlan plan{.name = row.name, .stage = stage, .theme = row.theme, .keys = keys};
    plan.is_secret = is_secret;
    plan.has_secret_exit = row.ending == SECRET_EXIT;
    if (has_boss)
        plan.boss = row.ending == BOSS ? ROBOT_FOREMAN : ROBOT_OVERSEER;

    // The power below 1 makes the mines grow faster early on. Level 10 has a progress of 9/26 and
    // a size of about 0.41, which gives 360 segments; the secret level at the same stage is cut to
    // 0.6 of that size and gets 240.
    const double size = std::pow(progress, 0.85) * (is_secret ? 0.6 : 1);
    // A mine needs at least one zone, even on level 1, where there is no key. Grandeur stops
    // growing at a size of about 0.73, and steepness reaches its limit of 0.7 by stage 5. The exit
    // lies in the last room on the first two levels, with a boss, and at every third stage from 2
    // on; at stages 10, 21 and 24 none of these holds, so there the secret exit gets the reactor
    // room.
    plan.layout = {.segments = static_cast<int>(std::lerp(SMALLEST_MINE, LARGEST_MINE, size)),
                   .zones = std::max(keys, 1),
                   .kinds = room_kinds(row.character),
                   .grandeur = std::min(0.8, size * 1.1),
                   .steepness = row.character == DEEPS ? 1 : std::min(0.7, progress * 6),
                   .last_room = has_boss ? arena : reactor_hall,
                   .exit_in_last_room = stage < 3 || has_boss || stage % 3 == 2};
    return plan;
}

// What is seen outside: the ground, where the exit lies on it, the planet in the sky and the way to the station.
std::string exit_data(int number) {
    // The remainder gives neighbouring levels different skies even when they share a world.
    const int world = row_of(number).world, variation = std::abs(number) % 3;
    char text[200];
    // The text is a plain list of lines without names, so their order carries the meaning. The
    // numbers are small and the result stays far below the 200 characters. Level 4 has variation
    // 1, which gives 180,6 on the sixth line and -25 on the last.
    std::snprintf(text, sizeof text, "ground%d.bbm\nheights.bbm\n%d,%d\n0\nplanet%d.bbm\n%d,%d\n%d\n%d,%d\n", world,
                  HEIGHT_MAP_SIZE / 2, HEIGHT_MAP_SIZE / 2, world, 160 + 20 * variation, 4 + 2 * variation,
                  110 + 10 * (world % 5), variation == 1 ? -25 : 25, 20);
    return text;
}

std::string base_name(int number) {
    // Level 3 becomes "level03" and -3 becomes "levels3". Without the zero, the names would not
    // sort by number.
    return number < 0 ? "levels" + std::to_string(-number)
                      : (number < 10 ? "level0" : "level") + std::to_string(number);
}

} // namespace

// Adding 10 keeps the seeds of secret levels above zero: they run from 7000 for -3 to 37000 for
// 27, all different. Another formula would give the levels other seeds, and with them other mines.
Level make_level(int number) { return generate_level(plan_of(number), static_cast<uint32_t>(1000 * (number + 10))); }

void add_levels(Archive& archive) {
    for (int number = LAST_SECRET_LEVEL; number <= LAST_LEVEL; ++number) {
        // There is no level 0 between the secret levels and the normal ones.
        if (number == 0)
            continue;
        archive.add(base_name(number) + ".rkl", write_level(make_level(number)));
        archive.add(base_name(number) + ".end", exit_data(number));
    }
}

} // namespace datagen::starter
