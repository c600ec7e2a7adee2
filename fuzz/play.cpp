/*
 * Plays the game with no person at the keys. Hooks on the virtual clock and the event source press
 * Enter or Escape when the game stands still, so menus and waits come to an end. The other
 * functions reset the game's global state, run frames, most of them undrawn, and move the ship
 * about to set off weapons, walls, triggers and damage. act_as_impatient_player has to come first
 * wherever something may wait for a key.
 */
#include "play.h"

#include "core/bounds.h"
#include "main/cockpit/automap.h"
#include "main/cockpit/exit_data.h"
#include "main/cockpit/exit_sequence.h"
#include "main/demo/demo_playback.h"
#include "main/game/game.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/player_start.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/multi/multi_game.h"
#include "main/render/render.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_select.h"
#include "main/world/damage.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/trigger.h"
#include "main/world/wall.h"
#include "platform/events.h"
#include "platform/keys.h"
#include "platform/timer.h"
#include "samples.h"
#include "support/input.h"
#include "support/virtual_clock.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int MILLISECONDS_PER_SLEEP = 100;
constexpr int SLEEPS_BEFORE_ENTER = 3, SLEEPS_BEFORE_ESCAPE = 40; // without a frame in between
constexpr int POLLS_PER_SLEEP = 50;
constexpr int MAX_SLEEPS = 600;
constexpr int TOURED_SEGMENTS = 12;
constexpr int EXIT_FRAMES = 60; // far enough to be outside, and short of the next level
constexpr fix DEADLY = 10000_fx;

// Counted since limit_patience, since the game time last changed, and since the last sleep, in
// that order.
int sleeps = 0, idle_sleeps = 0, polls = 0;
fix last_game_time = 0;
void (*out_of_patience)() = nullptr;

void after_sleep() {
    advance_clock(MILLISECONDS_PER_SLEEP);
    polls = 0;
    // Sleeps are counted only while a handler is set. The 601st calls it, and so does each one
    // after that until the count is reset.
    if (out_of_patience && ++sleeps > MAX_SLEEPS)
        out_of_patience();
    // A changed game time starts the count again at 1. Otherwise the 3rd, 6th and 9th sleep press
    // Enter and the 40th presses Escape. Escape is tested first, so it wins at 120, a multiple of
    // both.
    idle_sleeps = std::exchange(last_game_time, GameTime) == GameTime ? idle_sleeps + 1 : 1;
    if (idle_sleeps % SLEEPS_BEFORE_ESCAPE == 0)
        tap_key(KEY_ESC);
    else if (idle_sleeps % SLEEPS_BEFORE_ENTER == 0)
        tap_key(KEY_ENTER);
}

void before_poll() {
    // A loop that polls without sleeping would hold the virtual clock still. The 51st poll sleeps
    // for it, and after_sleep sets the count back.
    if (++polls > POLLS_PER_SLEEP)
        kv_delay(1);
}

void carry_ship_to(int segnum) {
    // Both positions are set, so the jump does not look like a flight through everything in
    // between.
    ConsoleObject->pos = ConsoleObject->last_pos = compute_segment_center(Segments[segnum]);
    obj_relink(object_number(*ConsoleObject), segnum);
}

void fire_weapons(int choice) {
    const int secondary = choice % MAX_SECONDARY_WEAPONS;
    // One missile is granted each time, so the chosen weapon has something to fire.
    local_player().secondary_ammo[secondary] = 1;
    Secondary_weapon = static_cast<int8_t>(secondary);
    do_missile_firing();
    do_laser_firing(object_number(*ConsoleObject), choice % MAX_PRIMARY_WEAPONS, local_player().laser_level, 0, 1);
}

// All but the exits, which would end the tour.
void touch_sides(int segnum) {
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
        wall_hit_process(segnum, sidenum, 60_fx, Player_num, *ConsoleObject);
        const wall* w = wall_on_side(segnum, sidenum);
        // A side may have no wall, and a wall may have no trigger, so both are checked before the
        // table is read.
        if (w && is_index_of(w->trigger, Triggers) &&
            !(Triggers[w->trigger].flags & (TRIGGER_EXIT | TRIGGER_SECRET_EXIT)))
            check_trigger(segnum, sidenum, object_number(*ConsoleObject));
    }
}

} // namespace

