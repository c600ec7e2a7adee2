// One scripted game in two builds: they must draw the same frames, write the same files and read each other's. The
// demos of the starter data must play the same in both, to the same end.
#include "core/random.h"
#include "core/safe_file.h"
#include "graphics2d/canvas.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "main/demo/demo_playback.h"
#include "main/demo/demo_state.h"
#include "main/game/game.h"
#include "main/game/player.h"
#include "main/game/saved_game.h"
#include "main/game/sequence.h"
#include "main/weapons/powerup.h"
#include "main/weapons/weapon_select.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "support/game_driver.h"
#include "support/twin.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr int BOSS_LEVEL = 7;
constexpr int IDLE_MS = 60'000;

// The position of the first difference, or -1.
int first_difference(const std::string& a, const std::string& b) {
    // When one string is the beginning of the other, the result is the length of the shorter: "ab"
    // against "abc" gives 2.
    return a == b ? -1 : int(std::ranges::mismatch(a, b).in1 - a.begin());
}

// Of the picture, its palette and the random generator.
uint32_t frame_hash() {
    // Starting from the seed shows a generator that has drifted apart even while the pictures are
    // still equal.
    uint32_t hash = kv_rand_seed;
    const auto add = [&hash](const void* data, size_t size) {
        for (auto *byte = static_cast<const uint8_t*>(data), *end = byte + size; byte != end; ++byte)
            hash = (hash ^ *byte) * 16777619;
    };
    const raster_bitmap& screen = grd_curscreen->canvas.bitmap;
    // Goes row by row and takes just w bytes of each, so bytes between the rows, if the canvas has
    // them, do not count.
    for (int y = 0; y < screen.h; ++y)
        add(screen.row(y), screen.w);
    // The pixels are palette indices; without the palette, a fade that differs would go unnoticed.
    add(&gr_current_pal, sizeof gr_current_pal);
    return hash;
}

class SameGame : public testing::Test {
protected:
    // Declared before the game, so the twin exists before the game starts and outlives it.
    Twin twin;
    GameDriver game{{"-maxfps", "15"}};

    // Hashes each frame while the script runs, then trades the whole list with the other process.
    // Both processes must run the same scenes in the same order, since each trade is answered by
    // the other's trade at the same place.
    void expect_same_frames(const char* scene, int at_least, const std::function<void()>& script) {
        std::string hashes;
        game.each_frame([&] {
            const uint32_t hash = frame_hash();
            hashes.append(reinterpret_cast<const char*>(&hash), sizeof hash);
        });
        script();
        // The hook refers to the local string, so it must be gone before this function returns.
        game.each_frame(nullptr);
        // Two empty lists would be equal, so a scene must also reach a minimum of frames.
        EXPECT_GE(hashes.size() / sizeof(uint32_t), size_t(at_least)) << scene;
        const int difference = first_difference(hashes, twin.trade(hashes));
        // Each frame takes four bytes: a first difference at byte 9 is in frame 2.
        EXPECT_EQ(difference, -1) << scene << " differs from frame " << difference / sizeof(uint32_t);
    }

    // Replaces the file with the other build's.
    void trade_file(const char* name) {
        const std::vector<uint8_t> bytes = read_file(name).value();
        const std::string mine(bytes.begin(), bytes.end()), theirs = twin.trade(mine);
        EXPECT_EQ(first_difference(mine, theirs), -1) << name;
        // Done even if the files differ, so that the later scenes load what the other build wrote.
        EXPECT_TRUE(replace_file(name, theirs));
    }

    // Drops in on the last robot of the level, which is the boss, with every weapon.
    void face_the_boss() {
        game.call([] { StartNewLevelSub(BOSS_LEVEL, true); });
        // Searches from the end, so it finds the robot with the highest index; the level must hold
        // at least one.
        const auto boss = std::ranges::find(Objects.rbegin(), Objects.rend(), OBJECT_TYPE_ROBOT, &object::type);
        ConsoleObject->pos = compute_segment_center(Segments[boss->segnum]);
        // The position alone does not move the ship between segments; its link must follow to the
        // boss's segment.
        obj_relink(0, boss->segnum);
        do_megawow_powerup(20);
        local_player().flags |= PLAYER_FLAG_INVULNERABLE;
        local_player().invulnerable_start = FIX_MAX / 2;
    }

    void fire_every_weapon() {
        for (int8_t weapon = 0; weapon < MAX_PRIMARY_WEAPONS; ++weapon) {
            // One index serves both kinds, and odd and even weapons take different buttons
            // afterwards. A round holds buttons for 200 + 600 + 400 ms, about 18 frames at 15 a
            // second.
            Primary_weapon = Secondary_weapon = weapon;
            game.press(BUTTON_R);
            game.hold(BUTTON_L, 200);
            game.hold(weapon % 2 ? BUTTON_UP_LEFT : BUTTON_RIGHT, 600);
            game.release(BUTTON_R);
            game.hold(weapon % 2 ? BUTTON_Y : BUTTON_X, 400);
        }
    }
};

