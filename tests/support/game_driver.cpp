/*
 * Runs the game's main function on a second thread and passes control back and forth, so that test
 * and game take turns. A driver call stores a parking condition and hands over the turn; the game
 * runs until its sleep hook finds the condition true, then parks inside that sleep while the test
 * goes on. Work for the game's thread travels the same way, as a pending call that runs at the
 * parking spot. All of this shares one global session whose plain fields have no lock of their
 * own: they rely on the mutex in the hand-over for their order.
 */
#include "support/game_driver.h"

#include "core/error.h"
#include "core/safe_file.h"
#include "core/scope_exit.h"
#include "main/game/game.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/startup.h"
#include "main/menus/main_menu.h"
#include "main/pilot/pilot.h"
#include "platform/events.h"
#include "platform/keys.h"
#include "platform/timer.h"
#include "support/input.h"
#include "support/screenshot.h"
#include "support/virtual_clock.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <utility>

namespace {

constexpr int TAP_MS = 50;     // longer than a frame
constexpr int MOMENT_MS = 150; // long enough for any screen to come up
constexpr int MAX_PROMPTS = 8;
// A screen that polls for input without ever sleeping would stop the virtual clock.
constexpr int POLLS_PER_MILLISECOND = 2000;

// Thrown through the game's own stack to unwind it when the driver is destroyed.
struct Shutdown {};
struct FatalError {
    std::string message;
};

// Lets exactly one of the two threads run.
class Turns {
public:
    enum Side { TEST, GAME };

    void give_to(Side side) {
        const std::lock_guard lock(mutex_);
        turn_ = side;
        changed_.notify_one();
    }

    void wait_for(Side side) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return turn_ == side; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Side turn_ = TEST;
};

// The clock's and the pump's hooks are plain functions, so the one game of the process is a global.
struct Session {
    Turns turns;
    std::thread thread;
    std::vector<std::string> words;

    // Asked on the game's thread, while the test's thread is blocked in run_until.
    std::function<bool()> should_park;
    std::function<void()> pending_call, frame_function, millisecond_function;
    // Depth of nested calls: an action that sleeps can be parked in, and the next call then runs
    // on top of it.
    int calls_running = 0;
    bool shutting_down = false;

    int frames = 0;
    fix last_game_time = 0;
    int polls_since_sleep = 0;

    bool ended = false;
    std::optional<int> status;
    std::string error;
    bool error_seen = false;
} session;

// The hooks also fire when the test's thread polls or sleeps, as press() does; this flag makes
// them ignore that.
thread_local bool inside_game = false;

void run_pending_call() {
    // Taken out before it runs, so that a sleep inside the action does not start it again.
    const auto action = std::exchange(session.pending_call, nullptr);
    struct Running {
        Running() { ++session.calls_running; }
        ~Running() { --session.calls_running; }
    } running;
    action();
}

void after_sleep() {
    // A destructor may sleep while the stack unwinds. Throwing Shutdown again from there would
    // terminate the process, and parking would halt the unwinding halfway.
    if (!inside_game || std::uncaught_exceptions() > 0)
        return;
    session.polls_since_sleep = 0;
    if (session.millisecond_function)
        session.millisecond_function();
    // A frame counts when GameTime differs from its value at the previous sleep, so several sleeps
    // within one frame add only one.
    if (std::exchange(session.last_game_time, GameTime) != GameTime) {
        ++session.frames;
        if (session.frame_function)
            session.frame_function();
    }

    // Without a pending call the game leaves the loop and plays on. With one, it runs the action
    // and asks the condition again, so a quick action returns control with no virtual time passed.
    // The flag is tested first because the destructor leaves no condition to ask.
    while (!session.shutting_down && session.should_park()) {
        session.turns.give_to(Turns::TEST);
        session.turns.wait_for(Turns::GAME);
        session.last_game_time = GameTime; // the test may have set it
        if (!session.pending_call)
            break;
        run_pending_call();
    }
    if (session.shutting_down)
        throw Shutdown{};
}

void before_poll() {
    // The 2001st poll without a sleep forces a delay of one millisecond, so that time moves on and
    // deadlines can be reached.
    if (inside_game && ++session.polls_since_sleep > POLLS_PER_MILLISECOND)
        kv_delay(1);
}

void run_program() {
    inside_game = true;
    session.turns.wait_for(Turns::GAME);
    // The pointers lead into session.words, which must therefore stay unchanged while the program
    // runs.
    std::vector<char*> argv;
    for (std::string& word : session.words)
        argv.push_back(word.data());
    try {
        session.status = korvane_main(static_cast<int>(argv.size()), argv.data());
    } catch (const Shutdown&) {
    } catch (const FatalError& fatal) {
        session.error = fatal.message;
    }
    // Set before the turn goes back, so that the test wakes to a finished program and later runs
    // return at once instead of waiting for a thread that is gone.
    session.ended = true;
    session.turns.give_to(Turns::TEST);
}

// Returns when the game has parked or ended. The condition may refer to the caller's locals: the
// caller is blocked meanwhile, and the next run replaces the condition before the game looks at it
// again.
void run_until(std::function<bool()> should_park) {
    if (session.ended)
        return;
    session.should_park = std::move(should_park);
    session.turns.give_to(Turns::GAME);
    session.turns.wait_for(Turns::TEST);
}

std::vector<std::string> command_line(std::vector<std::string> words) {
    const auto add_unless = [&words](const char* unwanted, const char* option) {
        if (std::ranges::count(words, unwanted) == 0)
            words.emplace_back(option);
    };
    words.insert(words.begin(), "korvane");
    words.insert(words.end(), {"-320x240", "-maxfps", "30", "-nomusic", "-nocdaudio", "-nojoystick"});
    add_unless("-titles", "-notitles");
    add_unless("-sound", "-nosound");
    add_unless("-serialdevice", "-noserial");
    return words;
}

// Searches the game's own key table backwards. Plain codes come first, so shift is used only for
// characters that need it; 0 means that no key gives the character.
int key_code_of(char character) {
    for (const int shift : {0, +KEY_SHIFTED})
        for (int code = 0; code < NUM_KEYS; ++code)
            if (key_to_ascii(code | shift) == character)
                return code | shift;
    return 0;
}

} // namespace

