// Saved games and demos of the real levels in the thick of a fight, whole and with bytes changed at random.
#include "core/safe_file.h"
#include "main/data/mission.h"
#include "main/demo/demo_playback.h"
#include "main/game/game.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/saved_game.h"
#include "main/game/sequence.h"
#include "main/weapons/powerup.h"
#include "main/weapons/weapon_select.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/segment.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Flies a driven game into fights in real levels, then saves and restores it, or records and
// replays it, with the files intact or with bytes changed at random. Both damage tests keep one
// good file in memory and write a freshly changed copy of it each round, so damage does not pile
// up. The fixture's random sequence starts from its default seed, so the same draws come up in
// each run of a test.
class LongPersistence : public testing::Test {
protected:
    void SetUp() override { game.start_flying(); }

    // Drops the ship in on the last robot of the level, which is the boss where there is one.
    void pick_a_fight(int level, int frames) {
        game.call([level] { StartNewLevelSub(level, true); });
        for (const object& obj : Objects) {
            if (obj.type == OBJECT_TYPE_ROBOT) {
                ConsoleObject->pos = compute_segment_center(Segments[obj.segnum]);
                // Setting pos alone would leave the ship listed in its old segment.
                obj_relink(0, obj.segnum);
            }
        }
        do_megawow_powerup(20);
        local_player().flags |= PLAYER_FLAG_INVULNERABLE;
        local_player().invulnerable_start = FIX_MAX / 2;
        // Secret levels have negative numbers, and in C++ the remainder of a negative number is
        // not positive, hence std::abs. Level 7 takes weapon 7 % MAX_PRIMARY_WEAPONS here and 3 %
        // MAX_SECONDARY_WEAPONS below.
        Primary_weapon = static_cast<int8_t>(std::abs(level) % MAX_PRIMARY_WEAPONS);
        Secondary_weapon = static_cast<int8_t>(std::abs(level / 2) % MAX_SECONDARY_WEAPONS);
        for (const int button : {BUTTON_R, BUTTON_L, BUTTON_RIGHT})
            game.press(button);
        game.run_frames(frames);
        for (const int button : {BUTTON_R, BUTTON_L, BUTTON_RIGHT})
            game.release(button);
    }

    void stop_recording() {
        game.type(KEY_F5);
        game.type_text("soak");
        game.type(KEY_ENTER);
    }

    // Overwrites one to eight bytes in [first, last), which must not be empty or the remainder
    // divides by zero. A draw may hit the same place twice or repeat the old value.
    void write_damaged(const char* name, std::vector<uint8_t> file, size_t first, size_t last) {
        for (int count = 1 + random() % 8; count > 0; --count)
            file[first + random() % (last - first)] = static_cast<uint8_t>(random());
        ASSERT_TRUE(replace_file(name, file));
    }

    GameDriver game{{"-320x100"}};
    std::minstd_rand random;
};

TEST_F(LongPersistence, NothingThatTheGameWritesIsRefused) {
    for (int level = Last_secret_level; level <= Last_level; ++level) {
        if (level == 0)
            continue;
        pick_a_fight(level, 90);
        bool restored = false;
        // The restore is tried only if the save succeeds, and restored stays false if the call
        // gets stuck.
        game.call([&] { restored = state_save_all_sub("x.sg0", "", false) && state_restore_all_sub("x.sg0", false); });
        ASSERT_TRUE(restored) << level;
    }

    game.type(KEY_F5);
    for (int level = 1; level <= Last_level; ++level)
        pick_a_fight(level, 60);
    stop_recording();
    // These buttons leave the flight; the main menu, left idle, then starts the demo by itself.
    game.tap({BUTTON_START, BUTTON_B});
    ASSERT_TRUE(game.wait_until(demo_playing, 50'000));
    EXPECT_TRUE(game.wait_until([] { return !demo_playing(); }, 90'000)) << "stuck in level " << Current_level_num;
}

TEST_F(LongPersistence, ADamagedSavedGameIsRefusedOrPlays) {
    pick_a_fight(7, 60);
    game.call([] { state_save_all_sub("x.sg0", "", false); });
    const auto good = read_file("x.sg0").value();
    int rounds_flown = 0;
    for (int round = 0; round < 300 && !game.has_ended(); ++round) {
        SCOPED_TRACE(round);
        // The first 5028 bytes, with the description and thumbnail, stay intact. Even rounds also
        // spare the last 100,000 bytes, so that more of the damage falls in the earlier state.
        write_damaged("x.sg0", good, 5028, round % 2 ? good.size() : good.size() - 100'000);
        game.call([] {
            if (state_restore_all_sub("x.sg0", false))
                return;
            // A refused restore can leave the game over and in the menu, so both modes are set
            // back before a new level starts.
            Game_mode = GAME_MODE_NORMAL;
            Function_mode = FUNCTION_MODE_GAME;
            StartNewLevelSub(1, true);
        });
        // A message box holds the call open until it is answered; only then can the lambda go on
        // to level 1.
        if (!game.call_finished())
            game.type(KEY_ESC);
        local_player().lives = INITIAL_LIVES;
        rounds_flown += game.run_frames(5);
    }
    EXPECT_GT(rounds_flown, 290);
}

TEST_F(LongPersistence, ADamagedDemoIsRefusedOrPlays) {
    game.type(KEY_F5);
    pick_a_fight(7, 30);
    stop_recording();
    const auto good = read_file("soak.dem").value();
    game.tap({BUTTON_START, BUTTON_B});
    for (int round = 0; round < 200 && !game.has_ended(); ++round) {
        SCOPED_TRACE(round);
        write_damaged("soak.dem", good, 0, good.size());
        game.call_from_main_menu([] {
            newdemo_start_playback("soak.dem");
            // The fixture's member game hides the function of that name, hence the :: in the call.
            if (demo_playing())
                ::game();
        });
        // Between 0 and 34 frames pass, so the keys below arrive at varying points of playback.
        game.run_frames(round % 35);
        game.type(round % 2 ? KEY_LEFT : KEY_CTRLED | KEY_RIGHT);
        for (int screens = 0; screens < 3 && !game.call_finished(); ++screens)
            game.type(KEY_ESC);
        ASSERT_TRUE(game.call_finished());
    }
}

} // namespace
