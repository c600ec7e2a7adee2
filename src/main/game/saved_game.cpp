/*
 * Writes and reads a saved game as a label, the progress, the level's state when inside a level,
 * and a tail. Saving collects the globals, builds the whole file in memory and then replaces the
 * old one. Restoring checks the label, the progress and the mission before it gives up the running
 * game; after that the globals are overwritten and a failure ends in the game-over mode. The
 * functions that ask for a slot hand over to the ones ending in _sub.
 */
#include "main/game/saved_game.h"

#include "core/bounds.h"
#include "core/byte_stream.h"
#include "core/safe_file.h"
#include "core/strings.h"
#include "main/ai/robot_cheats.h"
#include "main/cockpit/hud_message.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/cheats.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/level_state.h"
#include "main/game/player.h"
#include "main/game/player_fire.h"
#include "main/game/player_start.h"
#include "main/game/save_label.h"
#include "main/game/sequence.h"
#include "main/menus/briefing.h"
#include "main/menus/message_box.h"
#include "main/render/render.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_select.h"
#include "main/world/object.h"

#include <cerrno>
#include <cstring>

// Travels in the tail; a save without one sets it to 0.
int32_t state_game_id = 0;

namespace {

// What follows the label in every saved game. Inside a level the level's state comes next; a Tail ends the file.
struct Progress {
    bool between_levels;
    char mission[MISSION_FILE_NAME_SIZE];
    int32_t current_level, next_level;
    fix game_time;
    player pilot;
    int8_t primary, secondary;
    int32_t difficulty;
    bool cheats, turbo;

    // Between levels the current one is finished, so the mission check and the level's
    // replacements go by the next.
    int level_to_load() const { return between_levels ? next_level : current_level; }
};

// The order and types here are the file format, shared by reading and writing; a change makes
// existing saves unreadable unless the version tells them apart.
template <class Stream> void fields(Stream& s, Progress& p) {
    // The flags go through a 32-bit integer, so their place in the file doesn't depend on the size
    // of a bool.
    s.template as<int32_t>(p.between_levels);
    s(p.mission, p.current_level, p.next_level, p.game_time, p.pilot, p.primary, p.secondary, p.difficulty);
    s.template as<int32_t>(p.cheats);
    s.template as<int32_t>(p.turbo);
}

struct Tail {
    int32_t game_id, rapid_fire, ugly_robots, ugly_texture, physics_cheat, lunacy;
};

template <class Stream> void fields(Stream& s, Tail& t) {
    s(t.game_id, t.rapid_fire, t.ugly_robots, t.ugly_texture, t.physics_cheat, t.lunacy);
}

// True for version 7 and false for version 6, which lacks the game id as well.
bool has_tail(const SaveLabel& label) { return label.version > OLDEST_SAVE_VERSION; }

// ---- Saving

Progress current_progress(bool between_levels) {
    Progress progress{.between_levels = between_levels,
                      .mission = {},
                      .current_level = Current_level_num,
                      .next_level = Next_level_num,
                      .game_time = GameTime,
                      .pilot = local_player(),
                      .primary = Primary_weapon,
                      .secondary = Secondary_weapon,
                      .difficulty = Difficulty_level,
                      .cheats = Cheats_enabled,
                      .turbo = Game_turbo_mode};
    copy_text(progress.mission, Current_mission_filename);
    return progress;
}

bool write_saved_game(const std::string& file_name, const char* description, const Progress& progress) {
    SaveLabel label;
    copy_text(label.description, description);
    // Between levels there is no view worth showing, so the next level's briefing picture stands
    // in.
    label.thumbnail = progress.between_levels ? thumbnail_of_briefing(progress.next_level) : thumbnail_of_view();

    ByteWriter out;
    out(label, progress);
    // The reader makes the same choice from the same flag, and would take level state for the tail
    // if the two disagreed.
    if (!progress.between_levels)
        write_level_state(out);
    out(Tail{state_game_id, Laser_rapid_fire, Ugly_robot_cheat, Ugly_robot_texture, Physics_cheat_flag, Lunacy});
    // The old file is replaced only after the whole save was built without an error.
    return out.ok() && replace_file(file_name, out.bytes());
}

// ---- Restoring

void report_damage() { nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "This saved game is damaged."); }