void link_starter_data() {
    namespace fs = std::filesystem;
    // Taking an error code instead of an exception lets a name that already exists keep its file.
    std::error_code exists_already;
    for (const fs::directory_entry& file : fs::directory_iterator(KORVANE_DATA_DIR))
        if (const fs::path type = file.path().extension(); type == ".hog" || type == ".pig")
            fs::create_symlink(file, file.path().filename(), exists_already);
}

GameDriver::GameDriver(std::vector<std::string> options) {
    // The words always hold at least the program's name and are not cleared by the destructor, so
    // a second driver is refused even after the first is gone.
    if (!session.words.empty())
        throw std::logic_error("A process can run only one game");
    session.words = command_line(std::move(options));
    link_starter_data();
    // The clock and the hooks have to be in place before the thread starts, since the program may
    // sleep, poll or fail from its first moment.
    use_virtual_clock();
    on_virtual_sleep(after_sleep);
    event_set_source(before_poll);
    set_error_exit([](const char* message) { throw FatalError{message}; });

    session.thread = std::thread(run_program);
    run_until([] { return true; });
}

GameDriver::~GameDriver() {
    // With the flag set, the game's next step out of its sleep throws Shutdown. The turn comes
    // back once its stack has unwound, and only then can the thread be joined and the error hook
    // removed.
    session.shutting_down = true;
    run_until(nullptr);
    session.thread.join();
    set_error_exit(nullptr);
    if (!session.error.empty() && !session.error_seen)
        ADD_FAILURE() << "The game ended with" << session.error;
}

void GameDriver::wait(int milliseconds) {
    wait_until([] { return false; }, milliseconds);
}

// A condition that already holds costs no virtual time. Otherwise `met` keeps the answer from the
// moment of parking; if the program ended instead, the condition is asked once more, as its end
// may have made it true.
bool GameDriver::wait_until(const std::function<bool()>& condition, int patience_ms) {
    const int64_t deadline = virtual_milliseconds() + patience_ms;
    bool met = condition();
    if (!met)
        run_until([&] { return (met = condition()) || virtual_milliseconds() >= deadline; });
    return met || (session.ended && condition());
}

bool GameDriver::run_frames(int count) {
    const int last = session.frames + count;
    // Twice the nominal time and a second more: with maxfps at 30, 30 frames get 30 * 1000 / 30 *
    // 2 + 1000 = 3000 ms.
    return wait_until([last] { return session.frames >= last; }, count * 1000 / maxfps * 2 + 1000);
}

