/*
 * Reads, upgrades and writes the binary pilot file, and checks that damaged files and failed
 * writes leave the files on disk as they were. PilotFile builds input of a chosen version byte by
 * byte, and PlayerFileTest runs a game in its menu for the pilot "ray". Calls that may open a
 * message box run through game.call, because they return only after a key has closed the box. The
 * last test starts the whole game in child processes instead, with a damaged file of the pilot
 * "A".
 */
#include "main/pilot/player_file.h"

#include "core/safe_file.h"
#include "datagen/format/bytes.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/game/player.h"
#include "main/game/saved_game.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/menus/bindings.h"
#include "main/multi/chat.h"
#include "main/pilot/config.h"
#include "main/pilot/pilot.h"
#include "main/pilot/weapon_order.h"
#include "support/front_end.h"
#include "support/process.h"
#include "support/screen_text.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

// The defaults give a sound version 8 file of 2262 bytes: a header of 20, one level entry of 10,
// ten slots of 174, four macros of 35, 350 key bytes and 2 for control type and sensitivity.
struct PilotFile {
    int version = 8;
    int count = 1; // of the header; from version 6 on, one entry follows whatever it says
    // Extra bytes between the header and the levels; the reader accepts 8 of them in version 8.
    int padding = 0;
    // Either 25 or 35 bytes. Files of one version occur with both, so the version alone does not
    // tell the layout.
    int macro_size = 35;
    // The slot that gets a description and so counts as used; -1 leaves all ten empty.
    int used_slot = -1;

    std::string bytes() const {
        datagen::Bytes file;
        file.text("RLPK").u16(version).u16(16).u32(count).u32(9).u32(0).zeros(padding);
        if (version >= 6)
            file.text("", 9).u8(5);
        // Version 7 has no slots at all. The name "../evil" in each slot would lead out of the
        // directory if a file name were made from it.
        for (int slot = 0; version != 7 && slot < 10; ++slot) {
            file.text(slot == used_slot ? "Old position" : "", 26).text("../evil", 9).zeros(23);
            file.fixed(100).fixed(100).u8(3).u8(1).zeros(116 - 42); // energy, shields, lives, level
            file.u32(2).zeros(20).u32(2).u32(1);                    // difficulty, next level
        }
        for (const char letter : {'a', 'b', 'c', 'd'})
            file.text(std::string(macro_size, letter));
        file.text(std::string(350, KEY_Q)).u8(CONTROL_MOUSE).u8(11);
        return {file.begin(), file.end()};
    }
};

struct PlayerFileTest : testing::Test {
    // Members are constructed before this body runs, so the name replaces that of the pilot with
    // whom the game started.
    PlayerFileTest() { set_pilot_name("ray"); }

    GameInMenu game;
};

TEST_F(PlayerFileTest, ReadsEveryVersion) {
    // Before version 6 the level comes from the header's count: 7 means level 8 in version 4,
    // while 6 means level 6 in version 5. Later versions take the 5 from the entry.
    for (const auto& [file, level] : {std::pair{PilotFile{.version = 4, .count = 7, .macro_size = 25}, 8},
                                      {{.version = 5, .count = 6}, 6},
                                      {{.version = 6}, 5},
                                      {{.version = 7, .macro_size = 25}, 5},
                                      {{.version = 7}, 5},
                                      {{.padding = 8, .macro_size = 25}, 5},
                                      {{.padding = 8}, 5},
                                      {{}, 5}}) {
        SCOPED_TRACE(file.bytes().size());
        put_file("ray.plr", file.bytes());
        // Cleared in each round, so that the 11 must come from this file and not from the one
        // before.
        Config_joystick_sensitivity = 0;
        ASSERT_EQ(read_player_file(), 0);
        EXPECT_EQ(get_highest_level(), level);
        // The header says 9, which is brought down to 4.
        EXPECT_EQ(Player_default_difficulty, 4);
        // The macros are filled to the brim without a terminator. Of 35 letters 34 are kept, which
        // leaves room for the final zero; all 25 of the shorter kind fit.
        EXPECT_EQ(Network_message_macro[3], std::string(std::min(file.macro_size, 34), 'd'));
        EXPECT_EQ(kc_keyboard[45].value, KEY_Q);
        EXPECT_EQ(Config_joystick_sensitivity, 11);
    }
}

