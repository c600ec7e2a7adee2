/*
 * Judges a level by flying it in the abstract: first the table sizes and counts, then what can be
 * reached from the player's start, then the way out from the reactor. Progress carries the keys
 * and opened sides from the exploration into the escape. can_pass decides for each opening whether
 * the ship gets through, distances_from builds shortest flights on it, and explore repeats those
 * flights as keys and triggers open more of the mine. The first flaw found ends the check, and
 * later steps rely on what earlier ones established.
 */
#include "datagen/mine/proof.h"

#include "datagen/mine/geometry.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <set>

namespace datagen {
namespace {

constexpr std::size_t MAX_SEGMENTS = 900, MAX_VERTICES = 3600, MAX_WALLS = 175, MAX_TRIGGERS = 100, MAX_MAKERS = 20;
constexpr std::size_t MAX_PLACED_OBJECTS = 240; // of 350: shots, explosions and what robots drop need the rest
constexpr int MAX_STATIONS = 50;
constexpr int PLAYER_STARTS = 8, COOP_STARTS = 3;
constexpr int MIN_EXIT_SEGMENTS = 6;

constexpr double SHIP_CLEARANCE = 5.5;  // its radius and a little air
constexpr double ESCAPE_DISTANCE = 450; // half of what a hurried pilot covers in the shortest countdown, 30 s
// Infinity is greater than ESCAPE_DISTANCE too, so the limit check also catches places with no way
// to them.
constexpr double UNREACHED = std::numeric_limits<double>::infinity();

constexpr int BLUE_KEY_POWERUP = 4, RED_KEY_POWERUP = 5, GOLD_KEY_POWERUP = 6;

// What the player has achieved so far.
struct Progress {
    // Holding Key::none from the start lets doors without a key pass the same lookup as the
    // others, and lets key_in's "no key" be inserted without changing the size.
    std::set<Key> keys{Key::none};
    // Sides that a trigger or the reactor's end has opened. A link may name just one face of a
    // door, so can_pass looks up both.
    std::set<SideRef> opened;
};

Key key_in(const Object& object) {
    if (object.type != ObjectKind::powerup)
        return Key::none;
    return object.id == BLUE_KEY_POWERUP   ? Key::blue
           : object.id == RED_KEY_POWERUP  ? Key::red
           : object.id == GOLD_KEY_POWERUP ? Key::gold
                                           : Key::none;
}

bool is_wide_enough(const Level& level, SideRef opening) {
    const Quad quad = side_quad(level, opening);
    // The opening itself may be a tenth tighter than the full clearance: 4.95 instead of 5.5.
    if (clearance_of(quad) < SHIP_CLEARANCE * 0.9)
        return false;
    // A wide opening is still useless if a solid wall stands close to it, so its middle must keep
    // its distance from the solid sides of both segments it joins. Open sides and doors don't
    // count here.
    for (int segment : {opening.segment, level.side(opening).child})
        for (int side = 0; side < SIDE_COUNT; ++side)
            if (level.side({segment, side}).child == SOLID &&
                side_plane(level, {segment, side}).height_of(center_of(quad)) < SHIP_CLEARANCE)
                return false;
    return true;
}

bool can_pass(const Level& level, SideRef at, const Progress& progress) {
    const Side& side = level.side(at);
    // Negative children are SOLID or OUTSIDE, not segments, and must be ruled out before
    // is_wide_enough looks into the child.
    if (side.child < 0 || !is_wide_enough(level, at))
        return false;
    // Tested before the wall's type, so an opened side lets the ship through whatever its lock,
    // key or kind.
    if (side.wall == NONE || progress.opened.contains(at) || progress.opened.contains(facing_side(level, at)))
        return true;
    const Wall& wall = level.walls[side.wall];
    if (wall.type == WallKind::door)
        return !(wall.flags & Wall::LOCKED) && progress.keys.contains(wall.key);
    return wall.type != WallKind::closed && wall.type != WallKind::normal;
}

// The length of the flight to every segment, from centre to centre through the middle of each opening.
std::vector<double> distances_from(const Level& level, int start, const Progress& progress) {
    std::vector<double> distances(level.segments.size(), UNREACHED);
    // Dijkstra's algorithm: std::greater puts the shortest flight on top. A segment can be queued
    // several times by different routes; the first to be popped is the shortest, and the rest are
    // skipped.
    std::priority_queue<std::pair<double, int>, std::vector<std::pair<double, int>>, std::greater<>> queue;
    queue.emplace(0, start);
    while (!queue.empty()) {
        const auto [so_far, segment] = queue.top();
        queue.pop();
        if (distances[segment] != UNREACHED)
            continue;
        distances[segment] = so_far;
        for (int side = 0; side < SIDE_COUNT; ++side) {
            const int child = level.side({segment, side}).child;
            if (child < 0 || distances[child] != UNREACHED || !can_pass(level, {segment, side}, progress))
                continue;
            const Vec3 opening = side_center(level, {segment, side});
            queue.emplace(so_far + distance(segment_center(level, segment), opening) +
                              distance(opening, segment_center(level, child)),
                          child);
        }
    }
    return distances;
}

// Flies everywhere it can, again and again, until no new key or trigger turns up.
std::vector<double> explore(const Level& level, Progress& progress) {
    for (;;) {
        // The first object must be the player's start; flaw_in_counts has made sure of that.
        auto distances = distances_from(level, level.objects.front().segment, progress);
        const std::size_t before = progress.keys.size() + progress.opened.size();
        for (const Object& object : level.objects)
            if (distances[object.segment] != UNREACHED)
                progress.keys.insert(key_in(object));
        // A trigger fires when the ship flies through its wall, so reaching the segment in front
        // is not enough: the side must be passable as well.
        for (const Wall& wall : level.walls)
            if (wall.trigger != NONE && (level.triggers[wall.trigger].flags & Trigger::DOORS) &&
                distances[wall.place.segment] != UNREACHED && can_pass(level, wall.place, progress))
                progress.opened.insert(level.triggers[wall.trigger].links.begin(),
                                       level.triggers[wall.trigger].links.end());
        // Both sets only ever grow, so an unchanged sum means that nothing new turned up. The
        // distances returned then belong to the final progress, and the loop must end because keys
        // and sides are finite.
        if (progress.keys.size() + progress.opened.size() == before)
            return distances;
    }
}

int count_objects(const Level& level, ObjectKind type) {
    return static_cast<int>(std::ranges::count(level.objects, type, &Object::type));
}

int count_segments(const Level& level, Special special) {
    return static_cast<int>(std::ranges::count(level.segments, special, &Segment::special));
}

std::string flaw_in_counts(const Level& level) {
    // Stations are all the segments whose special is anything but none, hence the subtraction.
    if (level.segments.size() > MAX_SEGMENTS || level.vertices.size() > MAX_VERTICES ||
        level.walls.size() > MAX_WALLS || level.triggers.size() > MAX_TRIGGERS || level.makers.size() > MAX_MAKERS ||
        level.objects.size() > MAX_PLACED_OBJECTS ||
        std::ssize(level.segments) - count_segments(level, Special::none) > MAX_STATIONS)
        return "a table overflows";
    // The counts come first: with eight players present the list can't be empty when front() is
    // called.
    if (count_objects(level, ObjectKind::player) != PLAYER_STARTS ||
        count_objects(level, ObjectKind::coop_start) != COOP_STARTS || level.objects.front().type != ObjectKind::player)
        return "the player starts are incomplete";
    if (count_objects(level, ObjectKind::reactor) != 1 || count_segments(level, Special::reactor) != 1)
        return "there must be one reactor";
    if (count_objects(level, ObjectKind::hostage) == 0 || count_segments(level, Special::fuel_center) == 0)
        return "hostages or energy are missing";
    return {};
}

// Follows the tunnel straight ahead, leaving each segment by the side opposite the one it came in
// by. The length counts segments entered, and the bound on it stops a tunnel that runs in a
// circle.
bool leads_outside(const Level& level, SideRef at) {
    int length = 0;
    for (; level.side(at).child >= 0 && length < std::ssize(level.segments); ++length) {
        const SideRef entry = facing_side(level, at);
        at = {entry.segment, OPPOSITE_SIDE[entry.side]};
    }
    return level.side(at).child == OUTSIDE && length >= MIN_EXIT_SEGMENTS;
}

// Takes its own copy of the progress, since the reactor's links open only once it is destroyed and
// must not count as opened for the caller.
std::string flaw_in_escape(const Level& level, int reactor_segment, Progress progress) {
    progress.opened.insert(level.reactor_links.begin(), level.reactor_links.end());
    const auto distances = distances_from(level, reactor_segment, progress);
    bool has_exit = false;
    for (const Wall& wall : level.walls) {
        const int flags = wall.trigger == NONE ? 0 : level.triggers[wall.trigger].flags;
        // Secret exits must also be within reach, but they don't count as the way outside.
        if (!(flags & (Trigger::EXIT | Trigger::SECRET_EXIT)))
            continue;
        if (distances[wall.place.segment] > ESCAPE_DISTANCE || !can_pass(level, wall.place, progress))
            return "an exit is out of reach of the countdown";
        if (flags & Trigger::EXIT)
            has_exit = leads_outside(level, wall.place);
    }
    return has_exit ? "" : "no exit leads outside";
}

} // namespace

// The counts must be checked first: explore needs a player at the front of the objects, and the
// search for the reactor below is dereferenced without a test.
std::string find_flaw(const Level& level) {
    if (std::string flaw = flaw_in_counts(level); !flaw.empty())
        return flaw;

    Progress progress;
    const auto distances = explore(level, progress);
    for (const Object& object : level.objects) {
        if (depth_inside(level, object.segment, object.position) < 1)
            return "an object lies outside its segment";
        if (distances[object.segment] == UNREACHED)
            return "an object cannot be reached";
    }
    // The keys are those of objects that could be reached, so a key behind its own door doesn't
    // count.
    for (const Wall& wall : level.walls)
        if (!progress.keys.contains(wall.key))
            return "a door has no key";
    return flaw_in_escape(level, std::ranges::find(level.objects, ObjectKind::reactor, &Object::type)->segment,
                          progress);
}

} // namespace datagen
