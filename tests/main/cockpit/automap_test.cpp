/*
 * The automap is tested from two sides. The Automap tests fly a real game, open the map with
 * buttons or keys and look at pixels, text and the edge list. The AutomapEdges tests skip the
 * game: they build a corridor, mark segments as visited, call automap_build_edge_list and count
 * edges by colour and flags. Since the corridor is a row of cubes, the expected counts follow from
 * rings of four edges and four lengthwise edges per cube.
 */
#include "datagen/starter/catalog.h"
#include "flight.h"
#include "graphics2d/screen.h"
#include "main/cockpit/automap_edges.h"
#include "main/data/text.h"
#include "main/game/cheats.h"
#include "main/game/game_clock.h"
#include "main/game/player_start.h"
#include "main/menus/bindings.h"
#include "main/render/render.h"
#include "main/world/object.h"
#include "main/world/wall.h"
#include "support/corridor.h"
#include "support/input.h"
#include "support/screen_text.h"
#include "support/test_screen.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr Rgb RED_DOOR{62, 0, 0}, START{62, 0, 62}, OWN_SHIP{30, 30, 46};

// The door closes the far side of segment 3, so a ship that flies ahead stops there and never sees
// segment 5.
datagen::Level corridor_with_red_door() {
    using namespace datagen;
    Level level = corridor(8);
    add_wall(level, {3, FRONT}, door(starter::DOOR_RED, Key::red), starter::wall_clip_texture(starter::DOOR_RED));
    return level;
}

// A slot without faces is empty and does not count.
int edges_where(const std::function<bool(const automap_edge&)>& test) {
    return int(
        std::ranges::count_if(automap_edges(), [&](const automap_edge& e) { return e.num_faces > 0 && test(e); }));
}

// Only the first num_faces entries of segments are valid. The number of matches serves as the
// truth value.
int edges_in(int segnum) {
    return edges_where([&](const automap_edge& e) {
        return std::count(e.segments.begin(), e.segments.begin() + e.num_faces, segnum);
    });
}

bool map_is_open() { return screen_shows(txt(TXT_AUTOMAP_HELP_ZOOM)); }

} // namespace

TEST(Automap, ShowsWhatWasSeenWhileTimeStandsStill) {
    Flight game({}, corridor_with_red_door());
    game.press(BUTTON_Y);
    ASSERT_TRUE(game.wait_until([] { return ConsoleObject->segnum == 3; }));
    game.release(BUTTON_Y);
    game.wait(1000);
    game.chord(BUTTON_A, BUTTON_X);
    // Taken with the map already open, so the comparison at the end can demand exact equality.
    const fix opened_at = GameTime;
    game.wait(300);
    game.screenshot("automap");
    EXPECT_TRUE(screen_shows("Level 1: Test mine"));
    EXPECT_GT(count_color(RED_DOOR), 10);
    EXPECT_GT(count_color(OWN_SHIP), 10);
    EXPECT_GT(count_color(START), 0);
    EXPECT_EQ(edges_in(5), 0);

    // Five presses shorten the reach of the map until the start drops out, while the door next to
    // the ship stays.
    game.tap({BUTTON_VOLUME_DOWN, BUTTON_VOLUME_DOWN, BUTTON_VOLUME_DOWN, BUTTON_VOLUME_DOWN, BUTTON_VOLUME_DOWN});
    EXPECT_EQ(count_color(START), 0);
    EXPECT_GT(count_color(RED_DOOR), 10);

    // The key does nothing until cheats are enabled; after that the same key brings in the unseen
    // segments.
    game.type(KEY_ALTED | KEY_F);
    EXPECT_EQ(edges_in(5), 0);
    Cheats_enabled = true;
    game.type(KEY_ALTED | KEY_F);
    EXPECT_GT(edges_in(5), 0);

    const bool full_screen = gr_check_fullscreen();
    // A chord that acted twice would end in the mode it began with.
    game.chord(BUTTON_SELECT, BUTTON_B);
    EXPECT_NE(gr_check_fullscreen(), full_screen) << "one press, one toggle";

    EXPECT_EQ(GameTime, opened_at);
    game.tap(BUTTON_START);
    EXPECT_TRUE(game.is_flying());
    // The time spent in the map must not be added to the game clock on return.
    EXPECT_LT(GameTime - opened_at, FIX_HALF);
}