bool GameDriver::is_flying() {
    const int last = session.frames + 2; // a restored game's clock jumps, which looks like one frame
    return wait_until([last] { return session.frames >= last; }, MOMENT_MS + 2000 / maxfps);
}

void GameDriver::call(std::function<void()> action) {
    // The call is over when the depth is back to what it was. If an earlier action still waits in
    // a menu, `running` is 1, and the new one is finished when the count returns to 1.
    const int running = session.calls_running;
    session.pending_call = std::move(action);
    wait_until([running] { return !session.pending_call && session.calls_running <= running; }, MOMENT_MS);
}

void GameDriver::call_from_main_menu(std::function<void()> action) {
    call([action = std::move(action)] {
        // The menu is still open underneath. Its stop on the clock would make a game's first frame last for ages.
        const int stops = std::exchange(timer_paused, 0);
        // Puts the stops back even when the action leaves by an exception, as the menu underneath
        // still counts on them.
        const ScopeExit restore([stops] { timer_paused = stops; });
        action();
    });
}

void GameDriver::choose_hidden_option(int option) {
    call_from_main_menu([option] {
        do_option(option);
        // The whole game then runs inside this call, which therefore returns to the test after a
        // moment while the game goes on.
        if (Function_mode == FUNCTION_MODE_GAME)
            game();
    });
}

bool GameDriver::call_finished() const { return session.calls_running == 0; }

void GameDriver::each_frame(std::function<void()> function) { session.frame_function = std::move(function); }

void GameDriver::each_millisecond(std::function<void()> function) {
    session.millisecond_function = std::move(function);
}

void GameDriver::press(int button) {
    press_button(button);
    // Delivers the event now, on the test's thread, so that it is in effect before the game runs
    // again.
    event_poll();
}

void GameDriver::release(int button) {
    release_button(button);
    event_poll();
}

void GameDriver::tap(int button) {
    hold(button, TAP_MS);
    wait(TAP_MS);
}

void GameDriver::tap(std::initializer_list<int> buttons) {
    for (const int button : buttons)
        tap(button);
}

void GameDriver::hold(int button, int milliseconds) {
    press(button);
    wait(milliseconds);
    release(button);
}

void GameDriver::chord(int held_button, int tapped_button) {
    press(held_button);
    hold(tapped_button, TAP_MS);
    release(held_button);
    wait(TAP_MS);
}

void GameDriver::type(int key_code) {
    tap_key(key_code);
    wait(TAP_MS);
}

void GameDriver::type_text(std::string_view text) {
    for (const char character : text)
        type(key_code_of(character));
}

void GameDriver::reach_main_menu() {
    wait(MOMENT_MS);
    if (std::ranges::count(session.words, "-pilot") > 0 && *pilot_name())
        return;
    // With no pilot file a name has to be entered first; otherwise the B below is enough to take
    // the pilot that is offered.
    if (find_files("*.plr").empty())
        tap({BUTTON_A, BUTTON_B});
    tap(BUTTON_B);
    wait(MOMENT_MS);
    EXPECT_STRNE(pilot_name(), "") << "No pilot was chosen";
}

void GameDriver::start_new_game() {
    // Each B accepts one default. The limit keeps a stuck menu from looping forever, and
    // skip_briefing then reports the failure.
    for (int prompt = 0; prompt < MAX_PROMPTS && Function_mode != FUNCTION_MODE_GAME; ++prompt)
        tap(BUTTON_B);
    skip_briefing();
}

void GameDriver::skip_briefing() {
    for (int prompt = 0; prompt < MAX_PROMPTS; ++prompt) {
        // Asked before each tap, so that no START reaches a flight that is already under way.
        if (is_flying())
            return;
        tap(BUTTON_START);
    }
    ADD_FAILURE() << "The flight did not begin";
}

void GameDriver::screenshot(const std::string& name) { ::screenshot(name, gr_current_pal); }

bool GameDriver::has_ended() const { return session.ended; }
std::optional<int> GameDriver::exit_status() const { return session.status; }

std::string GameDriver::fatal_error() {
    // Asking counts as expecting the error, so the destructor no longer fails the test for it.
    session.error_seen = true;
    return session.error;
}
