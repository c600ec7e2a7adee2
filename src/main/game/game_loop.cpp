// The fixed order of one frame.
#include "main/game/game.h"

#include "graphics2d/screen.h"
#include "main/ai/awareness.h"
#include "main/cockpit/exit_sequence.h"
#include "main/demo/demo_playback.h"
#include "main/demo/demo_record.h"
#include "main/game/controls.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_keys.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/game/player_fire.h"
#include "main/game/player_start.h"
#include "main/game/screen.h"
#include "main/multi/multi_game.h"
#include "main/multi/restricted_join.h"
#include "main/render/faces.h"
#include "main/weapons/alt_vulcan.h"
#include "main/weapons/exploding_wall.h"
#include "main/world/collide.h"
#include "main/world/effects.h"
#include "main/world/movement.h"
#include "main/world/object.h"
#include "main/world/reactor.h"
#include "main/world/segment.h"
#include "main/world/stations.h"
#include "main/world/stuck_objects.h"
#include "main/world/trigger.h"
#include "main/world/wall.h"
#include "sound/cd_audio.h"
#include "sound/effects.h"

#include <utility>

namespace {

constexpr fix CD_CHECK_INTERVAL = 10_fx;

// Holds the GameTime after which cd_cycle() is next due. At GameTime 25 it becomes 35, and the
// calls in between do nothing.
fix cd_timer = 0;

void run_timers() {
    update_player_stats();
    diminish_palette_towards_normal();
    do_cloak_stuff();
    do_invulnerable_stuff();
    remove_obsolete_stuck_objects();
}

void keep_cd_playing() {
    if (cd_timer < GameTime) {
        cd_timer = GameTime + CD_CHECK_INTERVAL;
        cd_cycle();
    }
}

void draw_frame() {
    // The flag is cleared before init_cockpit() runs, so one request costs one rebuild.
    if (std::exchange(force_cockpit_redraw, false))
        init_cockpit();
    game_render_frame();
    gr_update();
}

void animate_mine() {
    if (!demo_playing())
        do_exploding_wall_frame();
    // A paused playback freezes effects, walls and triggers; live play passes on the first test.
    if (!demo_playing() || Newdemo_vcr_state != VCR_PAUSED) {
        do_special_effects();
        wall_frame_process();
        triggers_frame_process();
    }
    if (Fuelcen_control_center_destroyed) {
        newdemo_record_control_center_destroyed();
        flash_frame();
    }
}

void move_objects() {
    local_player().homing_distance = NO_HOMING_WEAPON;
    object_move_all();
    // Comes after the move, so the distances tested are those of this frame.
    powerup_grab_cheat_all();
}

void run_stations_robots_and_guns() {
    fuelcen_update_all();
    do_ai_frame_all();
    if (restrict_mode)
        lamer_do_restrict_frame();
    fire_primary_weapon();
}

// Collects a powerup at twice the distance at which the two spheres touch: sizes 3 and 5 give a
// reach of 16. One already marked dead is skipped, else it could be collected twice.
void powerup_grab_cheat(object& ship, object& powerup) {
    if (!should_be_dead(powerup) && vm_vec_dist_quick(powerup.pos, ship.pos) < 2 * (powerup.size + ship.size))
        collide_player_and_powerup(ship, powerup, vm_vec_avg(powerup.pos, ship.pos));
}

} // namespace

// Draws before it moves anything, so the picture shows the state the previous pass left. GameTime
// is advanced only after the controls are read; the steps above that still work with the old
// value.
void GameLoop(bool render, bool read_controls) {
    run_timers();
    if (is_multiplayer())
        multi_do_frame();
    keep_cd_playing();
    if (render)
        draw_frame();

    calc_frame_time();
    dead_player_frame();
    if (!demo_playing())
        do_controlcen_dead_frame();
    // Without a reading the controls are zeroed, or the last frame's input would go on acting.
    if (read_controls)
        ReadControls();
    else
        Controls = {};
    GameTime += FrameTime;
    digi_sync_sounds();

    // The exit sequence replaces the rest of the frame: robots, stations and guns do not run, and
    // a pending appearance effect keeps waiting.
    if (Endlevel_sequence) {
        do_endlevel_frame();
        powerup_grab_cheat_all();
        do_special_effects();
        return;
    }

    animate_mine();
    if (demo_playing()) {
        newdemo_playback_one_frame();
    } else {
        // Endlevel_sequence is tested again after the move because it may have been set since the
        // first test; robots and guns are then left out.
        move_objects();
        if (Endlevel_sequence)
            return;
        run_stations_robots_and_guns();
    }

    if (use_alt_vulcanfire)
        vulcanframe();
    if (std::exchange(Do_appearance_effect, false))
        create_player_appearance_effect(*ConsoleObject);
}

void powerup_grab_cheat_all() {
    if (!is_valid_segment(ConsoleObject->segnum))
        return;
    // Walks the list of objects in the ship's own segment; a powerup in the next segment is not
    // considered, however near.
    for (int objnum = Segments[ConsoleObject->segnum].objects; objnum != -1; objnum = Objects[objnum].next)
        if (Objects[objnum].type == OBJECT_TYPE_POWERUP)
            powerup_grab_cheat(*ConsoleObject, Objects[objnum]);
}
