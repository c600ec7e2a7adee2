/*
 * Starts the whole program with different options and checks its exit status, its output and the
 * files it leaves behind. Runs that end by themselves go through run_program, which calls
 * korvane_main in a child process and then prints whether video is open. The last test has to
 * press buttons and quit, so it steers the game through GameDriver instead.
 */
#include "core/safe_file.h"
#include "main/game/player.h"
#include "main/game/startup.h"
#include "support/game_driver.h"
#include "support/process.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// The program as it ships, on the real clock: only for runs that end by themselves.
ProcessResult run_program(std::vector<std::string> words, std::string program = "korvane") {
    link_starter_data();
    words.insert(words.begin(), {program, "-notitles", "-nosound", "-nomusic", "-noserial", "-320x200"});
    return run_in_child([&words] {
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        const int status = korvane_main(static_cast<int>(argv.size()), argv.data());
        // Reached only if korvane_main returns. std::exit then flushes the line into the captured
        // output, where the help test expects it right after the last option.
        std::printf("video %d\n", SDL_WasInit(SDL_INIT_VIDEO) != 0);
        std::exit(status);
    });
}

TEST(StartUp, HelpPrintsTheOptionsAndOpensNoVideo) {
    const ProcessResult run = run_program({"-?"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.starts_with("Q3V-Tessary v0.50\nBased on: KORVANE   v1.0\n\n System Options:\n\n  -fps  "));
    EXPECT_TRUE(contains(run.output, "\n  -help, -h, -?, ?   View this help screen\n\nvideo 0\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "\n  -maxfps <n>        Set maximum framerate (1-80)\n")) << "the limit it takes";
}

TEST(StartUp, NorunLoadsTheDataAndWritesNothing) {
    // The number 0x1ff must be reported as 0xff, so no more than one byte of it is kept. The hint
    // must repeat the program name with its path.
    const ProcessResult run =
        run_program({"-norun", "-verbose", "-xcontrol", "0x1ff", "16", "-xver", "3"}, "../games/kv");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(contains(run.output, "\nType '../games/kv -help' for a list of command-line options.\n"));
    for (const char* line : {"Using 320x200 ...", "menu using game resolution ...", "External Controller int: 0xff, "})
        EXPECT_TRUE(contains(run.output, line)) << line;
    EXPECT_FALSE(file_exists("korvane.cfg"));
}

TEST(StartUp, ABadBackgroundTileIsFatal) {
    // Nothing in the options ends this run, only the error does, so the test must not go on with a
    // good picture in place.
    ASSERT_TRUE(replace_file("statback.pcx", "no picture"));
    const ProcessResult run = run_program({});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.output, "File statback.pcx - PCX error"));
}

TEST(StartUp, AutomaticDemosNeedADemo) {
    const ProcessResult run = run_program({"-autodemo"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.output, "No demo files were found for autodemo mode!"));
}

TEST(StartUp, ANamedDemoThatIsNotThereIsNamedFirst) {
    const ProcessResult run = run_program({"-demo", "nothere"});
    EXPECT_EQ(run.status, 1);
    // Comparing from the first error onward fails the test if a different error is printed
    // earlier.
    const size_t error = run.output.find("Error: ");
    ASSERT_NE(error, std::string::npos) << run.output;
    EXPECT_TRUE(
        run.output.substr(error).starts_with("Error: Cannot open the demo nothere: No such file or directory\n"))
        << run.output;
    EXPECT_FALSE(contains(run.output, "No demo files")) << run.output;
}

TEST(StartUp, ThePilotOptionSkipsTheSelectorAndQuittingWritesTheConfiguration) {
    // The first game runs in a child process, so the second one starts here with fresh state and
    // only the pilot file carries over.
    run_in_child([] {
        GameDriver game;
        game.type_text("longname");
        game.tap({BUTTON_B, BUTTON_B});
    });
    ASSERT_TRUE(file_exists("longname.plr"));

    GameDriver game({"-pilot", "LongName.plr"});
    game.wait(200);
    EXPECT_STREQ(local_player().name, "LONGNAME");
    // Removed while the game runs, so that finding it afterwards proves that quitting wrote it.
    std::remove("korvane.cfg");
    game.tap({BUTTON_UP, BUTTON_B});
    game.wait(200);
    EXPECT_EQ(game.exit_status(), 0);
    EXPECT_TRUE(file_exists("korvane.cfg"));
}

} // namespace