TEST_F(SameGame, GivesTheSameFramesSavedGameAndDemo) {
    expect_same_frames("The first flight", 30, [&] {
        game.start_flying();
        // Two seconds at 15 frames a second make the 30 frames asked for.
        game.hold(BUTTON_Y, 2000);
    });
    expect_same_frames("The fight", 80, [&] {
        // Starts the demo recording, which the second F5 below ends; the text typed after that
        // becomes the name of the file. The game is saved while the recording still runs.
        game.type(KEY_F5);
        face_the_boss();
        fire_every_weapon();
    });
    game.call([] { EXPECT_TRUE(state_save_all_sub("twin.sg0", "twin", false)); });
    game.type(KEY_F5);
    game.type_text("twin");
    game.type(KEY_ENTER);
    trade_file("twin.sg0");
    trade_file("twin.dem");

    expect_same_frames("The restored game", 80, [&] {
        // Goes to another level first, so that the boss level found afterwards can only come from
        // the saved game.
        game.call([] { StartNewLevelSub(1, true); });
        game.call([] { EXPECT_TRUE(state_restore_all_sub("twin.sg0", false)); });
        EXPECT_EQ(Current_level_num, BOSS_LEVEL);
        fire_every_weapon();
    });

    game.tap({BUTTON_START, BUTTON_B});
    expect_same_frames("The demo", 80, [&] {
        // Nothing is pressed in this scene, as the menu has to stand idle before it plays a demo.
        EXPECT_TRUE(game.wait_until(demo_playing, IDLE_MS)); // the main menu starts it
        EXPECT_TRUE(game.wait_until([] { return !demo_playing(); }));
    });
}

std::vector<std::string> shipped_demos() {
    std::vector<std::string> names;
    std::error_code missing; // then there is nothing to compare
    // With the error code, a directory that cannot be opened gives an empty range instead of an
    // exception, and an empty list makes no tests.
    for (const auto& file : std::filesystem::directory_iterator(KORVANE_DATA_DIR, missing))
        if (file.path().extension() == ".dem")
            names.push_back(file.path().filename());
    // The directory's order is unspecified, but both processes must run the same demos in the same
    // order to stay paired.
    std::ranges::sort(names);
    return names;
}

class ShippedDemo : public testing::TestWithParam<std::string> {};

TEST_P(ShippedDemo, DrawsTheSameFramesToTheSameEnd) {
    constexpr int LONGEST_DEMO_MS = 180'000;
    Twin twin;
    // Both play the first process's copy, so that what is compared is the playback alone.
    const std::vector<uint8_t> bytes = read_file(std::string(KORVANE_DATA_DIR "/") + GetParam()).value();
    const std::string mine(bytes.begin(), bytes.end()), theirs = twin.trade(mine);
    EXPECT_EQ(first_difference(mine, theirs), -1) << "the two builds recorded different demos";
    // Must be in place before the driver below starts the game.
    ASSERT_TRUE(replace_file(GetParam(), twin.is_first() ? mine : theirs));

    GameDriver game({"-maxfps", "15"});
    game.reach_main_menu();
    std::string hashes;
    game.each_frame([&] {
        const uint32_t hash = frame_hash();
        hashes.append(reinterpret_cast<const char*>(&hash), sizeof hash);
    });
    // The name is captured by value because the call may run after this statement has returned.
    // Inside it, the colons reach the global function, which the local driver of the same name
    // hides.
    game.call_from_main_menu([name = GetParam()] {
        newdemo_start_playback(name.c_str());
        if (demo_playing())
            ::game();
    });
    EXPECT_TRUE(game.wait_until([&game] { return game.call_finished(); }, LONGEST_DEMO_MS));
    game.each_frame(nullptr);
    const int last_frame = NewdemoFrameCount;

    // Compared apart from the hashes, so that an early end is reported as such. The order of the
    // two trades must be the same in both processes.
    EXPECT_EQ(std::to_string(last_frame), twin.trade(std::to_string(last_frame)));
    const int difference = first_difference(hashes, twin.trade(hashes));
    EXPECT_EQ(difference, -1) << "from frame " << difference / sizeof(uint32_t) << " of "
                              << hashes.size() / sizeof(uint32_t);
}

INSTANTIATE_TEST_SUITE_P(Starter, ShippedDemo, testing::ValuesIn(shipped_demos()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // extension with its dot has to go.
                             return std::filesystem::path(info.param).stem().string();
                         });

} // namespace
