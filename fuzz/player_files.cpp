// The player's own files: settings of every kind, saved games and demos. Their seeds are what the game itself writes.
#include "core/args.h"
#include "core/safe_file.h"
#include "main/demo/demo_playback.h"
#include "main/demo/demo_record.h"
#include "main/game/game.h"
#include "main/game/game_mode.h"
#include "main/game/saved_game.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/menus/detail.h"
#include "main/menus/message_box.h"
#include "main/menus/score_table.h"
#include "main/menus/scores.h"
#include "main/multi/bans.h"
#include "main/multi/profile.h"
#include "main/pilot/config.h"
#include "main/pilot/player_file.h"
#include "main/pilot/statistics.h"
#include "main/weapons/weapon_select.h"
#include "net/drivers/broadcast_list.h"
#include "net/protocol/records.h"
#include "net/serial/settings.h"
#include "network.h"
#include "play.h"
#include "samples.h"
#include "support/input.h"
#include "support/virtual_clock.h"

#include <utility>

namespace {

// ---- Settings

void use_config(Input) {
    // Order matters: what the file says is applied and used for one frame before WriteConfigFile,
    // so the writer also meets any odd value that the reader let through.
    ReadConfigFile(true);
    set_detail_level_parameters(Detail_level);
    play_frames(1);
    WriteConfigFile();
}

// As at start-up: the file is read, and a menu follows.
void use_pilot(Input) {
    // Zero means that the file was accepted. The message box comes before the test of `result`, so
    // a menu is also shown after a refused file, and only an accepted one goes on into the game.
    const int result = read_player_file();
    nm_messagebox(nullptr, {"OK"}, "Pilot read");
    if (result != 0)
        return;
    get_highest_level();
    auto_select_weapon(WeaponKind::primary);
    auto_select_weapon(WeaponKind::secondary);
    init_cockpit();
    play_frames(2);
    set_highest_level(2);
}

void use_statistics(Input) {
    plyr_read_stats();
    plyr_save_stats();
}

void use_scores(Input) {
    // Set on each run, so the score handed to the table doesn't depend on what earlier inputs did
    // to the player.
    local_player().score = 1'000'000;
    scores_maybe_add_player(false);
}

void use_bans(Input) {
    readbans();
    listbans();
    writebans();
}

void use_profile(Input) {
    // Values start from their defaults, so a setting that the file leaves out isn't read
    // uninitialised.
    MultiProfile values{};
    get_multi_profile(values, "sample");
    putfrom_multivalues(values, Netgame);
}

void use_serial_settings(Input) {
    com_load_settings();
    com_param_setup();
}

void use_address_lists(Input) {
    // Both readers are given the one file, so a single input exercises two parsers.
    ipx_read_user_file("korvane.usr");
    ipx_read_network_file("korvane.usr");
}

void use_option_file(Input) {
    set_arguments({"-nomusic", "-ini", "sample.ini"});
    // The result is dropped: the call is here to search the words that were read from the file.
    FindArg("-nosound");
}

// Returns the pilot file before and after a game is saved in slot 0. The plain copy has to be read
// first, because saving changes a.plr, and it is put back at the end so that later steps find the
// pilot without the saved position.
std::vector<Bytes> pilot_seeds() {
    write_player_file();
    const Bytes plain = contents_of("a.plr");
    Next_level_num = 2;
    save_player_game(0, "position");
    const Bytes with_position = contents_of("a.plr");
    put("a.plr", plain);
    return {plain, with_position};
}

// ---- Saved games

constexpr const char* SAVE_FILE = "sample.sg0";

// Saves the running game, reads the file back and deletes it. The delete matters to use_saved_game
// too, which ignores the bytes.
Bytes saved_game(bool between_levels) {
    state_save_all_sub(SAVE_FILE, "sample", between_levels);
    return take(SAVE_FILE);
}

void use_saved_game(Input) {
    reset_game();
    if (!state_restore_all_sub(SAVE_FILE, false))
        return;
    play_frames(3);
    tour_mine();
    wreck_mine();
    // Saving again runs the writer over whatever state the input led to. It reuses SAVE_FILE, so
    // the input's own file is replaced and then removed.
    saved_game(false);
}

// ---- Demos

constexpr const char* DEMO_FILE = "sample.dem";

// Ends the recording that `record` starts.
Bytes demo_of(void (*record)()) {
    return made_aside([=] {
        record();
        // Must be set up before the recording is stopped, as the demo is named with these keys.
        // The first sleep taps D and leaves KEY_ENTER in `key`, so each later sleep taps Enter;
        // hence the name d.dem below.
        on_virtual_sleep([key = KEY_D]() mutable { tap_key(std::exchange(key, KEY_ENTER)); });
        newdemo_stop_recording();
        return take("d.dem");
    });
}

void record_tour() {
    newdemo_start_recording();
    tour_mine();
}

// The new level starts while the recording is still running, so this demo holds a change of level
// as well as the wreckage. demo_of stops it.
void record_level_end() {
    newdemo_start_recording();
    wreck_mine();
    start_level(1);
    run_frames(4);
}

// The game loop would drop a speed whose key is not held.
void step_demo(int state) {
    // Sets the speed just before the frame and pauses after it, so one call advances the playback
    // by a single step.
    Newdemo_vcr_state = state;
    newdemo_playback_one_frame();
    Newdemo_vcr_state = VCR_PAUSED;
}

void use_demo(Input) {
    reset_game();
    Game_mode = GAME_MODE_GAME_OVER;
    newdemo_start_playback(DEMO_FILE);
    if (!demo_playing())
        return;
    for (const auto state : {VCR_FRAME_FORWARD, VCR_FRAME_FORWARD, VCR_FAST_FORWARD, VCR_REWIND})
        step_demo(state);
    // The jump to the end gives the backward step something to go back over; the jump to the
    // beginning then lets normal play run from the start.
    newdemo_goto_end();
    step_demo(VCR_FRAME_BACK);
    play_frames(1);
    newdemo_goto_beginning();
    Newdemo_vcr_state = VCR_PLAY;
    // 15 rounds of 3 make 45 frames, of which 15 are drawn, since play_frames draws just its last.
    for (int round = 0; round < 15; ++round)
        play_frames(3);
}

} // namespace

