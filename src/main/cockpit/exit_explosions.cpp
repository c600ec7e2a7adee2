/*
 * Stages the explosions of the escape, advanced by one FrameTime with each call of
 * do_exit_explosions. While the ship is in the mine, fireballs chase it and small bursts hit the
 * walls around it, each on its own countdown. When the ship passes the exit, one large explosion
 * goes off at the mouth; outside_mine stops the chase from the next call on, and mine_destroyed is
 * set when that explosion first burns. reset_exit_explosions must come before another escape, or
 * outside_mine would keep the mine from blowing up again.
 */
#include "main/cockpit/exit_explosions.h"

#include "core/random.h"
#include "main/cockpit/exit_data.h"
#include "main/cockpit/exit_sequence.h"
#include "main/game/game_clock.h"
#include "main/render/faces.h"
#include "main/weapons/explosion.h"
#include "main/weapons/object_death.h"
#include "main/weapons/vclip.h"
#include "main/world/object.h"
#include "main/world/ray_cast.h"
#include "main/world/segment_search.h"
#include "sound/effects.h"

#include <optional>

namespace {

constexpr fix MINE_EXPLOSION_SIZE = 50_fx;
constexpr fix MINE_EXPLOSION_VOLUME = 0.75_fx;
constexpr fix CHASING_EXPLOSION_SIZE = 20_fx;
constexpr int SHIP_SIZES_BEHIND = 5;
constexpr int AUDIBLE_ODDS = 10000; // out of KV_RAND_MAX
constexpr int MAX_SILENT_EXPLOSIONS = 7;
constexpr int CHASING_SPREAD = 15;
constexpr int WALL_BURST_SPREAD = 100;
constexpr int WALL_BURST_REACH_FLYING = 200; // times a random number, along the ship's path
constexpr int WALL_BURST_REACH_LOOKING_BACK = 60;
constexpr fix WALL_BURST_SIZE = 3_fx;
constexpr int WALL_BURST_SIZE_SPREAD = 6;   // times a random number
constexpr fix WALL_BURST_WAIT_BASE = 0xA00; // added to an eighth of a random number; the sum is halved

std::optional<object> external_explosion;
bool outside_mine = false;
bool mine_destroyed = false;
fix chasing_wait = 0;
fix wall_burst_wait = 0;
int silent_explosions = 0;

// A random point in the plane across the ship's path; `spread` scales the random numbers.
vms_vector scatter(const object& ship, vms_vector point, int spread) {
    // Half of KV_RAND_MAX is taken off, so that the point can fall to either side.
    point += ship.orient.right * ((kv_rand() - KV_RAND_MAX / 2) * spread);
    point += ship.orient.up * ((kv_rand() - KV_RAND_MAX / 2) * spread);
    return point;
}

void burn_external_explosion() {
    external_explosion->lifeleft -= FrameTime;
    do_explosion_sequence(*external_explosion);
    mine_destroyed = true;
    if (should_be_dead(*external_explosion))
        external_explosion.reset();
}

bool has_cleared_exit(const object& ship) {
    return Endlevel_sequence == ENDLEVEL_OUTSIDE &&
           vm_dist_to_plane(ship.pos, Exit_scene.mine_exit_orient.forward, Exit_scene.mine_side_exit_point) > 0;
}

// The fireball is taken out of the mine so that it can be drawn in front of the exit.
void blow_up_mine() {
    const int segnum = Exit_scene.exit_segnum;
    const vms_vector& mouth = Exit_scene.mine_side_exit_point;
    outside_mine = true;
    if (object* fireball = object_create_explosion(segnum, mouth, MINE_EXPLOSION_SIZE, VCLIP_EXIT_EXPLOSION)) {
        // Copied before the flag is set, so that the copy does not carry it and can burn on here
        // while the original is given up. burn_external_explosion ages the copy from now on.
        external_explosion = *fireball;
        fireball->flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
        flash_scale = 0;
    }
    digi_link_sound_to_pos(SOUND_EXPLOSION, segnum, 0, mouth, false, MINE_EXPLOSION_VOLUME);
}

void explode_behind(const object& ship) {
    const vms_vector point =
        scatter(ship, ship.pos - ship.orient.forward * (ship.size * SHIP_SIZES_BEHIND), CHASING_SPREAD);
    // Behind the ship may lie rock: then nothing explodes, but the wait starts anew all the same.
    if (const int segnum = find_point_seg(point, ship.segnum); segnum >= 0) {
        object_create_explosion(segnum, point, CHASING_EXPLOSION_SIZE, VCLIP_EXIT_EXPLOSION);
        // The counter moves only when the draw fails, so at most six explosions in a row pass in
        // silence and the seventh is heard.
        if (kv_rand() < AUDIBLE_ODDS || ++silent_explosions == MAX_SILENT_EXPLOSIONS) {
            digi_link_sound_to_pos(SOUND_EXPLOSION, segnum, 0, point, false, FIX_ONE);
            silent_explosions = 0;
        }
    }
    chasing_wait = FIX_ONE / 8 + kv_rand() / 4;
}

// The camera that looks back sees less of the tunnel ahead of the ship.
void burst_on_wall(const object& ship) {
    vms_vector aim = scatter(ship, ship.pos, WALL_BURST_SPREAD);
    const int reach =
        Endlevel_sequence == ENDLEVEL_FLYTHROUGH ? WALL_BURST_REACH_FLYING : WALL_BURST_REACH_LOOKING_BACK;
    aim += ship.orient.forward * (kv_rand() * reach);
    const fvi_info hit = find_vector_intersection({.p0 = ship.pos, .p1 = aim, .startseg = ship.segnum});
    if (hit.hit_type == HIT_TYPE_WALL && hit.hit_seg >= 0)
        object_create_explosion(hit.hit_seg, hit.hit_pnt, WALL_BURST_SIZE + kv_rand() * WALL_BURST_SIZE_SPREAD,
                                VCLIP_SMALL_EXPLOSION);
    // A random number of 8000 gives (1000 + 2560) / 2 = 1780, against a FIX_ONE of 65536.
    wall_burst_wait = (kv_rand() / 8 + WALL_BURST_WAIT_BASE) / 2;
}

// Counts down as it tests, so it must be called once per frame; whoever acts on true has to set a
// new wait.
bool is_due(fix& wait) { return (wait -= FrameTime) < 0; }

} // namespace

void reset_exit_explosions() {
    external_explosion.reset();
    outside_mine = false;
    mine_destroyed = false;
    flash_scale = FIX_ONE;
}

void do_exit_explosions() {
    const object& ship = *ConsoleObject;
    // Runs before blow_up_mine, so a new fireball is first aged on the next call.
    if (external_explosion)
        burn_external_explosion();
    if (!outside_mine) {
        if (has_cleared_exit(ship))
            blow_up_mine();
        if (is_due(chasing_wait))
            explode_behind(ship);
    }
    // The stage is tested first, so wall_burst_wait stands still once the ship is outside.
    if (Endlevel_sequence < ENDLEVEL_OUTSIDE && is_due(wall_burst_wait))
        burst_on_wall(ship);
}

// The pointer leads to the copy kept here and is good until that has burnt out or is reset.
const object* mine_explosion() { return external_explosion ? &*external_explosion : nullptr; }

bool is_exit_destroyed() { return mine_destroyed; }
