// Player starts, the reactor, keys, robots and powerups.
#include "datagen/starter/mines/site.h"

#include <algorithm>

namespace datagen::starter {
namespace {

constexpr int PLAYER_STARTS = 8, COOP_STARTS = 3;
constexpr int ROBOT_KINDS_PER_LEVEL = 7;
constexpr int LAST_GENTLE_STAGE = 3;             // up to it there are spare shields, the more the earlier
constexpr double ELBOW_ROOM = 7;                 // around the centre of a segment that is to hold an object
constexpr int POWERUP_OBJECT = 7;                // as what a robot contains
constexpr Robot PRACTICE_ROBOT = ROBOT_SURVEYOR; // what the briefing has a beginner practise on

constexpr std::array KEY_POWERUPS{POWERUP_BLUE_KEY, POWERUP_GOLD_KEY, POWERUP_RED_KEY};

struct Find {
    Powerup powerup;
    int first_stage;
};

// Each lies in the open at the stage that introduces it. Later it turns up now and then, since a lost ship takes its
// weapons with it and a game can be started at any level reached.
constexpr std::array<Find, 5> GUNS{
    {{POWERUP_VULCAN, 2}, {POWERUP_SPREADFIRE, 5}, {POWERUP_QUAD, 6}, {POWERUP_PLASMA, 10}, {POWERUP_FUSION, 15}}};

constexpr std::array<Find, 7> SUPPLIES{{{POWERUP_MISSILE, 1},
                                        {POWERUP_MISSILE_PACK, 1},
                                        {POWERUP_VULCAN_AMMO, 2},
                                        {POWERUP_HOMING, 3},
                                        {POWERUP_BOMB_PACK, 5},
                                        {POWERUP_SMART, 7},
                                        {POWERUP_HOMING_PACK, 9}}};

constexpr std::array<Find, 7> TREASURES{{{POWERUP_MISSILE_PACK, 1},
                                         {POWERUP_CLOAK, 2},
                                         {POWERUP_HOMING_PACK, 3},
                                         {POWERUP_INVULNERABILITY, 4},
                                         {POWERUP_LIFE, 5},
                                         {POWERUP_SMART, 7},
                                         {POWERUP_MEGA, 13}}};

std::vector<Powerup> available(std::span<const Find> finds, int stage) {
    std::vector<Powerup> powerups;
    for (const Find& find : finds)
        if (find.first_stage <= stage)
            powerups.push_back(find.powerup);
    return powerups;
}

void place(Site& site, int segment, Object object, Vec3 offset = {}) {
    site.occupied.insert(segment);
    add_object(site.level, segment, object, offset);
}

// Level, unless the target is nearly straight above or below.
void aim(Object& object, Vec3 from, Vec3 target) {
    const Vec3 way{target.x - from.x, 0, target.z - from.z};
    if (length(way) > 1)
        object.forward = normalized(way);
}

// The offset from a segment's centre at which something of this height stands on its floor.
Vec3 standing(const Level& level, int segment, double half_height) {
    const SidePlane floor = side_plane(level, {segment, BOTTOM});
    return floor.normal * (half_height - floor.height_of(segment_center(level, segment)));
}

Vec3 entrance_of(const Site& site, const Room& room) {
    return room.way_in == NONE ? side_center(site.level, {site.tunnels.front().first, BACK})
                               : side_center(site.level, {site.tunnels[room.way_in].last(), FRONT});
}

std::vector<int> free_segments(const Site& site, const Stretch& stretch) {
    std::vector<int> segments;
    for (int segment : stretch.segments()) {
        const bool over_lava = site.level.side({segment, BOTTOM}).texture == TEX_LAVA;
        if (!site.occupied.contains(segment) && !over_lava &&
            depth_inside(site.level, segment, segment_center(site.level, segment)) > ELBOW_ROOM)
            segments.push_back(segment);
    }
    return segments;
}

std::optional<int> free_segment(Site& site, const Stretch& stretch) {
    const auto segments = free_segments(site, stretch);
    return segments.empty() ? std::nullopt : std::optional(site.dice.pick(segments));
}

// Anywhere between the dock's door and the reactor: mostly in a room, sometimes in a tunnel.
std::optional<int> free_segment(Site& site) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const Stretch stretch = site.dice.chance(0.7) ? Stretch(site.dice.pick(site.inner_rooms()))
                                                      : Stretch(site.dice.pick(std::span(site.tunnels).subspan(1)));
        if (const auto segment = free_segment(site, stretch))
            return segment;
    }
    return std::nullopt;
}

Object make_powerup(Powerup id) { return powerup(id, powerup_clip(id)); }

bool scatter(Site& site, Powerup id) {
    const auto segment = free_segment(site);
    if (segment)
        place(site, *segment, make_powerup(id));
    return segment.has_value();
}

void place_start(Site& site, int segment, Object start, Vec3 looking_at) {
    start.model = MODEL_SHIP;
    start.size = SHIP_RADIUS;
    aim(start, segment_center(site.level, segment), looking_at);
    place(site, segment, start);
}