// Checks the numbers that are about to become the selected weapons, the difficulty and the laser
// level. The level numbers are left to load_saved_mission, which asks the mission itself.
bool is_sound(const Progress& p) {
    return in_range(p.primary, MAX_PRIMARY_WEAPONS) && in_range(p.secondary, MAX_SECONDARY_WEAPONS) &&
           in_range(p.difficulty, NUM_DIFFICULTY_LEVELS) && p.pilot.laser_level <= MAX_LASER_LEVEL;
}

// On failure a game that is running has its own mission back.
bool load_saved_mission(const Progress& progress) {
    // A copy, because loading a mission changes Current_mission_filename.
    const std::string previous = Current_mission_filename;
    const bool found = load_mission_by_name(progress.mission);
    if (found && mission_has_level(progress.level_to_load()))
        return true;

    // Needed even when the mission was found but has no such level, for by then it has taken the
    // place of the old one.
    load_mission_by_name(previous.c_str());
    if (found)
        report_damage();
    else
        nm_messagebox(nullptr, {"Ok"}, "Error!\nUnable to load mission\n'%s'\n", progress.mission);
    return false;
}

// The level's start depends on these, and so does a game that is saved again from the briefing.
void restore_settings(const Progress& progress) {
    do_lunacy_off(); // it holds a difficulty of its own
    Current_level_num = progress.current_level;
    Next_level_num = progress.next_level;
    GameTime = progress.game_time;
    Primary_weapon = progress.primary;
    Secondary_weapon = progress.secondary;
    Difficulty_level = progress.difficulty;
    Cheats_enabled = progress.cheats;
    Game_turbo_mode = progress.turbo;
}

// Whoever plays keeps his name.
void restore_player(player record) {
    // The record is passed by value, so the name is put into a copy and the caller's progress
    // stays as read.
    copy_text(record.name, local_player().name);
    local_player() = record;
}

void start_next_level(const Progress& progress) {
    // The pilot has to be in place before the briefing, since a save made there stores
    // local_player().
    restore_player(progress.pilot);
    do_briefing_screens(progress.next_level);
    StartNewLevelSub(progress.next_level, true);
}

// Starts the level afresh and lays the saved state over it. Without that first step
// read_level_state would have no loaded level to work on.
bool resume_level(const Progress& progress, ByteReader& in) {
    StartNewLevelSub(progress.current_level, true);
    const player fresh = local_player();
    restore_player(progress.pilot);
    if (!read_level_state(in)) {
        // If the level's state can't be read, the player's record goes back to the one that fits
        // the level just started.
        local_player() = fresh;
        return false;
    }
    // The restored record may name another object as the ship, so ConsoleObject is found again
    // before Viewer copies it.
    verify_console_object();
    Viewer = ConsoleObject;
    // The player carries on in mid-level, so no arrival is shown.
    Do_appearance_effect = false;
    return true;
}

void make_weapons_ready(const Progress& progress) {
    select_weapon(progress.primary, WeaponKind::primary, SELECT_QUIETLY);
    select_weapon(progress.secondary, WeaponKind::secondary, SELECT_QUIETLY);
    // Times left from the earlier game would mean nothing on the restored clock. Set to GameTime,
    // the waits are over at once.
    Last_laser_fired_time = Next_laser_fire_time = Next_missile_fire_time = Fusion_next_sound_time = GameTime;
    // Drops a fusion shot that was pending in the game being left.
    Auto_fire_fusion_cannon_time = 0;
}

void restore_tail(const Tail& tail) {
    state_game_id = tail.game_id;
    Laser_rapid_fire = tail.rapid_fire;
    Ugly_robot_cheat = tail.ugly_robots;
    Ugly_robot_texture = tail.ugly_texture;
    Physics_cheat_flag = tail.physics_cheat;
    // Lunacy was switched off in restore_settings and comes back only now, after the saved
    // difficulty is in place. A zero therefore needs no action.
    if (tail.lunacy)
        do_lunacy_on();
}

// From here on there is no way back to the game that was running.
bool restore_game(const SaveLabel& label, const Progress& progress, ByteReader& in) {
    // The steps depend on their order: settings before the level starts, weapons once the player's
    // record is restored, and the tail last, as it follows the level's state in the file.
    restore_settings(progress);
    load_level_replacements(progress.level_to_load());
    if (progress.between_levels)
        start_next_level(progress);
    else if (!resume_level(progress, in))
        return false;
    make_weapons_ready(progress);

    state_game_id = 0;
    if (has_tail(label))
        restore_tail(in.read<Tail>());
    // Catches a file that ran out while the tail was being read.
    return in.ok();
}

