/*
 * Checks that saved games bring back what was saved, and that bad files and failed writes are
 * handled. Most tests drive the game by buttons or call the save functions through the driver,
 * then compare state or patch the file's bytes at fixed offsets. Tests of a fresh start do their
 * saving in a child process, which leaves only files behind for the game started afterwards. The
 * offsets and record sizes used here must match the layout that the game writes.
 */
#include "core/byte_stream.h"
#include "core/safe_file.h"
#include "main/ai/robot_info.h"
#include "main/data/mission.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/saved_game.h"
#include "main/game/sequence.h"
#include "main/weapons/morph.h"
#include "main/weapons/weapon_info.h"
#include "main/world/damage.h"
#include "main/world/object_image.h"
#include "main/world/reactor.h"
#include "main/world/segment.h"
#include "main/world/wall.h"
#include "support/game_driver.h"
#include "support/process.h"
#include "support/screen_text.h"
#include "support/short_mission.h"

#include <csignal>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Offsets in the file.
constexpr size_t THUMBNAIL = 28;
constexpr size_t MISSION = 5032;
constexpr size_t LEVEL = 5041;
constexpr size_t PLAYER = 5053;
constexpr size_t PRIMARY_WEAPON = 5169;
constexpr size_t DIFFICULTY = 5171;
constexpr size_t OBJECT_COUNT = 5183;
// The four-byte count ends at 5183 + 4 = 5187, where the object records of 268 bytes each begin.
constexpr size_t OBJECTS = 5187;

// Everything that a restored level must have back.
Bytes world_state() {
    ByteWriter out;
    out(GameTime, local_player(), Fuelcen_control_center_destroyed, Fuelcen_seconds_left, Num_open_doors);
    // Objects are copied, so clearing the links and alternative textures leaves the live ones
    // alone. Those fields are zeroed to keep them out of the comparison.
    for (object obj : Objects) {
        obj.next = obj.prev = obj.polyobj.alt_textures = 0;
        if (obj.type != OBJECT_TYPE_NONE)
            out(pack_object(obj));
    }
    // Only the slots in use are written, so leftovers behind them cannot make two equal worlds
    // differ.
    out(std::span(Walls).first(Num_walls));
    for (const segment& seg : std::span(Segments).first(Num_segments))
        for (const side& sd : seg.sides)
            out(sd.wall_num, sd.tmap_num, sd.tmap_num2);
    return {out.bytes().begin(), out.bytes().end()};
}

void play_in_another_process(const std::function<void(GameDriver&)>& script) {
    const ProcessResult run = run_in_child([&] {
        {
            GameDriver game;
            script(game);
        }
        // Failed expectations in the child do not reach the parent's test result, so they travel
        // as exit status 1. The driver sits in an inner block because std::exit does not destroy
        // local objects.
        std::exit(testing::Test::HasFailure());
    });
    ASSERT_EQ(run.status, 0) << run.output;
}

void choose_load_game(GameDriver& game) {
    game.reach_main_menu();
    game.tap({BUTTON_DOWN, BUTTON_B});
}

// Changes a copy, low byte first: 5000 with width 2 is stored as 0x88, 0x13. An offset past the
// end throws.
Bytes with(Bytes file, size_t offset, int value, int width) {
    for (int i = 0; i < width; ++i)
        file.at(offset + i) = static_cast<uint8_t>(value >> 8 * i);
    return file;
}

// Answers the message box, if one comes.
bool restore(GameDriver& game, const Bytes& file, bool* complained = nullptr) {
    EXPECT_TRUE(replace_file("try.sg0", file));
    // Static because the lambda captures nothing. It keeps the previous result until a call has
    // set it.
    static bool restored;
    game.call([] { restored = state_restore_all_sub("try.sg0", false); });
    // Must be read before the button press, which closes the message and lets the call finish.
    if (complained)
        *complained = !game.call_finished();
    if (!game.call_finished())
        game.tap(BUTTON_B);
    return restored;
}

Bytes save(GameDriver& game) {
    game.call([] { state_save_all_sub("good.sg0", "good", false); });
    return *read_file("good.sg0");
}

