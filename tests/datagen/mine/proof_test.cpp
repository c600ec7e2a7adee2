/*
 * Tests the check that a level can be won. A small level that passes is built anew for each case,
 * one change is made to it, and find_flaw has to name the flaw that follows; an empty text means
 * none.
 */
#include "datagen/mine/proof.h"

#include "datagen/mine/builder.h"

#include <gtest/gtest.h>

using namespace datagen;

namespace {

constexpr int BLUE_KEY = 4;

// Start, key, blue door, reactor, exit door, tunnel: in a row.
Level winnable_level() {
    Level level = corridor(12);
    for (int i = 0; i < 10; ++i)
        add_object(level, 0, i < 7 ? player_start() : coop_start());
    level.segments[1].special = Special::fuel_center;
    add_object(level, 1, hostage());
    // The key lies in segment 2, on the near side of this door, and the reactor behind it.
    add_wall(level, {2, FRONT}, door(0, Key::blue));
    add_object(level, 3, reactor());
    add_wall(level, {4, FRONT}, locked_door(0));
    add_trigger(level, {4, FRONT}, {Trigger::EXIT});
    // Only the reactor's end opens the door at segment 4, so without this link the exit stays
    // shut.
    level.reactor_links = {{4, FRONT}};
    level.side({11, FRONT}).child = OUTSIDE;
    // Added last, because the cases below reach the key as the last object.
    add_object(level, 2, powerup(BLUE_KEY));
    return level;
}

void move_last_object(Level& level, int segment) {
    // A copy, since the reference from back() ends with pop_back.
    const Object object = level.objects.back();
    level.objects.pop_back();
    add_object(level, segment, object);
}

TEST(LevelProof, FindsWhatWouldStopAPlayer) {
    const std::pair<const char*, void (*)(Level&)> cases[]{
        {"", [](Level&) {}},
        {"an object cannot be reached", [](Level& l) { move_last_object(l, 3); }},
        {"an object cannot be reached", [](Level& l) { l.vertices[8].x = l.vertices[9].x = -2; }},
        {"an object cannot be reached",
         [](Level& l) {
             add_wall(l, {0, FRONT}, locked_door(0));
         }},
        {"",
         [](Level& l) {
             // The same kind of locked door does no harm here, as a trigger on the way to it opens
             // it.
             add_wall(l, {1, FRONT}, locked_door(0));
             add_trigger(l, {0, FRONT}, {Trigger::DOORS, {{1, FRONT}}});
         }},
        {"an object lies outside its segment", [](Level& l) { l.objects.back().position.y = 11; }},
        {"an exit is out of reach of the countdown", [](Level& l) { l.reactor_links.clear(); }},
        {"an exit is out of reach of the countdown",
         [](Level& l) {
             // Moving the far part away stretches the way out by 1000, too long for the countdown.
             for (std::size_t vertex = 20; vertex < l.vertices.size(); ++vertex)
                 l.vertices[vertex].z += 1000;
         }},
        {"no exit leads outside",
         [](Level& l) {
             l.side({11, FRONT}).child = SOLID;
         }},
        {"the player starts are incomplete", [](Level& l) { l.objects.erase(l.objects.begin() + 1); }},
    };
    for (const auto& [flaw, change] : cases) {
        Level level = winnable_level();
        change(level);
        EXPECT_EQ(find_flaw(level), flaw);
    }
}

} // namespace