TEST(Automap, HasItsOwnResolutionAndShowsWhileItsKeyIsHeld) {
    Flight game({"-automap640x480"});
    kc_keyboard[KC_KEY_AUTOMAP].value = KEY_TAB;
    press_key(KEY_TAB);
    game.wait(500);
    EXPECT_TRUE(map_is_open());
    EXPECT_EQ(grd_curscreen->width, 640);
    game.screenshot("automap_640");
    release_key(KEY_TAB);
    game.wait(100);
    EXPECT_TRUE(game.is_flying());
    // The map's resolution must not outlive the map.
    EXPECT_EQ(grd_curscreen->width, 320);
}

TEST(AutomapEdges, WallsGetTheirColoursAndFlags) {
    open_test_screen();
    build_corridor(8);
    Player_init[0].segnum = 7;
    Automap_visited.fill(1);
    add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR, 0, KEY_RED);
    add_wall(1, SIDE_FRONT, WALL_TYPE_DOOR);
    WallAnims[CORRIDOR_WALL_CLIP].flags |= WALL_CLIP_HIDDEN;
    // A damaged door: no animation, and no wall on the far side.
    add_wall(3, SIDE_FRONT, WALL_TYPE_DOOR).clip = -1;
    Segments[4].sides[SIDE_BACK].wall_num = -1;
    automap_build_edge_list(false);

    const auto colored = [](Rgb color, int flags) {
        return edges_where([&](const automap_edge& e) {
            // Masks out the two bookkeeping flags; the rest must match exactly, so an unexpected
            // flag fails the test too.
            return e.color == closest_color(color) && (e.flags & ~(EDGE_USED | EDGE_DEFINING)) == flags;
        });
    };
    EXPECT_EQ(colored(RED_DOOR, EDGE_NO_FADE), 4);
    EXPECT_EQ(colored({58, 58, 58}, EDGE_HIDDEN), 4);
    EXPECT_EQ(colored({10, 54, 10}, 0), 4);
    // All twelve edges of segment 7, including the ring it shares with segment 6.
    EXPECT_EQ(colored(START, 0), 12);
    // Of the rings between segments, none is a corner.
    EXPECT_EQ(edges_where([](const automap_edge& e) { return e.flags & EDGE_DEFINING; }), 8 * 4 + 2 * 4);
    // Nine rings of four and four lengthwise in each of the eight cubes, each marked as a slot in use.
    EXPECT_EQ(edges_where([](const automap_edge& e) { return e.flags & EDGE_USED; }), 9 * 4 + 8 * 4);
}

TEST(AutomapEdges, FullMapShowsUnvisitedSegmentsInBlue) {
    open_test_screen();
    build_corridor(3);
    Automap_visited = {1, 1};
    automap_build_edge_list(false);
    // Segments 0 and 1 are visited and 2 is not, so the map breaks off at the ring between 1 and
    // 2.
    EXPECT_EQ(edges_where(is_open_end), 4);

    local_player().flags |= 0x40;
    automap_build_edge_list(false);
    // Twelve are all the edges of segment 2, so the ring it shares with the visited segment 1
    // turns blue as well.
    EXPECT_EQ(edges_where([](const automap_edge& e) { return e.color == closest_color({0, 0, 50}); }), 12);
}

TEST(AutomapEdges, AFullTableIsNoError) {
    open_test_screen();
    build_corridor(899);
    // In a row, 889 cubes have 890 * 4 + 889 * 4 = 7116 edges. The table fills up to MAX_EDGES and
    // the build carries on without an error.
    std::fill_n(Automap_visited.begin(), 889, 1);
    automap_build_edge_list(false);
    EXPECT_EQ(edges_where([](const automap_edge&) { return true; }), MAX_EDGES);
}
