/*
 * Posts cockpit messages and changes the state they depend on, then compares the message list, the
 * drawn screen or the log file with the expected text. Texts go in through say and come back
 * through shown. Tests that need time to pass or a frame to be drawn run a Flight. Options, game
 * mode and players are globals, so the order of assignments and posts inside a test is part of
 * what it checks.
 */
#include "core/safe_file.h"
#include "core/strings.h"
#include "flight.h"
#include "main/cockpit/hud_log.h"
#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/game/death.h"
#include "main/game/game_mode.h"
#include "main/game/screen.h"
#include "main/multi/kills.h"
#include "net/protocol/records.h"
#include "support/front_end.h"
#include "support/process.h"
#include "support/screen_text.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace {

void say(const std::string& text, int message_class = HUD_CLASS_GENERAL) {
    hud_message(message_class, "%s", text.c_str());
}

std::string shown() {
    std::string all;
    for (int position = 0; position < HUD_nmessages; ++position)
        all += std::string(hud_shown_message(position)) + " ";
    return all;
}

// Answers with a fixed text unless exactly one file matches, so a second log under the same
// pattern also fails the comparison. The hour may start with a blank or a digit, as in " 9:05:07
// ".
std::string log_without_times(const std::string& pattern) {
    const std::vector<std::string> files = find_files(pattern);
    return files.size() != 1 ? "no such log"
                             : std::regex_replace(file_contents(files[0]), std::regex("[ 0-9]\\d:\\d\\d:\\d\\d "), "");
}

} // namespace

TEST(Messages, FourShowAndARepeatPushesWithoutAdding) {
    for (const char* text : {"a", "b", "b", "c", "d", "e"})
        say(text);
    EXPECT_EQ(shown(), "b c d e ");
    // The list is full at four, and the repeated "e" still pushes out the oldest, "b", which
    // leaves three.
    say("e");
    EXPECT_EQ(shown(), "c d e ");

    // The edge of the limit: 149 characters raise no error, 150 do.
    EXPECT_EQ(fatal_error_of([] { say(std::string(149, 'x')); }), "");
    EXPECT_TRUE(contains(fatal_error_of([] { say(std::string(150, 'x')); }), "Limit is 150 characters"));
}

TEST(Messages, FiltersDropOnlyTheirClasses) {
    MSG_Noredundancy = MSG_Playermessages = true;
    say("full", HUD_CLASS_PICKUP_FULL | HUD_CLASS_PICKUP_OWNED);
    say("alone", HUD_CLASS_PICKUP);
    // From here on a plain pickup is dropped; "alone" got through because it was posted before the
    // network game.
    Game_mode = GAME_MODE_NETWORK;
    say("pickup", HUD_CLASS_PICKUP);
    say("chat", HUD_CLASS_CHAT);
    // The general class is not filtered, and that keeps the message although a pickup alone was
    // just dropped.
    say("both", HUD_CLASS_PICKUP | HUD_CLASS_GENERAL);
    EXPECT_EQ(shown(), "alone chat both ");
}

TEST(Messages, ExpireOneByOneAndCanBeRecalled) {
    Flight game({"-640x480"});
    // The full stop ends the number, so "note 10." cannot be found inside "note 100.". Notes 97 to
    // 100 stay on the list, and the two waits take off 97 and then 98.
    for (int number = 1; number <= 100; ++number)
        say("note " + std::to_string(number) + ".");
    game.wait(3100);
    EXPECT_EQ(HUD_nmessages, 3);
    game.wait(2050);
    EXPECT_EQ(HUD_nmessages, 2);
    EXPECT_FALSE(screen_shows("note 98."));

    zoph_hud_recall_msgs();
    game.draw();
    // The history ends between notes 21 and 22; notes 22 to 100 are 79 texts.
    EXPECT_TRUE(screen_shows("note 22.\nnote 100."));
    EXPECT_FALSE(screen_shows("note 21."));
}

