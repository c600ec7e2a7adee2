/*
 * Chooses a pilot at the start of the game or from its menu, by feeding buttons and keys to the
 * running game. A typed name passes through the name box and the choice of controls and ends up in
 * a pilot file, an option file and the LastPlayer line of korvane.cfg. The tests look at those
 * files and at pilot_name().
 */
#include "main/pilot/pilot_choice.h"

#include "core/safe_file.h"
#include "main/pilot/config.h"
#include "main/pilot/pilot.h"
#include "support/front_end.h"
#include "support/process.h"
#include "support/screen_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PilotChoice, ANewPilotGetsTheConsoleLayout) {
    GameDriver game;
    game.tap({BUTTON_START, BUTTON_B}); // neither Esc nor an empty name gets past the first pilot's name
    // The buttons type their own letters, except that LEFT takes the X back and B confirms, which
    // leaves RAY.
    game.tap({BUTTON_R, BUTTON_A, BUTTON_X, BUTTON_LEFT, BUTTON_Y, BUTTON_B, BUTTON_B});

    const std::string file = file_contents("ray.plr");
    ASSERT_EQ(file.size(), 2262u);
    // The length of 12 is given because the header contains zero bytes, at which a plain string
    // literal would end.
    EXPECT_EQ(file.substr(0, 12), std::string("RLPK\x08\0\x10\0\1\0\0\0", 12));
    const std::vector<uint8_t> keys{200, 72,  208, 80,  203, 75,  205, 77,  56,  255, 255, 255, 255, 255, 255, 74,
                                    255, 78,  30,  255, 16,  255, 18,  255, 19,  157, 38,  255, 33,  255, 21,  255,
                                    45,  255, 48,  255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // The key tables start at 1910, which is 2262 less 350 bytes of tables and 2 bytes for control
    // type and sensitivity. The first 46 are compared.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 1910, file.begin() + 1956), keys);
    EXPECT_TRUE(contains(file_contents("korvane.cfg"), "LastPlayer=RAY\n"));
    EXPECT_TRUE(file_exists("ray.svt"));
}

TEST(PilotChoice, APilotNamedOnTheCommandLineIsNotAskedFor) {
    // A first start in another process leaves a.plr on disk but none of its globals in this one.
    run_in_child([] { GameInMenu{}; });
    GameDriver game({"-pilot", "a.plr"});
    game.wait(200);
    EXPECT_STREQ(pilot_name(), "A");
    EXPECT_TRUE(screen_shows("CPU SPEED"));
}

TEST(PilotChoice, RefusesAPresetNameThatCouldNotBeTyped) {
    // Used as it is, this name would lead to a path instead of a plain file name.
    put_file("korvane.cfg", "LastPlayer=./x\n");
    GameDriver game;
    game.tap({BUTTON_B, BUTTON_B, BUTTON_B});
    EXPECT_STREQ(pilot_name(), "");
    // The choice is still open after the refusal, and l.plr must be the only pilot file that comes
    // of it.
    game.tap({BUTTON_L, BUTTON_B, BUTTON_B});
    EXPECT_EQ(find_files("*.plr"), std::vector<std::string>{"l.plr"});
}

TEST(PilotChoice, RefusesATakenNameAndAsksTwiceAboutTheHatStick) {
    GameInMenu game;
    game.call(RegisterPlayer);
    game.type_keys({KEY_HOME, KEY_ENTER, KEY_ENTER}); // the box starts with "A", the pilot of a.plr
    game.screenshot("pilot-exists");
    // The first key closes the message about the taken name, after which B replaces the A in the
    // box.
    game.type_keys({KEY_ENTER, KEY_B, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    game.screenshot("hat-stick");
    game.type_keys({KEY_ENTER, KEY_DOWN, KEY_ENTER});
    EXPECT_FALSE(game.call_finished()) << "a box says that there is no joystick";
    game.type(KEY_ENTER);
    EXPECT_STREQ(pilot_name(), "B");
    EXPECT_EQ(Config_control_type, CONTROL_GAMEPAD);
}

} // namespace
