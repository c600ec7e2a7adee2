/*
 * Turns the state of the game into one set of buttons per frame. The decision first brings the
 * routes up to date, then picks an errand, and then wriggles free, attacks or travels, in that
 * order of precedence. Routes come first because errands are compared by their distance along
 * them. The errand in hand, the refuelling flag and the time spent in one place carry over between
 * frames, and they keep the pilot from wavering or from pushing at the same wall for ever.
 */
#include "play/autopilot.h"

#include "core/format.h"
#include "main/ai/robot_info.h"
#include "main/cockpit/exit_sequence.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/sequence.h"
#include "main/weapons/powerup.h"
#include "main/weapons/weapon_select.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/ray_cast.h"
#include "main/world/reactor.h"
#include "main/world/stations.h"
#include "main/world/wall.h"

#include <algorithm>
#include <span>

namespace {

// Ranges are compared with a strict less-than, so this limit lets in every distance except
// UNREACHABLE itself.
constexpr fix ANYWHERE = Routes::UNREACHABLE;
constexpr fix BY_THE_WAY = 70_fx;
constexpr fix WORTH_A_DETOUR = 400_fx;

constexpr fix SIGHTING_RANGE = 110_fx;
constexpr fix SHOOTING_RANGE = 60_fx;
constexpr fix CLEAR_OF_BLAST = 15_fx;
constexpr fix IN_THE_WAY = 6_fx; // between the hulls
constexpr fix WORTH_A_MISSILE = 50_fx;

constexpr fix LOW_ENERGY = 25_fx;
constexpr fix LOW_SHIELDS = 50_fx;
constexpr fix PLENTY = 150_fx;

constexpr int OPENINGS_IN_VIEW = 5;
constexpr int FRAMES_BETWEEN_SURVEYS = 20;

constexpr fix STUCK_WITHIN = 6_fx;
constexpr fix STUCK_AFTER = 3_fx;
constexpr fix WRIGGLE_TIME = 0.6_fx;

// The highest index is itself in use, hence the plus one. Callers sort out the slots by type.
std::span<const object> all_objects() { return std::span(Objects).first(Highest_object_index + 1); }

fix distance_to(const vms_vector& point) { return vm_vec_dist_quick(ConsoleObject->pos, point); }

// The radius gives the ray its width: one unit to see along, the ship's whole hull to fly along.
fvi_info cast_to(const vms_vector& point, fix radius) {
    const object& ship = *ConsoleObject;
    return find_vector_intersection(
        {.p0 = ship.pos, .p1 = point, .startseg = ship.segnum, .rad = radius, .thisobjnum = object_number(ship)});
}

bool is_in_sight(const vms_vector& point) { return cast_to(point, FIX_ONE).hit_type == HIT_TYPE_NONE; }

bool is_alive(const object& obj) {
    return obj.shields >= 0 && !(obj.flags & (OBJECT_FLAG_EXPLODING | OBJECT_FLAG_DESTROYED));
}

// Finds the point of the flight that comes nearest to the reactor and asks for room for both hulls
// there. A reactor behind the ship never matters. The point is capped at the end of the flight:
// with 30 to fly and the reactor 50 straight ahead, the gap measured is 20, not 0.
bool passes_reactor(const vms_vector& point) {
    const object& ship = *ConsoleObject;
    const auto reactor = std::ranges::find(all_objects(), OBJECT_TYPE_REACTOR, &object::type);
    if (reactor == all_objects().end())
        return true;
    vms_vector course;
    const fix length = vm_vec_normalized_dir(course, point, ship.pos);
    const fix along = vm_vec_dotprod(reactor->pos - ship.pos, course);
    return along <= 0 ||
           vm_vec_dist(ship.pos + course * std::min(along, length), reactor->pos) > reactor->size + ship.size;
}

// A door that is shut across the end of the flight is no obstacle: it opens when shot or bumped.
bool can_fly_to(const vms_vector& point, Opening door = {}) {
    const fvi_info hit = cast_to(point, ConsoleObject->size);
    const bool meets_door =
        hit.hit_type == HIT_TYPE_WALL && hit.hit_side_seg == door.segnum && hit.hit_side == door.sidenum;
    return (hit.hit_type == HIT_TYPE_NONE || meets_door) && passes_reactor(point);
}

bool is_key(const object& obj) { return obj.type == OBJECT_TYPE_POWERUP && is_key_powerup(obj.id); }
bool is_hostage(const object& obj) { return obj.type == OBJECT_TYPE_HOSTAGE; }
bool is_shield_boost(const object& obj) { return obj.type == OBJECT_TYPE_POWERUP && obj.id == POWERUP_SHIELD_BOOST; }

bool is_main_target(const object& obj) {
    return obj.type == OBJECT_TYPE_REACTOR || (obj.type == OBJECT_TYPE_ROBOT && is_boss(Robot_info[obj.id]));
}

// Only what the ship is sure to have room for: the rest would stay where it is, and the ship with it.
bool is_useful(const object& obj) {
    if (obj.type != OBJECT_TYPE_POWERUP)
        return false;
    const player& me = local_player();
    switch (obj.id) {
    case POWERUP_EXTRA_LIFE: return true;
    case POWERUP_SHIELD_BOOST: return me.shields < PLENTY;
    case POWERUP_ENERGY: return me.energy < INITIAL_ENERGY;
    case POWERUP_LASER: return me.laser_level < MAX_LASER_LEVEL;
    case POWERUP_QUAD_LASERS: return !(me.flags & PLAYER_FLAG_QUAD_LASERS);
    case POWERUP_VULCAN:
    case POWERUP_SPREADFIRE:
    case POWERUP_PLASMA:
    case POWERUP_FUSION: return !(me.primary_owned & weapon_bit(primary_of_powerup(obj.id)));
    case POWERUP_STANDARD_MISSILE:
    case POWERUP_STANDARD_MISSILE_PACK:
        return me.secondary_ammo[SECONDARY_STANDARD] < Secondary_ammo_max[SECONDARY_STANDARD];
    default: return false;
    }
}

// Robots come before the reactor. On the run, only one that blocks the way is worth a stop.
const object* choose_enemy() {
    const object& ship = *ConsoleObject;
    const object* enemy = nullptr;
    fix best = ANYWHERE;
    for (const object& obj : all_objects()) {
        if ((obj.type != OBJECT_TYPE_ROBOT && obj.type != OBJECT_TYPE_REACTOR) || !is_alive(obj))
            continue;
        const fix distance = distance_to(obj.pos);
        // Before the reactor is gone, anything within 110 counts. Afterwards a target must be
        // nearly touching the hull and also lie in the line of flight.
        const bool matters = Fuelcen_control_center_destroyed ? distance < obj.size + ship.size + IN_THE_WAY &&
                                                                    is_aimed_at(obj.pos, obj.size + ship.size)
                                                              : distance < SIGHTING_RANGE;
        // Something that is ahead already is preferred, so that the aim does not swing between two.
        const fix rank = distance - vm_vec_dotprod(obj.pos - ship.pos, ship.orient.forward) / 2 +
                         (obj.type == OBJECT_TYPE_REACTOR ? SIGHTING_RANGE : 0);
        // At a distance of 60, a robot dead ahead ranks 30, one abeam 60 and one behind 90; a
        // reactor ahead ranks 140. The sight test stands last so that a ray is cast only for an
        // object that would take the lead.
        if (matters && rank < best && is_in_sight(obj.pos)) {
            enemy = &obj;
            best = rank;
        }
    }
    return enemy;
}

// The fusion cannon fires when its trigger is let go.
bool trigger_rests(int frame) { return Primary_weapon == PRIMARY_FUSION && frame % 4 == 0; }

} // namespace

