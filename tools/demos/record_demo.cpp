// Records one of the demos that ship with the starter data: the game itself, started as a player starts it, flies a
// level with the tests' autopilot at the controls while its own recorder runs, under a clock that moves only when the
// game sleeps. The same build thus gives the same demo every time, and a demo always agrees with the rules that play
// it back.
//
//     record_demo DATA_DIR NAME LEVEL SECONDS [door] [fight] [pickup]
//
// writes DATA_DIR/NAME.dem from a flight of SECONDS in LEVEL, and fails when the flight did not show what it names.
#include "core/fix.h"
#include "main/demo/demo_state.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/game/startup.h"
#include "main/world/object.h"
#include "main/world/reactor.h"
#include "main/world/wall.h"
#include "platform/events.h"
#include "platform/keys.h"
#include "play/autopilot.h"
#include "support/input.h"
#include "support/virtual_clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int PROMPT_MS = 200;     // between one screen's prompts
constexpr int SETTLE_FRAMES = 15;  // the ship's appearance, before the recording begins
constexpr int SPARE_SECONDS = 120; // for the screens around the flight
constexpr fix LONG_FLIGHT = 300_fx;
constexpr fix AFTER_THE_REACTOR = 2_fx;

struct Finished {};

// What the flight showed.
struct Record {
    int doors_opened = 0;
    int robots_destroyed = 0;
    int pickups = 0;
    fix distance = 0;
    fix duration = 0;
};

struct Belongings {
    int laser_level, primary_owned, secondary_ammo, keys, hostages, lives;
    fix shields;

    static Belongings now() {
        const player& me = local_player();
        int missiles = 0;
        for (const uint16_t ammo : me.secondary_ammo)
            missiles += ammo;
        return {me.laser_level,     me.primary_owned, missiles,  int(me.flags & PLAYER_FLAGS_ALL_KEYS),
                me.hostages_aboard, me.lives,         me.shields};
    }

    bool gained_on(const Belongings& before) const {
        return laser_level > before.laser_level || primary_owned != before.primary_owned ||
               secondary_ammo > before.secondary_ammo || keys != before.keys || hostages > before.hostages ||
               lives > before.lives || shields > before.shields;
    }
};

enum class Phase { front_end, briefing, settling, recording, naming };

struct Script {
    std::string name;
    int level = 1;
    fix length = 0;

    Phase phase = Phase::front_end;
    bool pilot_named = false;
    int64_t next_prompt_ms = 0;
    fix last_game_time = 0;
    int frames_in_phase = 0;
    fix recording_ends = 0;
    int robots_before = 0;   // destroyed in the level before the recording began
    std::vector<int> typing; // keys still to type into the name prompt

    Autopilot autopilot;
    Record record;
    Belongings belongings{};
    std::vector<uint8_t> door_states;
    vms_vector last_place{};
} script;

int key_code_of(char character) {
    for (int code = 0; code < NUM_KEYS; ++code)
        if (key_to_ascii(code) == static_cast<unsigned char>(character))
            return code;
    return 0;
}

bool prompt_due() {
    if (virtual_milliseconds() < script.next_prompt_ms)
        return false;
    script.next_prompt_ms = virtual_milliseconds() + PROMPT_MS;
    return true;
}

void tap(int button) {
    press_button(button);
    event_poll();
    release_button(button);
    event_poll();
}

void begin(Phase phase) {
    script.phase = phase;
    script.frames_in_phase = 0;
    script.next_prompt_ms = virtual_milliseconds() + PROMPT_MS;
}

void note_what_happened() {
    Record& record = script.record;
    const Belongings now = Belongings::now();
    record.pickups += now.gained_on(script.belongings);
    script.belongings = now;

    for (int i = 0; i < Num_walls; ++i) {
        const uint8_t state = Walls[i].state;
        record.doors_opened += script.door_states[i] == DOOR_STATE_CLOSED && state == DOOR_STATE_OPENING;
        script.door_states[i] = state;
    }
    record.robots_destroyed = local_player().level_robot_kills - script.robots_before;
    record.duration += FrameTime;
    record.distance += vm_vec_dist_quick(script.last_place, ConsoleObject->pos);
    script.last_place = ConsoleObject->pos;
}

void start_recording() {
    tap_key(KEY_F5); // no button does this
    script.autopilot = {};
    script.record = {};
    script.belongings = Belongings::now();
    script.door_states.resize(MAX_WALLS);
    std::transform(Walls.begin(), Walls.end(), script.door_states.begin(), [](const wall& w) { return w.state; });
    script.last_place = ConsoleObject->pos;
    script.robots_before = local_player().level_robot_kills;
    script.recording_ends = GameTime + script.length;
    begin(Phase::recording);
}

void stop_recording() {
    script.autopilot.let_go();
    tap_key(KEY_F5);
    script.typing.clear();
    for (const char character : script.name)
        script.typing.push_back(key_code_of(character));
    script.typing.push_back(KEY_ENTER);
    begin(Phase::naming);
}