TEST_F(PlayerFileTest, ADamagedFileIsAnnouncedAndNeverOverwritten) {
    const std::string good = PilotFile{.used_slot = 1}.bytes();
    // A wrong signature, counts outside 0 to 5000, versions outside 4 to 8, and a size that fits
    // no layout. The count of 5000 is allowed in itself, but the file holds just one entry.
    std::vector<std::string> cases{"XLPK" + good.substr(4),          PilotFile{.count = -1}.bytes(),
                                   PilotFile{.count = 5001}.bytes(), PilotFile{.version = 3}.bytes(),
                                   PilotFile{.version = 9}.bytes(),  PilotFile{.version = 7, .padding = 1}.bytes(),
                                   PilotFile{.count = 5000}.bytes()};
    // The cuts fall in each part in turn: an empty file, one byte short of the header, in the
    // level entry, the slots, the macros and the keys, and just before the last byte.
    for (const size_t length : {0, 19, 25, 900, 1800, 2000, 2261})
        cases.push_back(good.substr(0, length));

    for (const std::string& file : cases) {
        SCOPED_TRACE(file.size());
        put_file("ray.plr", file);
        int result = 0;
        // Setting a level normally rewrites the file, so this would destroy the damaged one if the
        // failed reading did not stop it.
        game.call([&] { result = set_highest_level(9); });
        EXPECT_FALSE(game.call_finished());
        game.type(KEY_ENTER);
        EXPECT_NE(result, 0);
        EXPECT_TRUE(file_contents("ray.plr") == file);
    }
}

TEST_F(PlayerFileTest, AFailedWriteIsAnnouncedAndCostsNoFile) {
    // All three files must exist beforehand, or there would be nothing for the failed write to
    // damage.
    write_player_file();
    const auto files = [] {
        return file_contents("ray.plr") + file_contents("ray.svt") + file_contents("korvane.cfg");
    };
    const std::string before = files();
    int result = 0;
    {
        const FullDisk full;
        game.call([&] { result = set_highest_level(9); });
    }
    game.screenshot("pilot-write-failed");
    EXPECT_TRUE(screen_shows(txt(TXT_PILOT_WRITE_FAILED)));
    game.type(KEY_ENTER);
    EXPECT_NE(result, 0);
    EXPECT_TRUE(files() == before);
}

TEST_F(PlayerFileTest, KeepsTheHighestLevelOfEachMission) {
    put_file("extra.msn", "name = Extra\nnum_levels = 2\nlevel01.rkl\nlevel02.rkl\n");
    ASSERT_TRUE(load_mission_by_name("extra"));
    // A lower level is accepted without an error but does not replace the 2.
    for (const int level : {2, 1, -1})
        ASSERT_EQ(set_highest_level(level), 0);
    // The second mission adds one entry of 10 bytes to the 2262.
    EXPECT_EQ(file_contents("ray.plr").size(), 2272u);
    // Forgets the levels in memory, so that the 2 has to be read from the file.
    set_new_pilot_defaults();
    EXPECT_EQ(get_highest_level(), 2);

    load_mission(BUILT_IN_MISSION);
    EXPECT_EQ(get_highest_level(), 1);
    // The second entry starts at 30, after the 20 bytes of the header and the first entry. Renamed
    // from "extra" to "kelmorn", its level 2 counts for the built-in mission, whose own entry says
    // 1. The length of 8 includes the terminating zero.
    put_file("ray.plr", file_contents("ray.plr").replace(30, 8, "kelmorn\0", 8));
    EXPECT_EQ(get_highest_level(), 2);
}

TEST_F(PlayerFileTest, AnOldPositionBecomesASavedGameUnlessItsSlotIsTaken) {
    const std::string old = PilotFile{.version = 6, .used_slot = 3}.bytes();
    put_file("ray.plr", old);
    put_file("ray.svt", "[advanced ordering]\nsecondary=5,4,3,2,1\n[end]\n");
    put_file("ray.sg3", "precious");
    // A file already in slot 3 wins over the old position, whatever it contains.
    EXPECT_EQ(get_game_list(nullptr), 1);
    EXPECT_EQ(file_contents("ray.sg3"), "precious");

    std::remove("ray.sg3");
    {
        const FullDisk full;
        game.call([] { read_player_file(); });
        if (!game.call_finished())
            game.type(KEY_ENTER);
    }
    // If the saved game cannot be written, the pilot file must keep its old version, because it
    // still holds the only copy of the position.
    EXPECT_TRUE(file_contents("ray.plr") == old);

    game.call([] { EXPECT_EQ(get_game_list(nullptr), 0); });
    EXPECT_EQ(file_contents("ray.sg3").size(), 5207u);
    // Byte 4 is the low byte of the version, which has gone from 6 to 8.
    EXPECT_EQ(file_contents("ray.plr")[4], 8);
    read_player_file();
    // The conversion also leaves the weapon order of ray.svt as it was.
    EXPECT_EQ(secondary_order, (SecondaryOrder{5, 4, 3, 2, 1}));

    game.tap({BUTTON_DOWN, BUTTON_B, BUTTON_B});
    game.skip_briefing();
    // The slot stores level 1 as the current level and 2 as the next; the game goes on with the
    // next.
    EXPECT_EQ(Current_level_num, 2);
}