void act_as_impatient_player() {
    on_virtual_sleep(after_sleep);
    event_set_source(before_poll);
}

void limit_patience(void (*give_up)()) {
    out_of_patience = give_up;
    sleeps = 0;
}

void start_sample_game() {
    // Written before the new game starts, since starting level 1 loads this file.
    put(SAMPLE_LEVEL_FILE, write_level(sample_mine()));
    StartNewGame(1);
    set_screen_mode(SCREEN_MODE_GAME);
    init_cockpit();
    Viewer = ConsoleObject;
    play_frames(1);
}

void reset_game() {
    // Ending a playback may itself throw LeaveGame. It is swallowed here so that the rest of the
    // reset still happens.
    try {
        if (demo_playing())
            newdemo_stop_playback();
    } catch (const LeaveGame&) {
    }
    Function_mode = FUNCTION_MODE_GAME;
    Game_mode = GAME_MODE_NORMAL;
    Endlevel_sequence = ENDLEVEL_OFF;
    change_playernum_to(0);
    N_players = 1;
    InitPlayerObject();
    init_player_stats_game();
    select_cockpit(COCKPIT_FULL);
    // Drops keys that were pressed for the previous run and never read.
    key_flush();
}

void start_level(int level) {
    load_level_replacements(level);
    StartNewLevelSub(level, false);
}

void run_frames(int count) {
    // Frames are drawn only while a demo is being recorded.
    while (count-- > 0)
        GameLoop(demo_recording(), true);
}

void play_frames(int count) {
    // For a count of 6, five frames run first and the sixth is always drawn.
    run_frames(count - 1);
    GameLoop(true, true);
}

void tour_mine() {
    // Covers segments 0 to 12 at most, 13 in all, or fewer in a smaller mine.
    for (int segnum = 0; segnum <= std::min(Highest_segment_index, TOURED_SEGMENTS) && !Endlevel_sequence; ++segnum) {
        GameLoop(segnum % 4 == 0 || demo_recording(), true);
        // The frame just run may have killed the ship, started the exit or loaded a smaller level,
        // so everything is checked again before the ship is moved.
        if (segnum > Highest_segment_index || ConsoleObject->type != OBJECT_TYPE_PLAYER || Endlevel_sequence)
            return;
        // Raised before each stop, so that shots and walls seldom end the tour early.
        local_player().shields = std::max(local_player().shields, 2 * INITIAL_SHIELDS);
        carry_ship_to(segnum);
        fire_weapons(segnum);
        touch_sides(segnum);
    }
}

void wreck_mine() {
    const int ship = object_number(*ConsoleObject);
    // The highest index is read anew on each turn, since destroying one object can add or remove
    // others.
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        object& obj = Objects[objnum];
        if (obj.type == OBJECT_TYPE_ROBOT)
            apply_damage_to_robot(obj, DEADLY, ship);
        else if (obj.type == OBJECT_TYPE_REACTOR)
            apply_damage_to_controlcen(obj, DEADLY, ship);
        else if (obj.type == OBJECT_TYPE_CLUTTER)
            apply_damage_to_clutter(obj, DEADLY);
    }
    play_frames(6);
}

void look_at_map() {
    // Pressed in advance, so that the map finds the key waiting and closes.
    tap_key(KEY_ESC);
    do_automap();
}

void fly_out_of_mine() {
    if (!endlevel_data_loaded)
        return;
    carry_ship_to(std::min(SAMPLE_EXIT_SEGMENT, Highest_segment_index));
    // carry_ship_to made both positions equal. Moving the last one back by one unit gives the ship
    // a direction of travel.
    ConsoleObject->last_pos.z -= FIX_ONE;
    start_endlevel_sequence();
    // A frame is drawn when the phase differs from that of the frame before, which includes the
    // first, and also at frames 0, 20 and 40.
    for (int frame = 0, drawn_phase = ENDLEVEL_OFF; Endlevel_sequence && frame < EXIT_FRAMES; ++frame)
        GameLoop(std::exchange(drawn_phase, Endlevel_sequence) != Endlevel_sequence || frame % 20 == 0, false);
}
