/*
 * Runs the time between the player's death and the next life. start_player_death_sequence saves
 * the ship's state and the viewer, puts a camera next to the ship and switches to the letterbox.
 * dead_player_frame then lets the ship tumble and burn for two seconds and blows it up, while the
 * camera backs away. The sequence goes on until Death_sequence_aborted is set from outside, which
 * leads to DoPlayerDead. dead_player_end removes the camera and puts the saved state back.
 */
#include "main/game/death.h"

#include "core/format.h"
#include "core/random.h"
#include "main/ai/ai_movement.h"
#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/game/rear_view.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/multi/events.h"
#include "main/render/render.h"
#include "main/weapons/explosion.h"
#include "main/weapons/object_death.h"
#include "main/world/object.h"
#include "main/world/player_drops.h"
#include "main/world/ray_cast.h"

#include <algorithm>

bool Player_is_dead = false;
bool Player_exploded = false;
// Contents may be dropped by the explosion or by an early abort; this keeps the second from
// repeating the first.
bool Player_eggs_dropped = false;
bool Death_sequence_aborted = false;
fix Player_time_of_death = 0;
object* Dead_player_camera = nullptr;
int Killed_in_frame = -1;
int Killed_objnum = -1;

namespace {

constexpr fix TIME_TO_EXPLOSION = 2_fx;
constexpr fix TIME_CAMERA_WATCHES = 4_fx;
constexpr int CAMERA_SPEED = 8; // units a second
constexpr fix CAMERA_FARTHEST = 20_fx;
constexpr int CAMERA_PLACEMENT_TRIES = 6;
constexpr fix WRECK_SHIELDS = 1000_fx;

object* Viewer_save = nullptr;
fix Camera_to_player_dist_goal = 0;

// What the sequence changes and puts back.
struct {
    uint8_t control_type, render_type, flags;
    int cockpit_mode;
} before_death;

// With the object table full there is none, and Dead_player_camera is the old viewer.
bool has_camera() { return Dead_player_camera != Viewer_save; }

// Without a free object the viewer stays what it was, which has_camera recognises.
// dead_player_frame then tries again in each frame.
void try_to_create_camera(const object& ship) {
    const int objnum = obj_create(OBJECT_TYPE_CAMERA, 0, ship.segnum, ship.pos, &ship.orient, 0, CONTROL_TYPE_FLYING,
                                  MOVEMENT_TYPE_PHYSICS, RENDER_TYPE_NONE);
    if (objnum >= 0)
        Viewer = &Objects[objnum];
    Dead_player_camera = Viewer;
}

void move_camera(object& camera, const object& ship, fix time_dead) {
    // The goal grows by 8 units a second and stops after 2.5 seconds at 20 units beyond the ship's
    // size; after one second it is the size plus 8. Limiting the time before multiplying also
    // keeps the product small in a long sequence.
    Camera_to_player_dist_goal = ship.size + std::min(time_dead, CAMERA_FARTHEST / CAMERA_SPEED) * CAMERA_SPEED;
    set_camera_pos(camera.pos, ship);
    // The camera was placed directly, so its segment must be brought up to date.
    update_object_seg(camera);

    if (time_dead < TIME_CAMERA_WATCHES) {
        vm_vector_2_matrix(camera.orient, ship.pos - camera.pos);
        // With the ship's physics the camera drifts along with it. The copy brings the wiggle flag
        // too, which has to be cleared again to keep the view steady.
        camera.physics = ship.physics;
        camera.physics.flags &= ~PHYSICS_FLAG_WIGGLE;
    } else {
        camera.movement_type = MOVEMENT_TYPE_PHYSICS;
    }
}

// The spin fades evenly to nothing at the explosion. It starts at 0.5, 1 and 0.67 on the three
// axes and is half of that after one second; later the time left is held at 0.
void tumble(object& ship, fix time_dead) {
    const fix time_left = std::max(TIME_TO_EXPLOSION - time_dead, 0);
    ship.physics.rotvel = {time_left / 4, time_left / 2, time_left / 3};
}

void burn(object& ship) {
    // The chance grows with the length of the frame, so the number of fireballs a second hardly
    // depends on the frame rate.
    if (kv_rand() >= 4 * FrameTime)
        return;
    if (is_multiplayer())
        multi_send_create_explosion(Player_num);
    create_small_fireball_on_object(ship, FIX_ONE, true);
}

void drop_contents(object& ship) {
    drop_player_eggs(ship);
    Player_eggs_dropped = true;
    if (is_multiplayer()) {
        multi_send_position(local_player().object_num);
        multi_send_player_explode(NETMSG_PLAYER_EXPLODE);
    }
}

void report_loss() {
    const int hostages = local_player().hostages_aboard;
    // No hostages, one and several have separate texts. This is reported before the contents are
    // dropped.
    const TextId text = hostages == 0   ? TXT_SHIP_DESTROYED
                        : hostages == 1 ? TXT_SHIP_DESTROYED_ONE_HOSTAGE
                                        : TXT_SHIP_DESTROYED_HOSTAGES;
    hud_message(HUD_CLASS_LEVEL, "%.*s", HUD_MESSAGE_MAX_LENGTH, format_checked(txt(text), {hostages}).c_str());
}

void explode(object& ship) {
    report_loss();
    Player_exploded = true;
    drop_contents(ship);
    explode_badass_player(ship);
    explode_object(ship, 0);
    // The ship object must outlive its own explosion, because dead_player_end turns this same
    // object back into the player. Until then it is an undrawn ghost.
    ship.flags &= ~OBJECT_FLAG_SHOULD_BE_DEAD;
    ship.render_type = RENDER_TYPE_NONE;
    ship.type = OBJECT_TYPE_GHOST;
}

} // namespace