TEST_F(PlayerFileTest, TakesOnlyAResolutionThatCanBeDrawn) {
    write_player_file();
    // The game's modes run from 320 by 100 to 1600 by 1200.
    for (const auto& [width, height, taken] : {std::tuple{64, 480, false},
                                               {1, 1, false},
                                               {2, 480, false},
                                               {319, 200, false},
                                               {320, 99, false},
                                               {320, 100, true},
                                               {1600, 1200, true},
                                               {1601, 1200, false},
                                               {1600, 1201, false},
                                               {32040, 240, false}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        const std::string options =
            "[resolution]\nwidth=" + std::to_string(width) + "\nheight=" + std::to_string(height) + "\n[end]\n";
        put_file("ray.svt", options);
        // A refused size must leave the mode that an earlier row has set, not go back to some
        // default.
        const int before = Game_screen_mode;
        ASSERT_EQ(read_player_file(), 0);
        EXPECT_EQ(Game_screen_mode, taken ? int(make_screen_mode(width, height)) : before);
        EXPECT_EQ(file_contents("ray.svt"), options);
    }
}

TEST_F(PlayerFileTest, FilesGoByThePilotAndNotByADemosCallsign) {
    local_player().name[0] = 'Z';
    write_player_file();
    set_pilot_name("");
    write_player_file();
    // The a.plr comes from the start of the game in the fixture. An empty pilot name writes no
    // file, where it could have made one called ".plr".
    EXPECT_EQ(find_files("*.plr"), (std::vector<std::string>{"a.plr", "ray.plr"}));
    EXPECT_FALSE(file_exists(".plr"));
}

// Started with a damaged file of the pilot "A", the game says so or reads what it can, and goes on to its main menu.
TEST(DamagedPilotFile, IsRefusedOrReadAsTheKeyboardAndLeftAsItIs) {
    // The description follows 20 bytes of header and one entry of 10; the control type follows
    // 1910 bytes and 350 of keys.
    constexpr size_t FIRST_DESCRIPTION = 30, CONTROL_TYPE = 2260; // with one mission's level
    constexpr const char* REFUSAL = "Error invalid or unknown\nplayerfile-size";
    run_in_child([] { GameInMenu{}; });
    std::string good = file_contents("a.plr");
    ASSERT_EQ(good.size(), CONTROL_TYPE + 2);
    good.replace(FIRST_DESCRIPTION, 4, "Old", 4); // a position that a sound file would turn into a saved game
    const auto inserted = [&](size_t offset, std::string_view bytes) {
        return good.substr(0, offset) + std::string(bytes) + good.substr(offset);
    };
    std::string unknown_type = good;
    unknown_type[CONTROL_TYPE] = 7;

    // Only the unknown control type keeps the right size, so it alone is read, with the keyboard
    // in its place. The others are refused for their length, even where the change lies in data
    // that would look plausible.
    for (const auto& [damage, file, refused] : {std::tuple{"unknown control type", unknown_type, false},
                                                {"a byte inserted", inserted(1000, "x"), true},
                                                {"two bytes inserted in the levels", inserted(29, "AA"), true},
                                                {"cut short", good.substr(0, 2000), true},
                                                {"cut inside its header", good.substr(0, 10), true},
                                                {"too long", good + '\0', true}}) {
        SCOPED_TRACE(damage);
        put_file("a.plr", file);
        const ProcessResult run = run_in_child([&] {
            {
                GameDriver game({"-pilot", "a.plr"});
                game.wait(200);
                EXPECT_EQ(screen_shows(REFUSAL), refused);
                if (refused)
                    game.tap(BUTTON_B);
                game.wait(1000);
                EXPECT_TRUE(screen_shows("CPU SPEED"));
                EXPECT_FALSE(game.has_ended());
                EXPECT_EQ(Config_control_type, CONTROL_KEYBOARD);
            }
            // The parent does not see failures recorded in the child, so they travel as the exit
            // status. std::exit destroys no local variables, which is why the game is closed by
            // the inner block first.
            std::exit(testing::Test::HasFailure());
        });
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(file_contents("a.plr") == file);
        EXPECT_FALSE(file_exists("a.sg0"));
    }
}

} // namespace
