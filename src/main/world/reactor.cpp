// The live reactor: its set-up, its watch and its guns. What follows its death is in countdown.cpp.
#include "main/world/reactor.h"

#include "core/random.h"
#include "main/ai/ai_firing.h"
#include "main/ai/ai_movement.h"
#include "main/ai/robot_info.h"
#include "main/ai/visibility.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/multi/events.h"
#include "main/render/render.h"
#include "main/weapons/projectile.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"
#include "main/world/segment.h"
#include "net/protocol/engine.h"

#include <algorithm>

int N_controlcen_guns;
// Positions and directions in the reactor's own frame. Gun_pos and Gun_dir hold the same guns
// under the same index, turned and moved into the mine.
std::array<vms_vector, MAX_CONTROLCEN_GUNS> controlcen_gun_points;
std::array<vms_vector, MAX_CONTROLCEN_GUNS> controlcen_gun_dirs;
std::array<vms_vector, MAX_CONTROLCEN_GUNS> Gun_pos;
std::array<vms_vector, MAX_CONTROLCEN_GUNS> Gun_dir;

int Control_center_present;
int Control_center_been_hit;
int Control_center_player_been_seen;
// Despite its name a countdown, not a moment in GameTime: fight() lowers it by FrameTime and
// shoots once it is below zero, so a value of 0 still costs one frame.
fix Control_center_next_fire_time;

namespace {

constexpr int FRAMES_PER_LOOK = 8;
constexpr fix SIGHT_RANGE = 200 * FIX_ONE;
// Longer than SIGHT_RANGE, so a player 250 units away is not noticed by an idle reactor but is
// still shot at by one that is already fighting.
constexpr fix FIRING_RANGE = 300 * FIX_ONE;
constexpr fix FIRES_AT_WRECK_FOR = 2 * FIX_ONE;
constexpr int SECOND_SHOT_CHANCE = 8191; // in 32768
constexpr fix SECOND_SHOT_SPREAD = FIX_ONE / 4;

// A count outside the arrays is treated as no guns; calc_best_gun() then gets empty spans and
// returns -1, and the reactor holds its fire.
size_t gun_count() {
    return N_controlcen_guns >= 0 && N_controlcen_guns <= MAX_CONTROLCEN_GUNS ? N_controlcen_guns : 0;
}

template <class Predicate> object* find_object(Predicate matches) {
    const auto live = std::span(Objects).first(Highest_object_index + 1);
    const auto found = std::ranges::find_if(live, matches);
    return found == live.end() ? nullptr : &*found;
}

// Level 3 gives 200 + 150 = 350. Negative levels climb faster: -1 gives 300 and -2 gives 400.
fix shields_for_level(int level) { return i2f(level >= 0 ? 200 + 50 * level : 200 - 100 * level); }

// The direction is only rotated, as adding the position would spoil it. The results are stored at
// level start, so a reactor moved or turned later would need them worked out again.
void calc_controlcen_gun_point(const object& reactor, size_t gun) {
    Gun_pos[gun] = vm_vec_unrotate(controlcen_gun_points[gun], reactor.orient) + reactor.pos;
    Gun_dir[gun] = vm_vec_unrotate(controlcen_gun_dirs[gun], reactor.orient);
}

bool is_walled_in(const object& reactor) {
    return reactor.segnum == -1 ||
           std::ranges::all_of(Segments[reactor.segnum].children, [](int child) { return child == SEGMENT_NONE; });
}

void watch_for_player(object& reactor) {
    if (FrameCount % FRAMES_PER_LOOK != 0)
        return;
    if (is_multiplayer())
        Believed_player_pos = ConsoleObject->pos; // there may be no robots to keep it up to date
    if (is_walled_in(reactor))
        return;

    vms_vector to_player = ConsoleObject->pos - reactor.pos;
    // Normalises in place and returns the former length, so this one call tests the range and
    // leaves the unit direction for the visibility test below.
    if (vm_vec_normalize(to_player) >= SIGHT_RANGE)
        return;
    vms_vector eye = reactor.pos;
    Control_center_player_been_seen = player_is_visible_from_object(reactor, eye, 0, to_player);
    Control_center_next_fire_time = 0;
}

// Peers are sent the gun's index and the direction, not its position.
void fire(const object& reactor, int gun, const vms_vector& direction) {
    if (is_multiplayer())
        multi_send_controlcen_fire(direction, gun, object_number(reactor));
    Laser_create_new_easy(direction, Gun_pos[gun], object_number(reactor), WEAPON_REACTOR_SHOT, Audible::yes);
}

void fight(const object& reactor) {
    const bool player_long_dead = Player_is_dead && GameTime > Player_time_of_death + FIRES_AT_WRECK_FOR;
    // While the player is long dead the countdown keeps falling, so the first shot after that wait
    // is not delayed further.
    if (Control_center_next_fire_time >= 0 || player_long_dead) {
        Control_center_next_fire_time -= FrameTime;
        return;
    }

    // The target is the local player's ship, so in a multiplayer game each machine aims its
    // reactor at its own player and reports the shots. A cloaked ship is shot at where it is
    // believed to be.
    const vms_vector target = is_cloaked(local_player()) ? Believed_player_pos : ConsoleObject->pos;
    const int gun = calc_best_gun({Gun_pos.data(), gun_count()}, {Gun_dir.data(), gun_count()}, target);
    if (gun == -1)
        return;

    vms_vector direction = target - Gun_pos[gun];
    // Clearing both flags sends the next frame back to watch_for_player().
    if (vm_vec_normalize(direction) > FIRING_RANGE) {
        Control_center_player_been_seen = 0;
        Control_center_been_hit = 0;
        return;
    }

    fire(reactor, gun, direction);
    // About one shot in four is followed by a second from the same gun. The random offset changes
    // the length of the direction, hence the second normalising.
    if (kv_rand() < SECOND_SHOT_CHANCE)
        fire(reactor, gun, vm_vec_normalized(direction + make_random_vector() * SECOND_SHOT_SPREAD));
    // With three levels between the setting and NUM_DIFFICULTY_LEVELS the wait is 3/4, or 3/2 in a
    // multiplayer game.
    Control_center_next_fire_time =
        (NUM_DIFFICULTY_LEVELS - Difficulty_level) * (is_multiplayer() ? FIX_ONE / 2 : FIX_ONE / 4);
}

} // namespace

