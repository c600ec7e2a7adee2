// Starting a game, and loading and preparing each of its levels.
#include "main/game/sequence.h"

#include "core/error.h"
#include "main/ai/ai.h"
#include "main/ai/ai_firing.h"
#include "main/ai/boss.h"
#include "main/ai/path_pool.h"
#include "main/ai/robot_info.h"
#include "main/cockpit/automap.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/hud_message.h"
#include "main/data/custom_data.h"
#include "main/data/level.h"
#include "main/data/mission.h"
#include "main/data/piggy.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/boxed_message.h"
#include "main/game/cheats.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/game/player_fire.h"
#include "main/game/player_start.h"
#include "main/game/rear_view.h"
#include "main/game/screen.h"
#include "main/menus/briefing.h"
#include "main/multi/events.h"
#include "main/multi/multi_game.h"
#include "main/multi/object_map.h"
#include "main/pilot/player_file.h"
#include "main/render/render.h"
#include "main/weapons/exploding_wall.h"
#include "main/weapons/morph.h"
#include "main/weapons/powerup_count.h"
#include "main/world/effects.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/reactor.h"
#include "main/world/segment.h"
#include "main/world/stations.h"
#include "net/protocol/checksum.h"
#include "net/protocol/engine.h"
#include "net/protocol/level_sync.h"
#include "net/serial/sync.h"
#include "sound/effects.h"
#include "sound/songs.h"

#include <utility>

int Current_level_num = 0;
int Next_level_num = 0;

namespace {

constexpr fix WALL_SOUND_VOLUME = 0.5_fx;

// Called before the level is loaded, so the demo holds the change of level ahead of whatever the
// new level records. Does nothing unless a recording is open.
void record_level_change(int level) {
    if (!demo_recording_open())
        return;
    Newdemo_state = DEMO_STATE_RECORDING;
    newdemo_set_new_level(level);
    newdemo_record_start_frame(FrameCount, FrameTime);
}

// Both kinds of link leave the game when they fail.
void wait_for_other_players() {
    if (is_network_game())
        network_level_sync();
    if (is_serial_or_modem_game())
        com_level_sync();
}

void prepare_players() {
    // The flag is cleared as it is read: a new network game hands out fresh ships on its first
    // level only, and later levels do not repeat it.
    if (std::exchange(Network_new_game, false))
        init_player_stats_new_ship();
    init_player_stats_level();
    // A rejoining player gets back the keys that everyone holds from the game's record. The mask
    // lets through key flags alone. Network_rejoined must still be set here; StartNewLevelSub()
    // clears it later.
    if (is_cooperative() && Network_rejoined)
        for (int i = 0; i < N_players; ++i)
            Players[i].flags |= Netgame.player_flags[i] & PLAYER_FLAGS_ALL_KEYS;

    Viewer = &Objects[local_player().object_num];
    if (is_multiplayer())
        multi_prep_level();
    gameseq_remove_unused_players();
}

// Resets what the last mine left behind, including a destroyed reactor and suspended robots, so it
// has to run before the first frame of the new level.
void prepare_mine() {
    count_powerup_start_level();
    Fuelcen_control_center_destroyed = false;
    Game_suspended = 0;
    init_cockpit();
    init_robots_for_level();
    init_ai_objects();
    init_morphs();
    init_all_matcens();
    reset_palette_add();
}

void announce_arrival() {
    if (is_cooperative())
        multi_send_score();
    multi_send_position(local_player().object_num);
    multi_send_reappear();
    if (is_network_game())
        network_do_frame(true, true);
}

// Gives the sound of the animated effect on a side's overlay texture. Overlay 0 means there is
// none, and an effect number outside the table gives SOUND_NONE instead of indexing Effects.
int overlay_sound(const side& sd) {
    if (sd.tmap_num2 == 0)
        return SOUND_NONE;
    const int effect = texture_properties(overlay_texture(sd)).eclip_num;
    return effect >= 0 && effect < MAX_EFFECTS ? Effects[effect].sound : SOUND_NONE;
}

} // namespace

// Checks the level first, so a number the mission does not have is reported by name before any
// file is opened.
const char* get_level_file(int level) {
    if (!mission_has_level(level))
        Error("The mission has no level %d", level);
    return level_file_name(level);
}

// Shared by new and resumed games. The mode must be set before StartNewLevel(), which asks
// is_multiplayer() to decide on briefings, synchronisation and progress.
void enter_single_player_game() {
    Function_mode = FUNCTION_MODE_GAME;
    Game_mode = GAME_MODE_NORMAL;
    N_players = 1;
    Network_new_game = false;
    InitPlayerObject();
}

void StartNewGame(int level) {
    Next_level_num = 0;
    enter_single_player_game();
    // Must come before the level starts, because LoadLevel() carries the local player's record
    // across the load.
    init_player_stats_game();
    StartNewLevel(level);
    local_player().start_level = static_cast<int8_t>(level);
    game_disable_cheats();
}

