#include "main/demo/demo_playback.h"

#include "core/error.h"
#include "core/random.h"
#include "main/cockpit/hud_message.h"
#include "main/demo/demo_events.h"
#include "main/demo/demo_reader.h"
#include "main/demo/demo_record.h"
#include "main/demo/demo_scene.h"
#include "main/game/game_clock.h"
#include "main/game/palette_tint.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/multi/multi_game.h"
#include "main/render/render.h"
#include "main/weapons/morph.h"
#include "main/world/reactor.h"

#include <memory>
#include <new>
#include <optional>
#include <utility>

int NewdemoFrameCount = 0;
bool Newdemo_do_interpolate = true;

namespace {

constexpr int WINDING_FRAMES = 10;         // for each frame of the game
constexpr int FRAMES_BEFORE_STYLE = 10;    // played one for one, to compare the two frame rates
constexpr fix INTERPOLATION_LEAD = 1.2_fx; // how much slower the recording must be

// How recorded frames are fitted to the frames of this machine.
enum class Style { undecided, catch_up, interpolate };

using ObjectTable = std::array<object, MAX_OBJECTS>;

struct Playback {
    DemoReader demo;
    int Newdemo_old_cockpit = COCKPIT_FULL;
    char nd_save_callsign[CALLSIGN_LEN + 1] = {};

    Style style = Style::undecided;
    bool First_time_playback = true;
    fix nd_playback_total = 0;  // follows the recording's clock until it is under way
    fix PelkoPlaybackTotal = 0; // all the time spent playing
    fix interval_start = 0;     // on the clock of nd_playback_total
    fix recorded_interval = 0;  // between the two frames that are blended
    std::unique_ptr<ObjectTable> kept_objects;
};

Playback playback;

std::optional<std::string> random_demo() {
    const std::vector<std::string> names = find_files("*.dem");
    if (names.empty())
        return std::nullopt;
    return names[kv_rand() % names.size()];
}

void read_frame_or_stop() {
    if (!playback.demo.read_frame())
        newdemo_stop_playback();
}

// Reads a frame. The one that changes the level shows nothing of the new one, so the next is read too.
// Returns whether the level is still the same.
bool read_frame_past_level_change() {
    const int level = Current_level_num;
    read_frame_or_stop();
    if (level == Current_level_num)
        return true;
    read_frame_or_stop();
    return false;
}

// A copy of the objects in use; empty when there is no memory for it.
std::span<object> keep_objects() {
    if (!playback.kept_objects)
        playback.kept_objects.reset(new (std::nothrow) ObjectTable);
    if (!playback.kept_objects)
        return {};
    const std::span<object> kept = std::span(*playback.kept_objects).first(Highest_object_index + 1);
    std::copy_n(Objects.begin(), kept.size(), kept.begin());
    return kept;
}

// Looks at the next frame while paused, which leaves the mine alone, and moves the objects on show towards it.
void interpolate_frame(fix played, fix recorded) {
    const std::span<object> shown = keep_objects();
    if (shown.empty())
        return;
    Newdemo_vcr_state = VCR_PAUSED;
    read_frame_or_stop();
    blend_towards_objects(shown, std::min(fixdiv(played, recorded), FIX_ONE));
    playback.demo.return_to_previous_frame();
    Newdemo_vcr_state = VCR_PLAY;

    std::ranges::copy(shown, Objects.begin());
    reset_objects(static_cast<int>(shown.size()));
}

// Reads on until the recording is a frame ahead again, leaving the objects where they are seen.
void start_next_interval() {
    playback.recorded_interval = playback.demo.recorded_total() - playback.nd_playback_total;
    while (playback.recorded_interval < FrameTime) {
        const std::span<const object> earlier = keep_objects();
        if (earlier.empty()) {
            Warning("Couldn't get %d bytes for objects in interpolate playback\n", int{sizeof(ObjectTable)});
            return;
        }
        if (!read_frame_past_level_change())
            return;
        put_objects_back(earlier);
        playback.recorded_interval += playback.demo.frame_time();
        playback.interval_start = playback.nd_playback_total - FrameTime;
    }
}

void choose_style() {
    const fix recorded_total = playback.demo.recorded_total();
    if (fixmul(INTERPOLATION_LEAD, playback.nd_playback_total) < recorded_total) {
        playback.style = Style::interpolate;
        playback.recorded_interval = playback.demo.frame_time();
        playback.nd_playback_total = recorded_total + FrameTime;
        playback.interval_start = recorded_total;
    } else if (recorded_total < playback.nd_playback_total) {
        playback.style = Style::catch_up;
    }
}

void read_until(fix time) {
    while (time > playback.demo.recorded_total())
        read_frame_or_stop();
}

void DoPelkoInterpolate() {
    playback.PelkoPlaybackTotal += FrameTime;
    if (!std::exchange(playback.First_time_playback, false))
        read_until(playback.PelkoPlaybackTotal);
}

void play() {
    playback.nd_playback_total =
        NewdemoFrameCount < 1 ? playback.demo.recorded_total() : playback.nd_playback_total + FrameTime;
    if (playback.style == Style::undecided && NewdemoFrameCount > FRAMES_BEFORE_STYLE)
        choose_style();

    if (playback.style == Style::interpolate && Newdemo_do_interpolate) {
        if (playback.demo.recorded_total() - playback.nd_playback_total < FrameTime)
            start_next_interval();
        interpolate_frame(playback.nd_playback_total - playback.interval_start, playback.recorded_interval);
        return;
    }
    read_frame_or_stop();
    if (playback.style == Style::catch_up)
        read_until(playback.nd_playback_total);
}

// Returns whether that led into the level before, whose reactor must have been destroyed.
bool newdemo_back_frames(int count) {
    const int level = Current_level_num;
    for (int frame = 0; frame < count; ++frame)
        playback.demo.read_frame_backwards();
    if (level == Current_level_num)
        return false;
    newdemo_pop_ctrlcen_triggers();
    return true;
}

void rewind() {
    if (NewdemoFrameCount < WINDING_FRAMES)
        newdemo_goto_beginning();
    else
        newdemo_back_frames(WINDING_FRAMES);
}

void step_backwards() {
    if (NewdemoFrameCount != 0 && newdemo_back_frames(1))
        newdemo_back_frames(1);
    Newdemo_vcr_state = VCR_PAUSED;
}

void fast_forward() {
    for (int frame = 0; frame < WINDING_FRAMES && !playback.demo.at_end(); ++frame)
        playback.demo.read_frame();
    if (playback.demo.at_end())
        Newdemo_vcr_state = VCR_PAUSED;
}

void step_forwards() {
    const int level = Current_level_num;
    if (!playback.demo.at_end() && playback.demo.read_frame() && level != Current_level_num)
        playback.demo.read_frame();
    Newdemo_vcr_state = VCR_PAUSED;
}

void advance() {
    if (Newdemo_vcr_state == VCR_PLAY)
        DoPelkoInterpolate();

    // These last only for as long as every frame records them anew.
    Fuelcen_control_center_destroyed = false;
    Fuelcen_seconds_left = -1;
    reset_palette_add();

    switch (Newdemo_vcr_state) {
    case VCR_REWIND: rewind(); break;
    case VCR_FRAME_BACK: step_backwards(); break;
    case VCR_FAST_FORWARD: fast_forward(); break;
    case VCR_FRAME_FORWARD: step_forwards(); break;
    default: play();
    }
}

// Undoes a rear view or a death that the demo is in the middle of.
void restore_view() {
    Rear_view = false;
    select_cockpit(playback.Newdemo_old_cockpit);
}

} // namespace