void init_controlcen_for_level() {
    object* reactor = find_object([](const object& obj) { return obj.type == OBJECT_TYPE_REACTOR; });
    const object* boss =
        find_object([](const object& obj) { return obj.type == OBJECT_TYPE_ROBOT && is_boss(Robot_info[obj.id]); });

    // A boss takes the reactor's place, except in a multiplayer game without robots, where the
    // reactor stays live.
    if (boss && (!is_multiplayer() || has_multi_robots())) {
        if (reactor) {
            Control_center_present = 0;
            reactor->type = OBJECT_TYPE_GHOST;
            reactor->render_type = RENDER_TYPE_NONE;
        }
    } else if (reactor) {
        Control_center_present = 1;
        for (size_t gun = 0; gun < gun_count(); ++gun)
            calc_controlcen_gun_point(*reactor, gun);
        reactor->shields = shields_for_level(Current_level_num);
    } else {
        Control_center_present = 0;
    }

    Control_center_next_fire_time = 0;
    Control_center_been_hit = 0;
    Control_center_player_been_seen = 0;
    Dead_controlcen_object_num = -1;
}

// Picks the gun whose direction has the largest dot product with the direction to the target; on a
// tie the lower index wins. The directions must be of unit length for the comparison to be fair.
// Returns -1 when no gun qualifies.
int calc_best_gun(std::span<const vms_vector> positions, std::span<const vms_vector> directions,
                  const vms_vector& target) {
    int best_gun = -1;
    fix best_aim = -1; // a gun that points away from the target never qualifies
    for (size_t gun = 0; gun < positions.size(); ++gun) {
        const vms_vector to_target = vm_vec_normalized(target - positions[gun]);
        if (const fix aim = vm_vec_dotprod(directions[gun], to_target); aim > best_aim) {
            best_aim = aim;
            best_gun = static_cast<int>(gun);
        }
    }
    return best_gun;
}

void do_controlcen_frame(object& reactor) {
    if (!Control_center_present || I_am_observer || !Robot_firing_enabled)
        return;
    // Being hit is enough to start a fight, even if the player was never seen.
    if (Control_center_been_hit || Control_center_player_been_seen)
        fight(reactor);
    else
        watch_for_player(reactor);
}
