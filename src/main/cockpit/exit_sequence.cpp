/*
 * Flies the ship out of the mine in phases and then ends the level. start_endlevel_sequence either
 * finishes the level at once or, when walk_tunnel has found a way to the exit, lets begin_flight
 * set up the shared state. From then on do_endlevel_frame runs the phase in Endlevel_sequence each
 * frame, and the phase functions themselves move on to the next one. The last three phases share
 * phase_timer, which is set on entry to each. walk_tunnel must have succeeded before begin_flight,
 * which picks a segment out of the list it leaves in tunnel.
 */
#include "main/cockpit/exit_sequence.h"

#include "graphics2d/palette.h"
#include "main/cockpit/exit_data.h"
#include "main/cockpit/exit_explosions.h"
#include "main/cockpit/flythrough.h"
#include "main/cockpit/hud_message.h"
#include "main/cockpit/stars.h"
#include "main/data/text.h"
#include "main/demo/demo_state.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/rear_view.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/multi/events.h"
#include "main/render/render.h"
#include "main/world/geometry.h"
#include "main/world/movement.h"
#include "main/world/object.h"
#include "net/protocol/engine.h"
#include "sound/songs.h"
#include "texmap/texmap.h"

#include <algorithm>
#include <vector>

int Endlevel_sequence = ENDLEVEL_OFF;
int cockpit_mode_save;