bool refused_in_multiplayer(const char* refusal) {
    if (is_multiplayer())
        hud_message(HUD_CLASS_GENERAL, "%s", refusal);
    return is_multiplayer();
}

// The clock stands still for the menu and the question, and runs again when this returns, before
// anything is restored.
std::optional<SaveSlot> choose_game_to_restore(bool in_game) {
    const TimeStopped stopped;
    std::optional<SaveSlot> slot = state_get_restore_file(false);
    // Any answer but the first, Yes, keeps the running game. Outside a game there is nothing to
    // lose, so nothing is asked.
    if (slot && in_game && nm_messagebox(nullptr, {"Yes", "No"}, "Restore Game?") != 0)
        return std::nullopt;
    return slot;
}

} // namespace

bool state_save_all(bool between_levels) {
    if (refused_in_multiplayer("Can't save in a multiplayer game!"))
        return false;
    const TimeStopped stopped;
    const std::optional<SaveSlot> slot = state_get_save_file(false);
    return slot && state_save_all_sub(slot->file_name.c_str(), slot->description.c_str(), between_levels);
}

bool state_save_all_sub(const char* file_name, const char* description, bool between_levels) {
    // Asked again because this can be called without going through state_save_all.
    if (is_multiplayer())
        return false;
    if (write_saved_game(file_name, description, current_progress(between_levels)))
        return true;
    nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "The game could not be saved.\n\n%s", std::strerror(errno));
    return false;
}

bool state_save_old_game(int slot, const char* description, const player& record, int difficulty, int primary,
                         int secondary, int next_level) {
    // An old pilot file holds no level in progress, so this is written as a save between levels,
    // which needs no level state.
    const Progress progress{.between_levels = true,
                            .mission = {}, // the built-in one
                            .current_level = record.level,
                            .next_level = next_level,
                            .game_time = 0,
                            .pilot = record,
                            .primary = static_cast<int8_t>(primary),
                            .secondary = static_cast<int8_t>(secondary),
                            .difficulty = difficulty,
                            .cheats = false,
                            .turbo = false};
    return write_saved_game(save_slot_file(slot), description, progress);
}

bool state_restore_all(bool in_game) {
    if (refused_in_multiplayer("Can't restore in a multiplayer game!"))
        return false;
    if (demo_recording())
        newdemo_stop_recording();
    // Recording has just been stopped, so a state other than none means a demo is in use some
    // other way, and the restore is refused.
    if (Newdemo_state != DEMO_STATE_NONE)
        return false;

    const std::optional<SaveSlot> slot = choose_game_to_restore(in_game);
    if (slot && state_restore_all_sub(slot->file_name.c_str(), false))
        return true;
    // The game-over mode tells a restore that failed halfway, with the running game already gone,
    // from a user who backed out and can play on.
    if (in_game && Game_mode == GAME_MODE_GAME_OVER)
        throw LeaveGame{};
    return false;
}

bool state_restore_all_sub(const char* file_name, bool keep_slot) {
    // Multiplayer and an unreadable file end alike, with false and no message.
    const auto bytes = is_multiplayer() ? std::nullopt : read_file(file_name);
    if (!bytes)
        return false;
    ByteReader in(*bytes);
    const auto label = in.read<SaveLabel>();
    if (!label.is_known())
        return false;

    auto progress = in.read<Progress>();
    // The name comes straight from the file and may lack its terminator, which
    // load_mission_by_name needs.
    progress.mission[MISSION_FILE_NAME_SIZE - 1] = '\0';
    // The level state's length isn't known yet, so this only makes sure that at least a tail's
    // worth of bytes is left. A cut inside the level state shows up later, in restore_game.
    if (!in.ok() || !is_sound(progress) || (has_tail(label) && in.remaining() < sizeof(Tail))) {
        report_damage();
        return false;
    }
    if (!load_saved_mission(progress))
        return false;

    // With keep_slot the caller's game mode and player statistics stay as they are.
    if (!keep_slot) {
        enter_single_player_game();
        init_player_stats_game();
    }
    if (restore_game(label, progress, in))
        return true;
    // The old game has been overwritten and the new one is incomplete, so neither may go on.
    Game_mode = GAME_MODE_GAME_OVER;
    Function_mode = FUNCTION_MODE_MENU;
    report_damage();
    return false;
}
