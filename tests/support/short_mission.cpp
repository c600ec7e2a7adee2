/*
 * Builds a mission of three levels as files and steers a game through it. write_short_mission has
 * to come first; start_short_mission then begins the mission from the main menu, and take_the_exit
 * leaves a level by holding one button. The assertions return only from the function they stand
 * in, so a caller goes on after a failure here.
 */
#include "support/short_mission.h"

#include "core/safe_file.h"
#include "datagen/mine/builder.h"
#include "datagen/starter/catalog.h"
#include "main/data/mission.h"
#include "main/game/game_mode.h"
#include "main/game/screen.h"
#include "main/pilot/player_file.h"
#include "main/world/object.h"
#include "support/game_driver.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

void write_corridor(const char* file_name, const char* title, int exit_kind) {
    namespace starter = datagen::starter;
    datagen::Level level = datagen::corridor(8);
    level.name = title;
    add_object(level, 1, datagen::hostage(starter::CLIP_HOSTAGE));
    add_wall(level, {SHORT_MISSION_DOOR_SEGMENT, datagen::FRONT}, datagen::door(starter::DOOR_PLAIN),
             starter::wall_clip_texture(starter::DOOR_PLAIN));
    add_object(level, 4, datagen::robot(starter::ROBOT_SURVEYOR, datagen::Behavior::still));
    add_object(level, 7, datagen::reactor());
    // The trigger goes on the side that is extended here, behind segment 0, so a ship that backs
    // out through it leaves the level.
    extend(level, {0, datagen::BACK});
    add_trigger(level, {0, datagen::BACK}, {.flags = exit_kind | datagen::Trigger::ON});
    ASSERT_TRUE(replace_file(file_name, write_level(level)));
}

} // namespace

void write_short_mission() {
    write_corridor("short1.rkl", "Upper drift", datagen::Trigger::SECRET_EXIT);
    write_corridor("short2.rkl", "Lower drift", datagen::Trigger::EXIT);
    write_corridor("shorts.rkl", "Old drift", datagen::Trigger::EXIT);
    // The order of the files numbers the levels; the 1 after shorts.rkl ties the secret level to
    // level 1, whose trigger is the secret exit.
    ASSERT_TRUE(replace_file("short.msn", "name = Short shift\nending = endreg.tex\n"
                                          "num_levels = 2\nshort1.rkl\nshort2.rkl\n"
                                          "num_secrets = 1\nshorts.rkl,1\n"));
}

void start_short_mission(GameDriver& game, int difficulty) {
    game.reach_main_menu();
    // The difficulty is saved as the pilot's default before the new game; the last assertion
    // checks that the game took it up.
    Player_default_difficulty = difficulty;
    write_player_file();
    game.tap({BUTTON_B, BUTTON_DOWN});
    game.start_new_game();
    ASSERT_STREQ(Current_mission_filename, SHORT_MISSION);
    ASSERT_EQ(Difficulty_level, difficulty);
}

void take_the_exit(GameDriver& game) {
    game.press(BUTTON_X);
    // EXPECT goes on after a timeout, so the button is released either way.
    EXPECT_TRUE(game.wait_until([] { return Screen_mode == SCREEN_MODE_MENU; }, 10'000));
    game.release(BUTTON_X);
}

object& first_object_of_type(int type) {
    const auto found = std::ranges::find(Objects, type, &object::type);
    return Objects.at(found - Objects.begin());
}

int count_objects_of_type(int type) { return static_cast<int>(std::ranges::count(Objects, type, &object::type)); }