// The player faces the way out from across the dock, and co-operative partners start nearby.
void place_first_starts(Site& site) {
    const Room& dock = site.rooms.front();
    const SidePlane way_out = side_plane(site.level, {site.tunnels.front().first, BACK});
    auto segments = free_segments(site, dock);
    std::ranges::stable_sort(segments, {}, [&](int segment) {
        const Vec3 way = way_out.point - segment_center(site.level, segment);
        return 3 * length(cross(way, way_out.normal)) - length(way);
    });
    for (int i = 0; i <= COOP_STARTS; ++i)
        place_start(site, segments.at(i), i == 0 ? player_start() : coop_start(), way_out.point);
}

// The other starts, which only anarchy games use, are spread over the mine.
void place_other_starts(Site& site) {
    const int rooms = static_cast<int>(site.inner_rooms().size());
    for (int i = 1; i < PLAYER_STARTS; ++i) {
        const Room& room = site.inner_rooms()[rooms >= PLAYER_STARTS ? i * rooms / PLAYER_STARTS : i % rooms];
        if (const auto segment = site.dice.chance(0.8) ? free_segment(site, room) : std::nullopt)
            place_start(site, *segment, player_start(), room.center);
        else if (const auto elsewhere = free_segment(site))
            place_start(site, *elsewhere, player_start(), room.center);
    }
}

// A boss level has a reactor too, for games without robots; with a boss about, the game removes it.
void place_reactor(Site& site) {
    const int heart = heart_of(site.level, site.last_room());
    Object core = reactor();
    core.model = MODEL_REACTOR;
    core.size = REACTOR_RADIUS;
    aim(core, segment_center(site.level, heart), entrance_of(site, site.last_room()));
    place(site, heart, core, standing(site.level, heart, REACTOR_RADIUS * 0.9));
    if (site.plan.boss)
        place_robot(site, site.level.side({heart, TOP}).child, *site.plan.boss, Behavior::normal,
                    entrance_of(site, site.last_room()));
}

// Each key lies in its zone, in the room that is the longest way from the door it opens.
bool place_keys(Site& site) {
    for (int zone = 0; zone < site.plan.keys; ++zone) {
        const Room& beyond = *std::ranges::find(site.rooms, zone + 1, &Room::zone);
        const Room& door_room = site.rooms[site.tunnels[beyond.way_in].from];
        const Room& room = *std::ranges::max_element(site.inner_rooms(), {}, [&](const Room& r) {
            return r.zone == zone ? distance(r.center, door_room.center) + 60 * r.depth * (&r != &door_room) : -1;
        });
        const auto segments = free_segments(site, room);
        if (segments.empty())
            return false;
        const int farthest = std::ranges::max(segments, {}, [&](int segment) {
            return distance(segment_center(site.level, segment), entrance_of(site, room));
        });
        place(site, farthest, make_powerup(KEY_POWERUPS.at(zone)));
    }
    return true;
}

Behavior pick_behavior(Site& site, Robot type) {
    if (type == ROBOT_SENTRY || type == ROBOT_BASTION)
        return Behavior::still;
    if (type == ROBOT_SAPPER)
        return Behavior::run_from;
    if (site.plan.stage >= 3 && site.dice.chance(0.3))
        return site.dice.pick(std::array{Behavior::station, Behavior::station, Behavior::follow_path, Behavior::hide});
    return site.dice.chance(0.45) ? Behavior::still : Behavior::normal;
}

// A room has a gang of mostly one kind. The newest kind gets every fourth room. In the first mine, the rooms just
// behind the dock hold only the robots that the briefing sends a beginner to practise on.
void place_gang(Site& site, const Room& room, int count) {
    const auto kinds = robots_of_stage(site.plan.stage);
    const Robot leader = (&room - site.rooms.data()) % 4 == 2 ? kinds.back() : site.dice.pick(kinds);
    const bool is_loner = leader == ROBOT_PORTER || leader == ROBOT_SAPPER;
    const bool is_practice = site.plan.stage == 1 && room.depth == 1;
    for (int i = 0; i < count; ++i) {
        const auto segment = free_segment(site, room);
        if (!segment)
            return;
        // Drawn as in any room, so that the practice changes the kinds and nothing else of the mine.
        Robot type = i == 0 || (!is_loner && site.dice.chance(0.55)) ? leader : site.dice.pick(kinds);
        if (is_practice)
            type = PRACTICE_ROBOT;
        place_robot(site, *segment, type, pick_behavior(site, type), entrance_of(site, room));

        Object& placed = site.level.objects.back();
        if (placed.behavior == Behavior::station)
            placed.hide_segment = *segment;
        else if (placed.behavior == Behavior::hide || placed.behavior == Behavior::follow_path)
            placed.hide_segment = site.tunnels[room.way_in].first + 1;
        if (site.dice.chance(0.12)) {
            placed.contains_type = POWERUP_OBJECT;
            placed.contains_id = site.dice.pick(std::array{POWERUP_SHIELDS, POWERUP_ENERGY, POWERUP_MISSILE});
            placed.contains_count = 1;
        }
    }
}