TEST(SavedGames, ALevelInProgressComesBackInANewProcess) {
    // The mission is written before the child starts, so both processes find it on disk.
    write_short_mission();
    play_in_another_process([](GameDriver& game) {
        start_short_mission(game);
        game.hold(BUTTON_Y, 500);
        apply_damage_to_robot(first_object_of_type(OBJECT_TYPE_ROBOT), i2f(1000), 0);
        apply_damage_to_controlcen(first_object_of_type(OBJECT_TYPE_REACTOR), i2f(10000), 0);
        game.wait(1000);
        // The door is opened shortly before saving, so that it is still moving in the saved state;
        // the check of Num_open_doors below confirms this.
        wall_open_door(SHORT_MISSION_DOOR_SEGMENT, SIDE_BACK);
        game.hold(BUTTON_R, 400);

        game.chord(BUTTON_SELECT, BUTTON_START);
        // Down selects the second slot, which is why the file is a.sg1; the last three buttons
        // type "lay".
        game.tap({BUTTON_DOWN, BUTTON_VOLUME_UP, BUTTON_L, BUTTON_A, BUTTON_Y});
        game.screenshot("save_1_naming");
        EXPECT_GT(Num_open_doors, 0);
        // The state is captured with the save screen still open, just before B writes the game.
        EXPECT_TRUE(replace_file("expected", world_state()));
        game.tap(BUTTON_B);
        EXPECT_TRUE(game.is_flying());
    });
    const Bytes file = read_file("a.sg1").value();
    // The explicit length of 12 keeps the zero bytes in the comparison: four letters of signature,
    // version 7 in four bytes, then the name from offset 8.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 12), std::string("KGSS\7\0\0\0lay\0", 12));
    // More than ten distinct values among the 5000 bytes show that the thumbnail is not blank.
    EXPECT_GT(std::set(&file[THUMBNAIL], &file[THUMBNAIL + 5000]).size(), 10u);

    GameDriver game;
    choose_load_game(game);
    game.screenshot("save_2_chooser");
    game.tap(BUTTON_B);
    ASSERT_TRUE(game.is_flying());
    const int seconds = Fuelcen_seconds_left;
    // Two seconds of play must take two off the countdown, so the wrecked reactor's clock runs on
    // after loading.
    game.wait(2000);
    EXPECT_EQ(Fuelcen_seconds_left, seconds - 2);

    // Entering a game brings the ship to rest, so the exact comparison is with a restore from within it.
    Bytes restored;
    // Restoring and capturing in one call lets no frame run in between to change the world.
    game.call([&] {
        state_restore_all_sub("a.sg1", false);
        restored = world_state();
    });
    EXPECT_TRUE(restored == read_file("expected"));
}

// Every step by buttons: B starts the name, the letter buttons type it, B saves; on the load screen a letter
// button goes to the game of that name.
TEST(SavedGames, AGameNamedWithTheButtonsLoadsByThatName) {
    constexpr int FIRST_SCORE = 100, SECOND_SCORE = 200;
    play_in_another_process([](GameDriver& game) {
        game.start_flying();
        local_player().score = FIRST_SCORE;
        game.chord(BUTTON_SELECT, BUTTON_START);
        game.tap({BUTTON_B, BUTTON_R, BUTTON_A, BUTTON_Y});
        game.screenshot("save_by_buttons_1_naming");
        game.tap(BUTTON_B);
        EXPECT_TRUE(game.is_flying());

        local_player().score = SECOND_SCORE;
        game.chord(BUTTON_SELECT, BUTTON_START);
        // Down moves to the second slot, B starts the name, the next three buttons type "xl1", and
        // the last B saves.
        game.tap({BUTTON_DOWN, BUTTON_B, BUTTON_X, BUTTON_L, BUTTON_DOWN_LEFT, BUTTON_B});
        EXPECT_TRUE(game.is_flying());
    });
    for (const auto& [file, name] : {std::pair{"a.sg0", "ray"}, {"a.sg1", "xl1"}}) {
        // If the file is missing, 28 zero bytes stand in for it, so the name reads as empty and
        // the comparison fails instead of reading out of bounds.
        const Bytes bytes = read_file(file).value_or(Bytes(THUMBNAIL));
        EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[8]), name) << file;
    }

    GameDriver game;
    choose_load_game(game);
    game.screenshot("save_by_buttons_2_chooser");
    EXPECT_TRUE(screen_shows("ray"));
    EXPECT_TRUE(screen_shows("xl1"));
    // X jumps to "xl1", not to the first slot, and the score of 200 proves which game was loaded.
    game.tap({BUTTON_X, BUTTON_B});
    ASSERT_TRUE(game.is_flying());
    EXPECT_EQ(local_player().score, SECOND_SCORE);
}