void start_player_death_sequence(object& ship) {
    // A further hit during the sequence must not start it again, or the saved state would be
    // overwritten with that of the wreck.
    if (Player_is_dead || Dead_player_camera)
        return;
    reset_rear_view();
    if (!is_multiplayer())
        HUD_clear_messages();

    Killed_objnum = object_number(ship);
    Killed_in_frame = FrameCount;
    Death_sequence_aborted = false;
    if (is_multiplayer())
        multi_send_kill(Killed_objnum);

    local_player().flags &= ~PLAYER_FLAG_FULL_THRUST;
    Player_is_dead = true;
    Player_time_of_death = GameTime;
    ship.physics.thrust = ship.physics.rotthrust = vmd_zero_vector;

    // Saved before the camera is made, since that changes Viewer, and has_camera compares against
    // this value.
    Viewer_save = Viewer;
    try_to_create_camera(ship);

    // Must come before the letterbox is selected and the control type is changed, or those values
    // would be restored at the end.
    before_death = {ship.control_type, ship.render_type, ship.flags, Cockpit_mode};
    select_cockpit(COCKPIT_LETTERBOX);
    newdemo_record_letterbox();

    ship.control_type = CONTROL_TYPE_FLYING;
    // Ample shields, so that further damage does not use them up while the wreck is still
    // tumbling.
    ship.shields = WRECK_SHIELDS;
    ship.flags &= ~OBJECT_FLAG_SHOULD_BE_DEAD;
    reset_palette_add();
}

void dead_player_frame() {
    if (!Player_is_dead)
        return;
    object& ship = *ConsoleObject;
    const fix time_dead = GameTime - Player_time_of_death;

    if (!has_camera())
        try_to_create_camera(ship);
    // Works whether or not there is a camera; only the camera's movement depends on one.
    tumble(ship, time_dead);
    if (has_camera())
        move_camera(*Dead_player_camera, ship, time_dead);

    if (time_dead <= TIME_TO_EXPLOSION)
        burn(ship);
    else if (!Player_exploded)
        explode(ship);

    // An abort within the first two seconds skips the explosion, so the contents are dropped here
    // instead. After an explosion the flag is already set.
    if (Death_sequence_aborted) {
        if (!Player_eggs_dropped)
            drop_contents(ship);
        DoPlayerDead();
    }
}

void dead_player_end() {
    if (!Player_is_dead)
        return;
    newdemo_record_restore_cockpit();
    Player_is_dead = Player_exploded = Player_eggs_dropped = false;
    // Without a camera of its own, Dead_player_camera points at the old viewer, which must not be
    // deleted.
    if (has_camera())
        obj_delete(object_number(*Dead_player_camera));
    Dead_player_camera = nullptr;
    select_cockpit(before_death.cockpit_mode);
    Viewer = Viewer_save;

    object& ship = *ConsoleObject;
    ship.type = OBJECT_TYPE_PLAYER;
    // The ship was already condemned when its flags were saved; handing that back would kill it again.
    ship.flags = before_death.flags & ~OBJECT_FLAG_SHOULD_BE_DEAD;
    ship.control_type = before_death.control_type;
    ship.render_type = before_death.render_type;
    local_player().flags &= ~PLAYER_FLAG_INVULNERABLE;
}

// Does nothing once the camera is far enough away. Otherwise it tries to put the camera at the
// goal distance in its present direction, then in up to five random ones. If all are blocked, the
// camera stays where it is.
void set_camera_pos(vms_vector& camera_pos, const object& ship) {
    if (vm_vec_dist_quick(camera_pos, ship.pos) >= Camera_to_player_dist_goal)
        return;
    vms_vector direction = camera_pos - ship.pos;
    // A camera exactly at the ship's position has no direction to normalize, so a small one along
    // x stands in.
    if (direction == vmd_zero_vector)
        direction.x = FIX_ONE / 16;

    // A new direction must be clear for half as far again, so that the camera is not moved in every frame.
    fix clearance = FIX_ONE;
    for (int tries = 0; tries < CAMERA_PLACEMENT_TRIES; ++tries) {
        // With a goal of 20, the first ray is 20 long and those for random directions are 30, yet
        // the camera is placed at 20 in both cases.
        const vms_vector offset = vm_vec_normalized_quick(direction) * Camera_to_player_dist_goal;
        const fvi_query ray{.p0 = ship.pos,
                            .p1 = ship.pos + offset * clearance,
                            .startseg = ship.segnum,
                            .thisobjnum = object_number(ship)};
        if (find_vector_intersection(ray).hit_type == HIT_TYPE_NONE) {
            camera_pos = ship.pos + offset;
            return;
        }
        direction = make_random_vector();
        clearance = 1.5_fx;
    }
}