namespace {

constexpr fix FLY_SPEED = 50_fx;
constexpr fix FLY_ACCELERATION = 5_fx;
constexpr fix CAMERA_HEAD_START = 7_fx;
constexpr fix CAMERA_DRIFT = FIX_ONE / 4;
constexpr fix CAMERA_PULL_AHEAD_TIME = 2_fx;
constexpr int OUTSIDE_SECONDS = 2;
constexpr fix TURNING_TIME = 3_fx;

std::vector<int> tunnel; // its segments, from behind the exit to the outside
int transition_segnum;   // where the camera takes over
Flythrough ship_flight;
Flythrough camera_flight;
fix cur_fly_speed;
fix desired_fly_speed;
fix phase_timer;
fix camera_bank_rate;
vms_angvec player_angles;

// Follows the tunnel straight on from the ship. False when it does not come out at the level's exit.
bool walk_tunnel(const object& ship) {
    tunnel.clear();
    const segment* seg = &Segments[ship.segnum];
    int way_on = find_exit_side(*seg, ship.pos - ship.last_pos);
    // The limit on the length ends the walk in a tunnel that leads round in a circle. The result
    // is then false, since the side ahead still leads to a segment.
    while (way_on >= 0 && seg->children[way_on] >= 0 && tunnel.size() < MAX_SEGMENTS) {
        tunnel.push_back(seg->children[way_on]);
        const segment& next = Segments[tunnel.back()];
        const int way_back = find_connect_side(*seg, next);
        way_on = way_back < 0 ? -1 : Side_opposite[way_back];
        seg = &next;
    }
    // Requiring the exit segment to be in the list also guarantees that the list is not empty,
    // which begin_flight relies on.
    return way_on >= 0 && seg->children[way_on] == SEGMENT_EXIT &&
           std::ranges::count(tunnel, Exit_scene.exit_segnum) > 0;
}

// One long frame can carry the object past the segment, or right out of the mine.
bool has_reached(const Flythrough& flight, int segnum) {
    // Looks for the object's segment from segnum onwards. In a tunnel of 12, 13, 14, 15 with
    // segnum 13, an object in 15 has reached it and one in 12 has not.
    return flight.left_mine ||
           std::find(std::ranges::find(tunnel, segnum), tunnel.end(), flight.obj->segnum) != tunnel.end();
}

// Takes the frame's time off the timer with every call, so call it once a frame.
bool phase_time_is_up() { return (phase_timer -= FrameTime) < 0; }

void announce_escape() {
    if (is_multiplayer()) {
        multi_send_endlevel_start(false);
        network_do_frame(true, true);
    }
}

void begin_flight(object& ship) {
    // A third of the way along: the fourth of nine segments, or the first when there are just one
    // or two.
    transition_segnum = tunnel[tunnel.size() / 3];
    // Must be saved before launch_camera selects the letterbox; stop_endlevel_sequence puts this
    // mode back.
    cockpit_mode_save = Cockpit_mode;
    announce_escape();
    songs_play_song(SONG_EXIT_SEQUENCE, false);

    Endlevel_sequence = ENDLEVEL_FLYTHROUGH;
    // The ship's course now comes from the flythrough, and later from fly_on, instead of from the
    // player or the physics.
    ship.movement_type = MOVEMENT_TYPE_NONE;
    ship.control_type = CONTROL_TYPE_NONE;
    Game_suspended |= SUSPEND_ROBOTS;
    cur_fly_speed = desired_fly_speed = FLY_SPEED;
    ship_flight = start_endlevel_flythrough(ship, cur_fly_speed);
    hud_message(HUD_CLASS_LEVEL, "%.*s", HUD_MESSAGE_MAX_LENGTH, txt(TXT_EXIT_SEQUENCE));
    reset_exit_explosions();
}

void launch_camera(const object& ship) {
    const int objnum = obj_create(OBJECT_TYPE_CAMERA, 0, ship.segnum, ship.pos, &ship.orient, 0, CONTROL_TYPE_NONE,
                                  MOVEMENT_TYPE_NONE, RENDER_TYPE_NONE);
    if (objnum < 0) {
        // The later phases need the camera object, so without one the level ends here.
        stop_endlevel_sequence();
        return;
    }
    object& camera = Objects[objnum];
    camera.pos += camera.orient.forward * CAMERA_HEAD_START;
    // Copying the ship's flight hands over its step, angles and turn rates, so the camera carries
    // on in mid-segment without a fresh start. A changed speed takes effect when the camera enters
    // its next segment, because the step is worked out there.
    camera_flight = ship_flight;
    camera_flight.obj = &camera;
    // At 50 for the ship this is 62.5, so the camera gains about 12.5 units a second until the
    // timer runs out.
    camera_flight.speed = cur_fly_speed * 5 / 4; // until it is far enough ahead
    camera_flight.offset_fraction = CAMERA_DRIFT;

    Endlevel_sequence = ENDLEVEL_LOOKING_BACK;
    phase_timer = CAMERA_PULL_AHEAD_TIME;
    Viewer = &camera;
    select_cockpit(COCKPIT_LETTERBOX);
}

// Outside, the camera itself is turned round, and rolls level with the exit as it goes.
void leave_tunnel(object& camera) {
    Endlevel_sequence = ENDLEVEL_OUTSIDE;
    phase_timer = i2f(OUTSIDE_SECONDS);
    // Reversing two axes is a half turn about the third, so up stays as it is. The renderer stops
    // adding its own half turn in this phase, and the view does not jump.
    camera.orient.forward = -camera.orient.forward;
    camera.orient.right = -camera.orient.right;
    const int level_bank = -vm_extract_angles_matrix(Exit_scene.mine_exit_orient).bank;
    // The difference in bank is spread over the whole phase, as a rate per second.
    camera_bank_rate = (level_bank - vm_extract_angles_matrix(camera.orient).bank) / OUTSIDE_SECONDS;
}

void approach_desired_speed() {
    // The largest change in this frame, 1.25 for a quarter of a second. The clamp also keeps the
    // speed from overshooting its goal.
    const fix most = fixmul(FrameTime, FLY_ACCELERATION);
    cur_fly_speed += std::clamp(desired_fly_speed - cur_fly_speed, -most, most);
}

// Changes the position alone; the ship's segment number stays what it was.
void fly_on(object& ship) { ship.pos += ship.orient.forward * fixmul(FrameTime, cur_fly_speed); }

void do_flythrough_phase(object& ship) {
    do_endlevel_flythrough(ship_flight);
    if (has_reached(ship_flight, transition_segnum))
        launch_camera(ship);
}

void do_looking_back_phase() {
    do_endlevel_flythrough(ship_flight);
    do_endlevel_flythrough(camera_flight);
    if (phase_time_is_up())
        camera_flight.speed = ship_flight.speed;
    if (has_reached(camera_flight, Exit_scene.exit_segnum))
        leave_tunnel(*camera_flight.obj);
}

void do_outside_phase(object& ship, object& camera) {
    fly_on(ship);
    // The camera faces back towards the mine, so a negative speed carries it on outwards: 100
    // units a second when the ship does 50, while it sinks by 5.
    camera.pos += camera.orient.forward * fixmul(FrameTime, -2 * cur_fly_speed);
    camera.pos += camera.orient.up * fixmul(FrameTime, -cur_fly_speed / 10);
    vms_angvec angles = vm_extract_angles_matrix(camera.orient);
    angles.bank += fixmul(camera_bank_rate, FrameTime);
    camera.orient = vm_angles_2_matrix(angles);

    if (phase_time_is_up()) {
        Endlevel_sequence = ENDLEVEL_TURNING;
        phase_timer = TURNING_TIME;
        // The starting point for chase_angles, which carries these angles on from frame to frame
        // in the next phase.
        player_angles = vm_extract_angles_matrix(ship.orient);
    }
}

void do_turning_phase(object& ship) {
    vms_angvec player_dest_angles = player_angles;
    vm_extract_angles_vector(player_dest_angles, Exit_scene.station_pos - ship.pos);
    chase_angles(player_angles, player_dest_angles);
    // Turned before it is moved, so the ship flies along its new direction and describes a curve.
    // The phase ends by the clock, whether or not the ship faces the station by then.
    ship.orient = vm_angles_2_matrix(player_angles);
    fly_on(ship);
    if (phase_time_is_up())
        stop_endlevel_sequence();
}

} // namespace