// Unlike StartNewGame(), leaves the player's game statistics and start_level alone.
void ResumeSavedGame(int level) {
    enter_single_player_game();
    StartNewLevel(level);
    game_disable_cheats();
}

void load_level_replacements(int level) {
    show_boxed_message(txt(TXT_LOADING));
    load_custom_data(get_level_file(level));
    clear_boxed_message();
}

void StartNewLevel(int level) {
    // Done before the briefing, so the level's custom data is already in place when the briefing
    // is shown.
    load_level_replacements(level);
    if (!is_multiplayer())
        do_briefing_screens(level);
    StartNewLevelSub(level, true);
}

// Runs the whole change of level in a fixed order: load the mine, agree with the other players,
// prepare players and mine, then place the ship. The mine has to be loaded before the
// synchronisation so that my_segments_checksum belongs to the new level. With page_in false,
// piggy_load_level_data() is skipped.
void StartNewLevelSub(int level, bool page_in) {
    if (!is_multiplayer())
        forget_drawn_cockpit();
    record_level_change(level);
    // No frames may run behind the menus of the synchronisation, which sets the mode back.
    if (is_multiplayer())
        Function_mode = FUNCTION_MODE_MENU;

    LoadLevel(level);
    if (page_in)
        piggy_load_level_data();
    gameseq_init_network_players();
    wait_for_other_players();

    HUD_clear_messages();
    automap_clear_visited();
    prepare_players();
    prepare_mine();
    // Progress counts only for a single player who has not cheated.
    if (!is_multiplayer() && !Cheats_enabled)
        set_highest_level(Current_level_num);
    reset_special_effects();

    // A player who rejoins gets a random start. The flag is cleared only now because
    // prepare_players() still needed it.
    StartLevel(std::exchange(Network_rejoined, false));
    // Replaces the shields that robots had from the level file with the strength in Robot_info.
    copy_defaults_to_robot_all();
    init_controlcen_for_level();
    Last_level_path_created = -1;
}

void LoadLevel(int level) {
    // A copy, not a reference: it is written back after the load, so the player keeps score,
    // weapons and the rest whatever the steps between do to the record.
    const player saved = local_player();
    const char* file_name = get_level_file(level);

    show_boxed_message(txt(TXT_LOADING));
    // A refused file leaves the mine half replaced, and flying it would go wrong in ways nobody could explain: the
    // game ends here, with the reason.
    if (load_level(file_name) != 0)
        Error("Couldn't load level file <%s>: %s", file_name, level_refusal());
    // Set only once the file has been accepted.
    Current_level_num = level;
    my_segments_checksum = netmisc_calc_segments_checksum();
    load_endlevel_data(level);
    clear_boxed_message();

    reset_network_objects();
    init_exploding_walls(); // else one still exploding in the last mine goes on in whatever side has its numbers here
    local_player() = saved;
    // Needs the new mine in place, since it reads each side's texture and centre.
    set_sound_sources();
    songs_play_level_song(level);
}

// Serves both a new level and the return after a death, when the mine goes on as it was. Anything
// that would reset the mine's progress therefore belongs in StartNewLevelSub(), not here.
void StartLevel(bool random_start) {
    verify_console_object();
    InitPlayerPosition(random_start);
    ConsoleObject->control_type = CONTROL_TYPE_FLYING;
    ConsoleObject->movement_type = MOVEMENT_TYPE_PHYSICS;

    disable_matcens();
    clear_transient_objects(false);
    // Only a request: GameLoop() creates the effect at the end of a frame and clears the flag.
    Do_appearance_effect = true;
    // The ship has to be placed first, because the announcement sends its position.
    if (is_multiplayer())
        announce_arrival();

    ai_reset_all_paths();
    ai_init_boss_for_ship();
    reset_time();
    reset_rear_view();
    // A charge built up before a death or a change of level must not carry over to the new ship.
    Fusion_charge = 0;
    Auto_fire_fusion_cannon_time = 0;
    Robot_firing_enabled = true;
    if (VR_screen_mode == 0)
        vr_reset_display();
}

void set_sound_sources() {
    digi_init_sounds();
    // Highest_segment_index is itself a valid segment, hence the inclusive bound.
    for (int segnum = 0; segnum <= Highest_segment_index; ++segnum) {
        const segment& seg = Segments[segnum];
        for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum)
            if (const int sound = overlay_sound(seg.sides[sidenum]); sound != SOUND_NONE)
                digi_link_sound_to_pos(sound, segnum, sidenum, compute_center_point_on_side(seg, sidenum), true,
                                       WALL_SOUND_VOLUME);
    }
}

void copy_defaults_to_robot(object& robot) { robot.shields = Robot_info[robot.id].strength; }

void copy_defaults_to_robot_all() {
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum)
        if (Objects[objnum].type == OBJECT_TYPE_ROBOT)
            copy_defaults_to_robot(Objects[objnum]);
}