void Autopilot::fly() {
    ++frames_;
    Buttons buttons = decide();
    // With the fusion cannon the trigger is dropped on frames 4, 8, 12 and so on, so it charges
    // for up to three frames and fires on the fourth. Other weapons keep the trigger as decided.
    if (trigger_rests(frames_))
        buttons.reset(BUTTON_R);
    hands_.hold(buttons);
}

std::string Autopilot::report() const {
    const player& me = local_player();
    return format_string("level %d at %d s: in segment %d, bound for %s in %d; shields %d, energy %d, lives %d",
                         Current_level_num, f2i(me.level_time), ConsoleObject->segnum, errand_.purpose, errand_.segnum,
                         f2i(me.shields), f2i(me.energy), me.lives);
}

Buttons Autopilot::decide() {
    // The exit sequence flies the ship by itself, so no button is held.
    if (Endlevel_sequence)
        return {};
    // Once the ship has exploded, the button is down on odd frames only, so that it arrives as
    // fresh presses and not as one long hold.
    if (Player_is_dead)
        return Buttons().set(BUTTON_B, Player_exploded && frames_ % 2);

    keep_routes_fresh();
    errand_ = choose_errand();
    // While a wriggle lasts, neither enemies nor the stuck timer are looked at, so the time in
    // place stands still.
    if (wriggle_time_ > 0) {
        wriggle_time_ -= FrameTime;
        return wriggle_;
    }
    // Without a usable primary weapon no enemy is chosen, and the pilot travels on instead of
    // stopping for a fight it cannot fight.
    const bool armed = player_has_weapon(Primary_weapon, WeaponKind::primary) == HAS_ALL;
    const object* enemy = armed ? choose_enemy() : nullptr;
    // is_stuck adds the full frame time below, so a fight nets a quarter of it: the 3 s limit
    // stretches to 12 s. This has to come before that call.
    if (enemy)
        time_in_place_ -= FrameTime * 3 / 4; // a fight may take a while, but not for ever
    if (is_stuck()) {
        // Sliding straight down would also switch to the rear view.
        wriggle_ = stick(static_cast<int>(dice_() % 3) - 1, dice_() % 2 ? 1 : -1).set(BUTTON_SELECT);
        // The wriggle takes over from the next frame; this frame still attacks or travels. Its
        // vertical part is always 1 or -1, so the stick is never left centred.
        wriggle_time_ = WRIGGLE_TIME;
    }
    return enemy ? attack(*enemy) : travel();
}