void place_robots(Site& site) {
    const double crowding = 1 + site.plan.stage / 27.0;
    for (const Room& room : std::span(site.rooms).subspan(1)) {
        const double wanted = std::sqrt(room.count) * 0.55 * crowding;
        // A boss needs no guards, and a beginner has enough to do with the first reactor.
        const bool is_last = &room == &site.last_room();
        const bool is_quiet = room.depth == 1 || (is_last && site.plan.boss);
        const int most = is_last && site.plan.stage == 1 ? 1 : is_quiet ? 2 : 6;
        place_gang(site, room, std::clamp(static_cast<int>(wanted + site.dice.real(0.2, 1)), 1, most));
    }
}

bool place_weapons(Site& site) {
    const int stage = site.plan.stage;
    std::vector<Powerup> finds;
    if (stage % 2 == 1 || stage > 8)
        finds.push_back(POWERUP_LASER);
    for (const Find& gun : GUNS)
        if (gun.first_stage == stage || (gun.first_stage < stage && site.dice.chance(0.6)))
            finds.push_back(gun.powerup);
    for (std::span<const Find> table : {std::span<const Find>(SUPPLIES), std::span<const Find>(TREASURES).last(1)})
        for (const Find& find : table)
            if (find.first_stage == stage)
                finds.push_back(find.powerup);
    return std::ranges::all_of(finds, [&](Powerup id) { return scatter(site, id); });
}

void place_supplies(Site& site) {
    const auto supplies = available(SUPPLIES, site.plan.stage);
    for (std::size_t i = 0; i < site.rooms.size() - 1; ++i) {
        scatter(site, POWERUP_SHIELDS);
        if (i % 2 == 0)
            scatter(site, POWERUP_ENERGY);
        if (i % 2 == 1)
            scatter(site, site.dice.pick(supplies));
    }
    for (int stage = site.plan.stage; stage <= LAST_GENTLE_STAGE; ++stage)
        scatter(site, POWERUP_SHIELDS);
    // Something to recover with, just before the last fight.
    if (const auto segment = free_segment(site, site.tunnels[site.last_room().way_in]))
        place(site, *segment, make_powerup(POWERUP_SHIELDS));
}

void fill_caches(Site& site) {
    constexpr double SPACING = 3.5;
    const auto treasures = available(TREASURES, site.plan.stage);
    std::size_t next = site.plan.stage; // dealt in turn, so that every kind appears
    for (int segment : site.caches) {
        const Vec3 across = side_normal(site.level, {segment, LEFT}) * SPACING;
        place(site, segment, make_powerup(treasures[next++ % treasures.size()]), across);
        place(site, segment, make_powerup(site.dice.chance(0.3) ? POWERUP_LASER : POWERUP_SHIELDS), -across);
    }
}

} // namespace

std::vector<Robot> robots_of_stage(int stage) {
    const int count = std::clamp(stage + 1, 2, static_cast<int>(ROBOTS_BY_THREAT.size()));
    std::vector<Robot> robots;
    // The newest few, and a changing choice of older ones.
    for (int i = 0; i < count; ++i)
        if (count <= ROBOT_KINDS_PER_LEVEL || i >= count - 3 || (i + stage) % (count / 4) == 0)
            robots.push_back(ROBOTS_BY_THREAT[i]);
    return robots;
}

void place_robot(Site& site, int segment, Robot type, Behavior behavior, Vec3 looking_at) {
    Object object = robot(type, behavior);
    object.model = type;
    object.size = ROBOT_RADIUS[type];
    aim(object, segment_center(site.level, segment), looking_at);
    place(site, segment, object);
}

void place_hostages(Site& site, int segment, int count) {
    constexpr double SPACING = 6;
    const Vec3 across = side_normal(site.level, {segment, LEFT}) * SPACING;
    for (int i = 0; i < count; ++i) {
        Object person = hostage(CLIP_HOSTAGE);
        person.size = HOSTAGE_RADIUS;
        person.forward = side_normal(site.level, {segment, FRONT});
        place(site, segment, person, standing(site.level, segment, HOSTAGE_RADIUS) + across * (i - (count - 1) / 2.0));
    }
}

bool populate(Site& site) {
    // The fixtures have brought their own objects, but the game wants the player's start first.
    auto& objects = site.level.objects;
    const auto earlier = std::ssize(objects);
    place_first_starts(site);
    std::rotate(objects.begin(), objects.begin() + earlier, objects.end());

    place_reactor(site);
    if (!place_keys(site))
        return false;
    place_robots(site);
    place_other_starts(site);
    if (!place_weapons(site))
        return false;
    place_supplies(site);
    fill_caches(site);
    return true;
}

} // namespace datagen::starter