// The start of each frame of flight.
void next_frame() {
    ++script.frames_in_phase;
    switch (script.phase) {
    case Phase::front_end:
        if (Current_level_num != script.level) {
            begin(Phase::briefing);
            StartNewGame(script.level); // the menus start every game at the first level
        }
        begin(Phase::settling);
        break;
    case Phase::settling:
        if (script.frames_in_phase >= SETTLE_FRAMES)
            start_recording();
        break;
    case Phase::recording:
        if (!demo_recording())
            break; // the key is read in the next frame
        note_what_happened();
        // The recording would be suspended in the exit sequence, where the key that ends it does nothing.
        if (Fuelcen_control_center_destroyed && script.recording_ends > GameTime + AFTER_THE_REACTOR)
            script.recording_ends = GameTime + AFTER_THE_REACTOR;
        if (GameTime < script.recording_ends)
            script.autopilot.fly();
        else
            stop_recording();
        break;
    case Phase::briefing:
    case Phase::naming: break;
    }
}

// Between frames, or while a screen waits for input.
void answer_screens() {
    switch (script.phase) {
    case Phase::front_end:
        // A new pilot is named A, then every prompt takes its first choice until the briefing.
        if (!prompt_due())
            return;
        if (Function_mode == FUNCTION_MODE_GAME)
            tap(BUTTON_START);
        else
            tap(std::exchange(script.pilot_named, true) ? BUTTON_B : BUTTON_A);
        break;
    case Phase::briefing:
        if (prompt_due())
            tap(BUTTON_START);
        break;
    case Phase::naming:
        if (!script.typing.empty() && prompt_due()) {
            tap_key(script.typing.front());
            script.typing.erase(script.typing.begin());
        }
        break;
    default: break;
    }
}

void after_sleep() {
    if (std::uncaught_exceptions() > 0)
        return;
    if (virtual_milliseconds() > 1000LL * (f2i(script.length) + SPARE_SECONDS)) {
        std::fprintf(stderr, "record_demo: %s is out of time (phase %d, demo state %d) in %s\n", script.name.c_str(),
                     int(script.phase), Newdemo_state, script.autopilot.report().c_str());
        std::exit(EXIT_FAILURE);
    }
    if (script.phase == Phase::naming && script.typing.empty() && fs::exists(script.name + ".dem"))
        throw Finished{};
    const bool flying = Function_mode == FUNCTION_MODE_GAME && !demo_playing() && GameTime != script.last_game_time;
    script.last_game_time = GameTime;
    if (flying)
        next_frame();
    else
        answer_screens();
}

int run_game() {
    // At the console's resolution, which shows as much as the desktop's 640x480 and takes a third of the time.
    std::vector<std::string> words{"korvane",  "-320x240", "-maxfps",    "30",          "-notitles",
                                   "-nosound", "-nomusic", "-nocdaudio", "-nojoystick", "-noserial"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    use_virtual_clock();
    on_virtual_sleep(after_sleep);
    try {
        korvane_main(static_cast<int>(argv.size()), argv.data());
    } catch (const Finished&) {
        return EXIT_SUCCESS;
    }
    std::fprintf(stderr, "record_demo: the game ended before %s was recorded\n", script.name.c_str());
    return EXIT_FAILURE;
}

bool shows_all_it_should(std::vector<std::string_view> wanted) {
    const Record& record = script.record;
    const struct {
        const char* word;
        int count;
    } shown[] = {{"door", record.doors_opened}, {"fight", record.robots_destroyed}, {"pickup", record.pickups}};
    bool good = record.distance >= LONG_FLIGHT;
    if (!good)
        std::fprintf(stderr, "record_demo: %s flies only %d units\n", script.name.c_str(), f2i(record.distance));
    for (const auto& [word, count] : shown) {
        if (std::ranges::count(wanted, word) > 0 && count == 0) {
            std::fprintf(stderr, "record_demo: %s shows no %s\n", script.name.c_str(), word);
            good = false;
        }
    }
    return good;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: record_demo DATA_DIR NAME LEVEL SECONDS [door] [fight] [pickup]\n");
        return EXIT_FAILURE;
    }
    const fs::path data = fs::absolute(argv[1]);
    script.name = argv[2];
    script.level = std::atoi(argv[3]);
    script.length = i2f(std::atoi(argv[4]));
    const std::vector<std::string_view> wanted(argv + 5, argv + argc);

    // A directory of its own, in which the game finds only the data, as in a player's folder on the first start.
    const fs::path work = fs::current_path() / ("recording-" + script.name);
    fs::remove_all(work);
    fs::create_directories(work);
    fs::current_path(work);
    for (const char* file : {"korvane.hog", "korvane.pig"})
        fs::create_symlink(data / file, file);
    // What the game prints stays in its log, which is kept when the recording fails.
    if (!std::freopen("game.log", "w", stdout))
        return EXIT_FAILURE;
    setenv("SDL_VIDEODRIVER", "dummy", true);
    setenv("SDL_AUDIODRIVER", "dummy", true);

    if (run_game() != EXIT_SUCCESS || !shows_all_it_should(wanted)) {
        std::fprintf(stderr, "record_demo: what the game printed is in %s\n", (work / "game.log").c_str());
        return EXIT_FAILURE;
    }
    const Record& record = script.record;
    std::fprintf(stderr, "%s: level %d, %d s, %d units flown, %d doors opened, %d robots destroyed, %d pickups\n",
                 script.name.c_str(), script.level, f2i(record.duration), f2i(record.distance), record.doors_opened,
                 record.robots_destroyed, record.pickups);
    fs::copy_file(script.name + ".dem", data / (script.name + ".dem"), fs::copy_options::overwrite_existing);
    fs::current_path(work.parent_path());
    fs::remove_all(work);
    return EXIT_SUCCESS;
}