void Autopilot::keep_routes_fresh() {
    // start_at_ship comes first in the test so that it runs in every frame. If it fails, the
    // survey is made at once; otherwise a survey is at most 20 frames old.
    if (!routes_.start_at_ship() || frames_ % FRAMES_BETWEEN_SURVEYS == 0)
        routes_.survey();
}

// The order of the steps is the order of priority, and a later one is tried only if all before it
// found nothing. An empty errand, with segment -1, makes travel hold no buttons.
Autopilot::Errand Autopilot::choose_errand() {
    std::optional<Errand> errand;
    if (Fuelcen_control_center_destroyed) {
        // If no secret exit can be reached, the normal one is used.
        if (takes_secret_exits)
            errand = way_out(true);
        return errand.value_or(way_out(false).value_or(Errand{}));
    }
    errand = nearest("a powerup", BY_THE_WAY, is_useful);
    if (!errand)
        errand = refuelling();
    if (!errand && local_player().shields < LOW_SHIELDS)
        errand = nearest("shields", WORTH_A_DETOUR, is_shield_boost);
    if (!errand)
        errand =
            nearest("a key or a hostage", ANYWHERE, [](const object& obj) { return is_key(obj) || is_hostage(obj); });
    if (!errand)
        errand = nearest("the reactor or the boss", ANYWHERE, is_main_target);
    return errand.value_or(Errand{});
}

// Takes the first reachable exit in wall order, not the nearest. Reachability is judged for the
// segment in front of the exit, while the errand's goal lies beyond it; travel uses the stored
// opening to join the two.
std::optional<Autopilot::Errand> Autopilot::way_out(bool secret) const {
    for (const wall& w : std::span(Walls).first(Num_walls)) {
        const Opening exit{w.segment_num, w.side_num};
        if (is_exit(w, secret) && routes_.distance_to(exit.segnum) != Routes::UNREACHABLE)
            return Errand{"the exit", exit.beyond(), compute_segment_center(Segments[exit.beyond()]), exit};
    }
    return std::nullopt;
}

template <class Wanted>
std::optional<Autopilot::Errand> Autopilot::nearest(const char* purpose, fix range, Wanted wanted) const {
    std::optional<Errand> errand;
    for (const object& obj : all_objects()) {
        if (!wanted(obj))
            continue;
        // The errand in hand is kept to, or a turn towards it could bring another one nearer.
        const bool in_hand = obj.segnum == errand_.segnum && purpose == errand_.purpose;
        // Halving favours the errand in hand: at 60 it counts as 30 and beats a rival at 40. It
        // also lets an errand with a limit of 70 be kept up to a distance of 140. The purpose is
        // compared as a pointer, so it must come from the same literal each time.
        const fix distance = routes_.distance_to(obj.segnum);
        if (distance != Routes::UNREACHABLE && (in_hand ? distance / 2 : distance) < range) {
            errand = {purpose, obj.segnum, obj.pos};
            // The range shrinks to the best distance so far, so the loop ends with the nearest,
            // and the first of two equals wins.
            range = in_hand ? distance / 2 : distance;
        }
    }
    return errand;
}