void init_endlevel() { generate_starfield(); }

void start_endlevel_sequence() {
    // Comes before the checks below, so a recording is paused even when they turn the sequence
    // down.
    if (demo_recording())
        Newdemo_state = DEMO_STATE_PAUSED;
    object& ship = *ConsoleObject;
    if (demo_playing() || Player_is_dead || should_be_dead(ship))
        return;
    local_player().homing_distance = NO_HOMING_WEAPON;
    reset_rear_view();

    if (!endlevel_data_loaded) {
        announce_escape();
        gr_palette_fade_out(gr_palette);
        PlayerFinishedLevel(false);
    } else if (walk_tunnel(ship)) {
        begin_flight(ship);
    } else {
        PlayerFinishedLevel(false);
    }
}

// The phase is looked up once, so a phase entered during this frame gets its first step in the
// next.
void do_endlevel_frame() {
    // The autopilot's first step goes by the direction in which the ship crossed the exit.
    object& ship = *ConsoleObject;
    const vms_vector last_pos = ship.last_pos;
    object_move_all();
    ship.last_pos = last_pos;

    approach_desired_speed();
    do_exit_explosions();
    switch (Endlevel_sequence) {
    case ENDLEVEL_FLYTHROUGH: do_flythrough_phase(ship); break;
    case ENDLEVEL_LOOKING_BACK: do_looking_back_phase(); break;
    case ENDLEVEL_OUTSIDE: do_outside_phase(ship, *camera_flight.obj); break;
    case ENDLEVEL_TURNING: do_turning_phase(ship); break;
    }
}

// The phase is off before PlayerFinishedLevel is called, as that can load the next level before it
// returns.
void stop_endlevel_sequence() {
    Interpolation_method = INTERPOLATE_BY_DEPTH;
    gr_palette_fade_out(gr_palette);
    select_cockpit(cockpit_mode_save);
    Endlevel_sequence = ENDLEVEL_OFF;
    PlayerFinishedLevel(false);
}