// A description holds whatever bytes its file has: newlines, colour codes, bytes that no font draws.
TEST(SavedGames, EveryDescriptionStandsOnItsOwnLineOfTheLoadScreen) {
    const std::pair<int, std::string> slots[] = {
        {4, std::string(12, '\n') + "hid"}, {5, "five"}, {6, "\x01six"}, {7, std::string(19, '\xff')}, {9, "nine"}};
    for (const auto& [slot, description] : slots) {
        // The file stops where the player's data would start, as these games are only listed and
        // not loaded. The zeros also end each description: 19 bytes from offset 8 reach 26,
        // leaving a zero at 27.
        Bytes file(PLAYER);
        std::copy_n("KGSS\7", 5, file.begin());
        std::ranges::copy(description, file.begin() + 8);
        ASSERT_TRUE(replace_file("a.sg" + std::to_string(slot), file));
    }

    GameDriver game;
    choose_load_game(game);
    game.screenshot("save_4_odd_descriptions");
    // Slot 7 is not looked for, since it holds only bytes without a readable character.
    for (const char* shown : {"hid", "five", "six", "nine"})
        EXPECT_TRUE(screen_shows(shown)) << shown;
}

TEST(SavedGames, OneMadeAtABriefingShowsItAgainAndStartsThatLevel) {
    play_in_another_process([](GameDriver& game) {
        game.start_flying();
        Difficulty_level = 4;
        // Emptied so that the three missiles found after loading can only come from starting the
        // level, not from the file.
        local_player().secondary_ammo[SECONDARY_STANDARD] = 0;
        game.call([] { AdvanceLevel(false); });
        game.type(KEY_ALTED | KEY_F2);
        game.tap({BUTTON_B, BUTTON_B}); // without a name
    });
    // A single object record would already bring the file to 5187 + 268 = 5455 bytes, so 5207
    // shows that no level state was stored.
    EXPECT_EQ(read_file("a.sg0").value().size(), 5207u);

    GameDriver game({"-menu640x480", "-hiresfont"});
    choose_load_game(game);
    game.screenshot("save_3_large_chooser");
    game.tap(BUTTON_B);
    EXPECT_FALSE(game.is_flying()) << "the briefing";
    game.skip_briefing();
    EXPECT_EQ(Current_level_num, 2);
    EXPECT_EQ(local_player().level, 2);
    EXPECT_EQ(local_player().secondary_ammo[SECONDARY_STANDARD], 3);
}

TEST(SavedGames, ABadFixedPartLeavesTheRunningGameAlone) {
    write_short_mission();
    GameDriver game;
    start_short_mission(game);
    const Bytes good = save(game);
    // A wrong signature or version is refused without a message; the other faults bring one up,
    // hence the default of true.
    const struct {
        const char* fault;
        Bytes file;
        bool complains = true;
    } cases[] = {
        {"signature", with(good, 0, 'X', 1), false},
        {"version 5", with(good, 4, 5, 4), false},
        {"cut in the player", Bytes(good.begin(), good.begin() + PLAYER + 20)},
        {"weapon 9", with(good, PRIMARY_WEAPON, 9, 1)},
        {"difficulty 5", with(good, DIFFICULTY, 5, 4)},
        {"laser level 4", with(good, PLAYER + 42, 4, 1)},
        {"level 0", with(good, LEVEL, 0, 4)},
        {"level 3 of 2", with(good, LEVEL, 3, 4)},
        {"unknown mission", with(good, MISSION, 'x', 1)},
    };
    // The number changes when another mine is loaded, so finding it unchanged shows that the
    // refusal came before the level was touched.
    const int mine = Mine_generation;
    for (const auto& [fault, file, complains] : cases) {
        SCOPED_TRACE(fault);
        bool complained;
        EXPECT_FALSE(restore(game, file, &complained));
        EXPECT_EQ(complained, complains);
        EXPECT_EQ(Mine_generation, mine);
        EXPECT_STREQ(Current_mission_filename, SHORT_MISSION);
        EXPECT_TRUE(game.is_flying());
    }
}