DemoStart newdemo_start_playback(const char* file_name) {
    const std::optional<std::string> path = file_name ? file_name : random_demo();
    playback = {};
    if (!path || !playback.demo.open(*path))
        return DemoStart::none;

    change_playernum_to(0);
    copy_text(playback.nd_save_callsign, local_player().name);
    playback.Newdemo_old_cockpit = Cockpit_mode;
    Viewer = ConsoleObject = &Objects[0];
    reset_demo_events();
    if (!playback.demo.read_header(file_name == nullptr)) {
        const bool passed_over = playback.demo.passed_over();
        playback = {};
        return passed_over ? DemoStart::none : DemoStart::refused;
    }

    Game_mode = GAME_MODE_NORMAL;
    Function_mode = FUNCTION_MODE_GAME;
    Newdemo_state = DEMO_STATE_PLAYBACK;
    Newdemo_vcr_state = VCR_PLAY;
    NewdemoFrameCount = 0;
    init_morphs();
    try {
        newdemo_playback_one_frame(); // loads the level
        newdemo_playback_one_frame(); // places the first objects
    } catch (const LeaveGame&) {
        // The demo ended before there was a game to leave.
    }
    return demo_playing() ? DemoStart::started : DemoStart::refused;
}

void newdemo_stop_playback() {
    Newdemo_state = DEMO_STATE_NONE;
    change_playernum_to(0);
    copy_text(local_player().name, playback.nd_save_callsign);
    restore_view();
    HUD_clear_messages(); // they were the demo's
    playback = {};
    Game_mode = GAME_MODE_GAME_OVER;
    Function_mode = FUNCTION_MODE_MENU;
    throw LeaveGame{};
}

void newdemo_playback_one_frame() {
    if (Newdemo_vcr_state != VCR_PAUSED)
        advance();
    keep_demo_timers_running();
}

void newdemo_goto_beginning() {
    if (NewdemoFrameCount == 0)
        return;
    Newdemo_vcr_state = VCR_PLAY;
    restore_view();
    playback.nd_playback_total = playback.PelkoPlaybackTotal = 0;
    if (!playback.demo.read_header(false))
        newdemo_stop_playback();
    read_frame_or_stop();
    read_frame_or_stop();
    Newdemo_vcr_state = VCR_PAUSED;
}

void newdemo_goto_end() {
    Newdemo_vcr_state = VCR_PLAY;
    playback.demo.read_last_frame();
    Newdemo_vcr_state = VCR_PAUSED;
}

int newdemo_get_percent_done() {
    if (demo_playing())
        return playback.demo.percent_done();
    return demo_recording() ? Newdemo_num_written : 0;
}