TEST(Messages, NewestShowsAboveAReducedStatusBarWindow) {
    Flight game({"-320x200"});
    Game_window_w = 200;
    Game_window_h = 100;
    game.select_view(COCKPIT_STATUS_BAR);
    say("older");
    say("newer");
    game.run_frames(5);
    EXPECT_TRUE(screen_shows("newer"));
    EXPECT_FALSE(screen_shows("older"));
    game.wait(5200);
    EXPECT_FALSE(screen_shows("newer"));
}

TEST(Messages, GameOverShowsOnlyOnTheLastLife) {
    Flight game;
    Player_is_dead = Player_exploded = true;
    for (const int lives : {2, 1}) {
        // The count includes the life just lost, so a dead player with 1 has none left.
        local_player().lives = lives;
        game.draw();
        EXPECT_TRUE(screen_shows(txt(TXT_PRESS_ANY_BUTTON)));
        EXPECT_EQ(screen_shows(txt(TXT_GAME_OVER)), lives == 1);
    }
}

TEST(MessageLog, EachRunTakesTheNextFreeNumber) {
    std::filesystem::create_directory("logs");
    // Each run is a child process and so starts with fresh globals. The second finds the first
    // one's file and moves on to .001.
    for (int run = 0; run < 2; ++run)
        run_in_child([] {
            GameDriver game({"-hudlog", "-hudlogdir", "logs"});
            game.reach_main_menu();
            // Control bytes stay out of the log: "\2\7two\4" is written as "two". The one that
            // ends "three" has nothing after it, and "four" must still follow.
            for (const char* text : {"one", "\2\7two\4", "three\1", "four", "five"})
                say(text);
        });
    for (const char* pattern : {"logs/20??????.000", "logs/20??????.001"})
        EXPECT_TRUE(contains(log_without_times(pattern), "\none\ntwo\nthree\nfour\nfive\n"))
            << log_without_times(pattern);
}

TEST(MessageLog, LongAndMissingFoldersAreSurvived) {
    const std::string folder(125, 'd');
    hud_log_setdir(folder);
    // A folder of 127 characters is refused and the earlier one of 125 stays, as the error naming
    // "ddd" shows.
    hud_log_setdir(std::string(127, 'e'));
    toggle_hud_log();
    EXPECT_TRUE(contains(shown(), "error opening ddd"));

    std::filesystem::create_directory(folder);
    // After the failed opening the log still counts as off, so this toggle opens it and the next
    // one closes it.
    toggle_hud_log();
    say("kept");
    toggle_hud_log();
    EXPECT_TRUE(log_without_times(folder + "/*").ends_with("kept\nclosing hud log file\n"));
}

TEST(MessageLog, FollowsTheMultiplayerGameAndHoldsItsKillMatrix) {
    HUD_log_multi_autostart = true;
    // Not logged, as no network game is on yet. The log opens for "during" and closes at "after",
    // which is not written either.
    say("before");
    Game_mode = GAME_MODE_NETWORK;
    N_players = 2;
    multi_reset_kills();
    copy_text(Netgame.mission_title, "Deep");
    copy_text(Players[0].name, "ANN");
    copy_text(Players[1].name, "BOB");
    // Rows are killers and columns victims. ANN's one kill of herself is printed as -1, and her 4
    // deaths are 3 by BOB and that one. BOB comes first with the higher score.
    kill_matrix[0] = {1, 0};
    kill_matrix[1] = {3, 0};
    Players[0].kills = -1;
    Players[1].kills = 3;
    Players[0].times_killed = 4;
    say("during");
    kmatrix_log(true);
    Game_mode = GAME_MODE_NORMAL;
    say("after");

    const std::string log = log_without_times("20*");
    EXPECT_EQ(log.substr(log.find('\n') + 1), "during\n"
                                              "Mission: Deep\n"
                                              "      BOB      ANN    kills\n"
                                              "      BOB        0        3        3\n"
                                              "      ANN        0       -1       -1\n"
                                              "  deaths:        0        4\n"
                                              "closing hud log file\n");
}