// Unlike a bad fixed part, these faults come to light once the running game has been given up, so
// a refusal ends that game.
TEST(SavedGames, ADamagedLevelStateIsRefusedAndEndsInTheMenu) {
    write_short_mission();
    GameDriver game;
    start_short_mission(game);
    const Bytes good = save(game);
    const size_t robot = OBJECTS + 268 * object_number(first_object_of_type(OBJECT_TYPE_ROBOT));
    // Takes the low byte of the count, which is the whole count only below 256 objects.
    const size_t walls = OBJECTS + 268 * good[OBJECT_COUNT];
    // Skips the four-byte wall count, 24 bytes a wall and 62 more bytes. With 10 walls the sides
    // begin 4 + 240 + 62 = 306 bytes after walls. A side starts with its two-byte wall number, so
    // its first texture is at + 2.
    const size_t sides = walls + 4 + 24 * Num_walls + 4 + 4 + 54;

    // From within the game, by its keys.
    ASSERT_TRUE(replace_file("a.sg0", with(good, OBJECT_COUNT, 351, 4)));
    game.type(KEY_ALTED | KEY_F3);
    game.tap({BUTTON_B, BUTTON_B, BUTTON_B});
    EXPECT_EQ(Function_mode, FUNCTION_MODE_MENU);
    EXPECT_FALSE(game.is_flying());

    // The cuts fall in different sections: 300 bytes into the objects, for instance, is 32 bytes
    // into the second record. The other cases keep the length and put one value out of range.
    const std::pair<const char*, Bytes> cases[] = {
        {"cut in the objects", Bytes(good.begin(), good.begin() + OBJECTS + 300)},
        {"cut in the robots' state", Bytes(good.begin(), good.end() - 5000)},
        {"cut in the tail", Bytes(good.begin(), good.end() - 1)},
        {"no objects", with(good, OBJECT_COUNT, 0, 4)},
        {"segment 5000", with(good, robot + 16, 5000, 2)},
        {"robot type 200", with(good, robot + 5, 200, 1)},
        {"model 900", with(good, robot + 190, 900, 4)},
        {"holds an object of type 6", with(with(good, robot + 88, 6, 1), robot + 90, 1, 1)},
        {"the ship is object 400", with(good, PLAYER + 16, 400, 4)},
        {"176 walls", with(good, walls, 176, 4)},
        {"a wall on side 6", with(good, walls + 8, 6, 4)},
        {"texture 800", with(good, sides + 2, 800, 2)},
    };
    for (const auto& [fault, file] : cases) {
        SCOPED_TRACE(fault);
        bool complained;
        EXPECT_FALSE(restore(game, file, &complained));
        EXPECT_TRUE(complained);
        EXPECT_EQ(Game_mode, GAME_MODE_GAME_OVER);
    }
    // After all the refusals, a new game must still start.
    game.start_new_game();
}

TEST(SavedGames, OldLayoutsAreStillReadAndMorphsAreFinished) {
    write_short_mission();
    GameDriver game;
    start_short_mission(game);
    object& robot = first_object_of_type(OBJECT_TYPE_ROBOT);
    morph_start(robot);
    robot.shields = 777;
    const Bytes good = save(game);
    // Saving has finished the morph in the running game too, not just in the file.
    EXPECT_EQ(robot.render_type, RENDER_TYPE_POLYGON_MODEL);

    // Builds a version 6 file from the new one: the last 24 bytes go, and the version at offset 4
    // becomes 6.
    Bytes old = with(Bytes(good.begin(), good.end() - 24), 4, 6, 4);
    // Drops the last three bytes of each record, leaving 265. It works from the last object to the
    // first, because an erasure shifts what follows it: with two objects, bytes 533 to 535 go
    // first, then 265 to 267.
    for (int objnum = good[OBJECT_COUNT]; objnum > 0; --objnum)
        old.erase(old.begin() + OBJECTS + 268 * objnum - 3, old.begin() + OBJECTS + 268 * objnum);
    // Overwritten so that the 777 found below can only have come from the file.
    robot.shields = 1;
    EXPECT_TRUE(restore(game, old));
    EXPECT_EQ(robot.shields, 777);
    EXPECT_EQ(robot.control_type, CONTROL_TYPE_AI);
    EXPECT_TRUE(game.is_flying());
}

TEST(SavedGames, AFailedWriteKeepsTheOldSlot) {
    GameDriver game;
    game.start_flying();
    const Bytes good = save(game);

    // By default this signal ends the process when a file outgrows its limit; ignored, it lets the
    // write fail with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit lets 20,000 bytes through, so the write breaks off after the fixed part, in the
    // middle of the level state.
    const rlimit nearly_full{20'000, RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &nearly_full), 0);
    bool saved = true;
    game.call([&] { saved = state_save_all_sub("good.sg0", "newer", false); });
    EXPECT_FALSE(game.call_finished()) << "a message is up";
    // Closes the message, so that the save call can return and set saved, which starts as true to
    // make a false meaningful.
    game.tap(BUTTON_B);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(read_file("good.sg0") == good);
}

} // namespace