std::optional<Autopilot::Errand> Autopilot::refuelling() {
    // Two thresholds keep the ship from leaving a station too early: refuelling starts below 25
    // and goes on until energy is within one unit of INITIAL_ENERGY.
    refuelling_ = local_player().energy < (refuelling_ ? INITIAL_ENERGY - FIX_ONE : LOW_ENERGY);
    std::optional<Errand> errand;
    // A range of 0 turns the search off, since no distance is less than that.
    fix range = refuelling_ ? ANYWHERE : 0;
    for (const station& st : std::span(Station).first(Num_fuelcenters)) {
        if (st.type == SEGMENT_SPECIAL_FUEL_CENTER && routes_.distance_to(st.segment_num) < range) {
            errand = {"energy", st.segment_num, compute_segment_center(Segments[st.segment_num])};
            range = routes_.distance_to(st.segment_num);
        }
    }
    return errand;
}

// Makes for the farthest point of the route that can be reached in a straight line.
Buttons Autopilot::travel() {
    if (errand_.segnum == -1)
        return {};
    // The route to an exit leads to the segment in front of it, so the exit's own opening is added
    // as the last step.
    std::vector<Opening> route = routes_.to(errand_.exit ? errand_.exit->segnum : errand_.segnum);
    if (errand_.exit)
        route.push_back(*errand_.exit);
    // An empty route means the goal is in the ship's own segment. On a longer route the goal is
    // tried directly only when at most five openings remain.
    if (route.empty() || (std::ssize(route) <= OPENINGS_IN_VIEW && can_fly_to(errand_.point)))
        return fly_towards(errand_.point, refuelling_ && !errand_.exit);

    for (int i = std::min<int>(route.size(), OPENINGS_IN_VIEW) - 1; i >= 0; --i) {
        const vms_vector center = route[i].center();
        if (!can_fly_to(center, route[i]))
            continue;
        // A shut door is flown at and shot as soon as the aim is on it, which opens it either way.
        if (route[i].is_shut())
            return fly_towards(center, true).set(BUTTON_R, is_aimed_at(center, ConsoleObject->size));
        // Once the ship is in the opening, the aim moves to the middle of the next segment;
        // otherwise it would hover at the centre it has reached.
        const bool arrived = distance_to(center) < ConsoleObject->size;
        return fly_towards(arrived ? compute_segment_center(Segments[route[i].beyond()]) : center, false);
    }
    const vms_vector middle = compute_segment_center(Segments[ConsoleObject->segnum]);
    // No opening can be reached in a straight line. The ship returns to the middle of its segment
    // if it is off centre and the way is free, and otherwise heads for the first opening
    // regardless. The route cannot be empty here, as that case has returned above.
    const bool wedged = distance_to(middle) > ConsoleObject->size && can_fly_to(middle);
    return fly_towards(wedged ? middle : route.front().center(), wedged);
}

Buttons Autopilot::attack(const object& enemy) const {
    const fix distance = distance_to(enemy.pos);
    // Aims where the enemy will be when the shot arrives: at distance 60 and shot speed 120 the
    // flight takes 0.5 s, so an enemy moving at 20 is led by 10. Velocity is read only for objects
    // moved by physics.
    const fix flight_time = fixdiv(distance, primary_weapon_info(Primary_weapon).speed[Difficulty_level]);
    const bool moves = enemy.movement_type == MOVEMENT_TYPE_PHYSICS;
    const vms_vector mark = moves ? enemy.pos + enemy.physics.velocity * flight_time : enemy.pos;
    const bool aimed = is_aimed_at(mark, enemy.size * 3 / 2);
    const fix blast = secondary_weapon_info(Secondary_weapon).blast_radius;
    // A missile needs a target tough enough to be worth it and a distance that keeps the ship out
    // of the blast: with a radius of 10, more than 25. Proximity bombs are left out.
    const bool missile = aimed && distance > blast + CLEAR_OF_BLAST && enemy.shields > WORTH_A_MISSILE &&
                         Secondary_weapon != SECONDARY_PROXIMITY;
    return turn_towards(mark)
        .set(BUTTON_R, aimed)
        .set(BUTTON_L, missile)
        .set(BUTTON_Y, aimed && distance > SHOOTING_RANGE);
}

// Counts the time since the ship was last more than 6 units from the remembered place. Reporting
// true also restarts the count from the present position, so one bout of being stuck starts one
// wriggle.
bool Autopilot::is_stuck() {
    time_in_place_ += FrameTime;
    const bool stuck = time_in_place_ > STUCK_AFTER;
    if (stuck || distance_to(last_place_) > STUCK_WITHIN) {
        last_place_ = ConsoleObject->pos;
        time_in_place_ = 0;
    }
    return stuck;
}