std::vector<Format> setting_formats() {
    // Non-zero counts have to be set before saving, so that the seed doesn't hold zeros for them.
    multi_kills_stat = multi_deaths_stat = 12;
    plyr_save_stats();
    scores_write(scores_read());
    save_multi_profile({1}, "sample");
    com_load_settings();
    com_save_settings();
    // The files must have been written by the calls above. a.eff and korvane.cfg are only read and
    // stay in place, while those passed to take() are deleted.
    return {{"a.eff", {contents_of("a.eff")}, use_statistics},
            {"korvane.cfg", {contents_of("korvane.cfg")}, use_config},
            {"korvane.hi", {take("korvane.hi")}, use_scores},
            {"bans.q3v", {text("10.1.2.*\n10.1.3.4\n")}, use_bans},
            {"sample.pfl", {take("sample.pfl")}, use_profile},
            {"serial.cfg", {take("serial.cfg")}, use_serial_settings},
            {"korvane.usr", {text("00000001/0123456789ab ; a comment\n0000abcd\n")}, use_address_lists},
            {"sample.ini", {text("-nosound -maxfps 20\n; a comment\n-pilot a\n")}, use_option_file}};
}

// Entries of a braced list are evaluated in order, so pilot_seeds has written the pilot and put it
// back before a.svt is read. Either file is tried by reading the whole pilot.
std::vector<Format> pilot_formats() {
    return {{"a.plr", pilot_seeds(), use_pilot}, {"a.svt", {contents_of("a.svt")}, use_pilot}};
}

std::vector<Format> save_formats() {
    Next_level_num = 1;
    // The seeds are four stages of one game: between levels, at the start, after the tour and
    // after the wreck. Each goes on from the state before it, so the order can't be changed
    // freely.
    std::vector seeds{saved_game(true), saved_game(false)};
    tour_mine();
    seeds.push_back(saved_game(false));
    wreck_mine();
    seeds.push_back(saved_game(false));
    return {{SAVE_FILE, seeds, use_saved_game}};
}

std::vector<Format> demo_formats() {
    // Each demo is recorded in a child process of its own, so none starts from the mess another
    // has made.
    return {{DEMO_FILE, {demo_of(record_tour), demo_of(record_level_end), demo_of(record_network_game)}, use_demo}};
}
