// Plays the whole game: the real start-up, on the starter data, under the virtual clock, with scripted input.
//
//     GameDriver game;
//     game.start_flying();
//     game.hold(BUTTON_Y, 1000);
//     EXPECT_NE(ConsoleObject->pos, start);
//
// The game runs on a thread of its own, but never at the same time as the test: it moves only inside the calls below
// and is then parked in one of its sleeps. In flight that is between drawing a frame and reading the controls. The
// test may read and change every global there, and call whatever neither waits for input nor leaves the game; for the
// rest there is call(). A process can run one game; for a second one, or a peer, fork first (run_in_child).
#pragma once

#include "platform/buttons.h"
#include "platform/key_codes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Links the starter data into the working directory, where files that the test has already written stay.
void link_starter_data();

class GameDriver {
public:
    static constexpr int PATIENCE_MS = 30'000;

    // Runs the program until it first waits for something. The options come before the driver's own, and so win:
    // -320x240 -maxfps 30 -notitles -nosound -nomusic -nocdaudio -nojoystick, and -noserial without a -serialdevice.
    // The word "-titles" only drops -notitles, and "-sound" -nosound.
    explicit GameDriver(std::vector<std::string> options = {});
    // Unwinds the game wherever it is. Fails the test if it ended in an Error that nobody asked about.
    ~GameDriver();

    // Letting the game run. Times are virtual. All of these return at once when the program has ended.
    void wait(int milliseconds);
    // The condition is asked every millisecond. False when it did not come true in time.
    bool wait_until(const std::function<bool()>& condition, int patience_ms = PATIENCE_MS);
    // Frames of play or playback. False when they do not come, as under a menu.
    bool run_frames(int count);
    // Whether frames are running, rather than a menu or another screen. Lets a moment pass to find out.
    bool is_flying();

    // Runs `action` inside the game. Returns when it has finished, or when it has been waiting for a moment: it may
    // open a menu for the script to answer, start a level or throw LeaveGame.
    void call(std::function<void()> action);
    bool call_finished() const;
    // A call() that may run a game, as if the main menu had closed first.
    void call_from_main_menu(std::function<void()> action);
    // Takes an option that the main menu has no entry for, and runs the game that it starts.
    void choose_hidden_option(int option);
    // Called inside the game once a frame, and at every millisecond (to keep step with a peer, say).
    void each_frame(std::function<void()> function);
    void each_millisecond(std::function<void()> function);

    // The console's buttons. Pressing and releasing take no time; a tap is held and then left for a frame or two.
    void press(int button);
    void release(int button);
    void tap(int button);
    void tap(std::initializer_list<int> buttons); // one after another
    void hold(int button, int milliseconds);
    void chord(int held_button, int tapped_button);
    // A key that no button gives, with any of the KEY_SHIFTED family of flags. To hold one, see support/input.h.
    void type(int key_code);
    void type_text(std::string_view text);

    // The usual ways in, by buttons alone. A step that does not arrive fails the test.
    void reach_main_menu(); // from the start; creates the pilot "A", or takes the one that is offered
    void start_new_game();  // from the main menu, taking every default, to the first frames of flight
    void skip_briefing();   // until frames run
    void start_flying() { reach_main_menu(), start_new_game(); }

    // See support/screenshot.h.
    void screenshot(const std::string& name);

    bool has_ended() const;
    std::optional<int> exit_status() const; // what korvane_main returned
    std::string fatal_error();              // the message of the Error that it ended in, if any
};
