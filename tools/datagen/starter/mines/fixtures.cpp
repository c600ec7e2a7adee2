// Doors, stations, cells, secrets and traps.
#include "datagen/starter/mines/site.h"

#include <algorithm>

namespace datagen::starter {
namespace {

// The stages at which things first appear.
constexpr int FIRST_HIDDEN_DOOR = 1, FIRST_GRATE = 2, FIRST_MAKER = 3, FIRST_FALSE_WALL = 4, FIRST_VAULT = 5;
constexpr int FIRST_AMBUSH = 6, FIRST_FIELD = 8;

constexpr double STATION_GLOW = 0.3;
constexpr double CELL_WALL_STRENGTH = 100;
constexpr double FIELD_DRAIN = 8;

struct Lock {
    Key key;
    WallClip clip;
};
constexpr std::array<Lock, 3> LOCKS{{{Key::blue, DOOR_BLUE}, {Key::gold, DOOR_GOLD}, {Key::red, DOOR_RED}}};

// How many of a thing a level has: one at the stage that introduces it, and one more every `period` stages.
int how_many(const Site& site, int first_stage, int period) {
    return site.plan.stage < first_stage ? 0 : 1 + (site.plan.stage - first_stage) / period;
}

void add_animated_wall(Level& level, SideRef at, const Wall& wall) {
    add_wall(level, at, wall, wall_clip_texture(static_cast<WallClip>(wall.clip)));
}

void stripe(Level& level, int funnel) {
    for (int side : {LEFT, RIGHT})
        level.side({funnel, side}).overlay = TEX_HAZARD_STRIPES;
}

// ---- Tunnels

void hang_doors(Site& site) {
    for (const Tunnel& tunnel : site.tunnels) {
        const int from_zone = site.rooms[tunnel.from].zone, to_zone = site.rooms[tunnel.to].zone;
        if (from_zone != to_zone && site.plan.keys > 0) {
            // The lock faces the earlier zone, where it can be seen from the room.
            const Lock lock = LOCKS.at(std::max(from_zone, to_zone) - 1);
            add_animated_wall(site.level, from_zone < to_zone ? tunnel.near_ring() : tunnel.far_ring(),
                              door(lock.clip, lock.key));
            stripe(site.level, from_zone < to_zone ? tunnel.first : tunnel.last());
        }
        // Doors keep robots, and a boss's teleports, in their rooms, and spare the renderer long views.
        const bool is_last = &site.rooms[tunnel.to] == &site.last_room();
        if (is_last || tunnel.from == 0 || (from_zone == to_zone && site.dice.chance(0.5)))
            add_animated_wall(site.level, tunnel.far_ring(), door(is_last ? DOOR_IRIS : DOOR_PLAIN));
    }
}

void hang_exit_door(Site& site) {
    const SideRef ring = site.exit.near_ring();
    add_animated_wall(site.level, ring, locked_door(DOOR_EXIT));
    add_trigger(site.level, ring, {Trigger::EXIT});
    site.level.reactor_links.push_back(ring);
    stripe(site.level, site.exit.first);
}

// In the middle of a tunnel of each zone, so that it lies on the way.
bool install_fuel_stations(Site& site) {
    for (int zone = 0; zone < site.plan.layout.zones; ++zone) {
        std::vector<const Tunnel*> tunnels;
        for (const Tunnel& tunnel : site.tunnels)
            if (!tunnel.is_loop && tunnel.from != 0 && site.rooms[tunnel.to].zone == zone)
                tunnels.push_back(&tunnel);
        if (tunnels.empty())
            return false;
        const Tunnel& tunnel = *site.dice.pick(tunnels);
        const int length = tunnel.count > 4 ? 2 : 1;
        const Stretch station{tunnel.first + (tunnel.count - length) / 2, length};
        paint_stretch(site.level, station, {TEX_FUEL_STATION, TEX_FUEL_STATION, TEX_FUEL_STATION});
        for (int segment : station.segments()) {
            site.level.segments[segment].special = Special::fuel_center;
            site.occupied.insert(segment);
            for (int side : {LEFT, TOP, RIGHT, BOTTOM})
                site.lamps.push_back({{segment, side}, STATION_GLOW});
        }
    }
    return true;
}

// The ring nearest the room, on the way into it, that has no trigger in either direction yet.
std::optional<SideRef> free_ring_into(const Site& site, const Room& room) {
    const Tunnel& tunnel = site.tunnels[room.way_in];
    for (int segment = tunnel.last() - 1; segment >= tunnel.first; --segment) {
        const int wall = site.level.side({segment, FRONT}).wall;
        if (wall == NONE || site.level.walls[wall].trigger == NONE)
            return SideRef{segment, FRONT};
    }
    return std::nullopt;
}

// The toll of a short cut: a field that drains shields or energy, whichever way it is crossed.
void install_fields(Site& site) {
    int left = how_many(site, FIRST_FIELD, 8);
    for (const Tunnel& tunnel : site.tunnels) {
        const SideRef ring{tunnel.first + tunnel.count / 2 - 1, FRONT};
        if (left == 0 || !tunnel.is_loop || site.level.side(ring).wall != NONE)
            continue;
        const int drain = (site.plan.stage + left--) % 2 ? Trigger::SHIELD_DRAIN : Trigger::ENERGY_DRAIN;
        add_wall(site.level, ring, {.type = WallKind::illusion}, TEX_ENERGY_FIELD);
        for (SideRef at : {ring, facing_side(site.level, ring)}) {
            add_trigger(site.level, at, {.flags = drain, .value = FIELD_DRAIN});
            site.lamps.push_back({at, STATION_GLOW});
        }
    }
}

// ---- Nooks off the rooms

struct Nook : Stretch {
    const Room* room;
    SideRef mouth;    // the room's side of the opening
    int room_texture; // what was on that side
};

std::optional<Nook> open_nook(Site& site, const Room& room, int length, Surfaces surfaces) {
    const auto dug = dig_nook(site, room, length, site.dice);
    if (!dug)
        return std::nullopt;
    paint_stretch(site.level, *dug, surfaces);
    const SideRef mouth = facing_side(site.level, {dug->first, BACK});
    return Nook{*dug, &room, mouth, site.level.side(mouth).texture};
}

// Off any inner room that has space for one and, if asked, for a trigger on its way in.
std::optional<Nook> open_nook(Site& site, Surfaces surfaces, bool needs_trigger = false) {
    for (std::size_t attempt = 0; attempt < 2 * site.rooms.size(); ++attempt) {
        const Room& room = site.rooms[site.dice.between(1, static_cast<int>(site.inner_rooms().size()))];
        if (needs_trigger && !free_ring_into(site, room))
            continue;
        if (const auto nook = open_nook(site, room, 1, surfaces))
            return nook;
    }
    return std::nullopt;
}

Surfaces store_room(const Site& site) { return {site.plan.theme.other_walls, TEX_TREAD_PLATE, TEX_RIBBED}; }

void light_nook(Site& site, const Nook& nook) { try_lamp(site, {nook.last(), TOP}, site.plan.theme.lamp, 0.6); }

void add_hidden_door(Level& level, const Nook& nook, const Wall& wall) {
    add_wall(level, nook.mouth, wall, nook.room_texture);
    for (SideRef at : {nook.mouth, facing_side(level, nook.mouth)})
        level.side(at).overlay = wall_clip_texture(DOOR_HIDDEN);
}

bool build_cell(Site& site) {
    const auto nook = open_nook(site, {TEX_CELL_WALL, TEX_FLOOR_TILES, TEX_CONCRETE});
    if (!nook)
        return false;
    add_animated_wall(site.level, nook->mouth, blastable_wall(WALL_BLASTABLE, CELL_WALL_STRENGTH));
    light_nook(site, *nook);
    place_hostages(site, nook->first, site.dice.between(2, 3));
    return true;
}

bool build_hidden_cache(Site& site) {
    const auto nook = open_nook(site, store_room(site));
    if (!nook)
        return false;
    add_hidden_door(site.level, *nook, door(DOOR_HIDDEN));
    light_nook(site, *nook);
    site.caches.push_back(nook->first);
    return true;
}

bool build_false_wall(Site& site) {
    const auto nook = open_nook(site, store_room(site));
    if (!nook)
        return false;
    add_wall(site.level, nook->mouth, {.type = WallKind::illusion}, nook->room_texture);
    light_nook(site, *nook); // the light that spills out gives it away
    site.caches.push_back(nook->first);
    return true;
}

// A locked store, which opens when the ship goes on into the next room.
bool build_vault(Site& site) {
    const auto nook = open_nook(site, store_room(site));
    const Room* next = nook ? nook->room + 1 : nullptr;
    const auto ring = next ? free_ring_into(site, *next) : std::nullopt;
    if (!ring)
        return false;
    add_animated_wall(site.level, nook->mouth, locked_door(DOOR_IRIS));
    add_trigger(site.level, *ring, {Trigger::DOORS | Trigger::ONE_SHOT, {nook->mouth}});
    light_nook(site, *nook);
    site.caches.push_back(nook->first);
    return true;
}

bool build_grated_duct(Site& site) {
    const auto nook = open_nook(site, {TEX_MACHINERY, TEX_PIPES, TEX_PIPES});
    if (!nook)
        return false;
    add_wall(site.level, nook->mouth, {.type = WallKind::closed}, TEX_GRATE);
    try_lamp(site, {nook->last(), FRONT}, TEX_LAMP_AMBER, 0.8);
    return true;
}

// Turrets would block the maker, and robots that run away would never be seen again.
std::vector<int> robots_to_make(Site& site) {
    auto robots = robots_of_stage(site.plan.stage - 1);
    std::erase_if(robots, [](Robot r) {
        return r == ROBOT_SENTRY || r == ROBOT_BASTION || r == ROBOT_PORTER || r == ROBOT_SAPPER;
    });
    return {site.dice.pick(robots), site.dice.pick(robots)};
}

bool build_robot_maker(Site& site) {
    const auto nook = open_nook(site, {TEX_ROBOT_MAKER, TEX_ROBOT_MAKER, TEX_ROBOT_MAKER}, true);
    if (!nook)
        return false;
    add_robot_maker(site.level, nook->first, robots_to_make(site));
    add_trigger(site.level, *free_ring_into(site, *nook->room), {Trigger::ROBOT_MAKER, {{nook->first, BACK}}});
    site.lamps.push_back({{nook->first, FRONT}, 2 * STATION_GLOW});
    return true;
}

// A robot behind a false wall, which vanishes as the ship comes in and returns as it leaves.
bool build_ambush(Site& site) {
    const auto nook = open_nook(site, store_room(site), true);
    if (!nook)
        return false;
    add_wall(site.level, nook->mouth, {.type = WallKind::illusion}, nook->room_texture);
    const SideRef ring = *free_ring_into(site, *nook->room);
    add_trigger(site.level, ring, {Trigger::ILLUSION_OFF, {nook->mouth}});
    add_trigger(site.level, facing_side(site.level, ring), {Trigger::ILLUSION_ON, {nook->mouth}});
    place_robot(site, nook->first, static_cast<Robot>(robots_to_make(site).front()), Behavior::still,
                nook->room->center);
    return true;
}

// In the room before the reactor's, or in that one if the exit is not. It opens together with the exit.
bool build_secret_exit(Site& site) {
    const Room& before = site.rooms[site.tunnels[site.last_room().way_in].from];
    const Room& room = site.plan.layout.exit_in_last_room ? before : site.last_room();
    const auto nook = open_nook(site, room, 3, {TEX_CRYSTAL_ROCK, TEX_CRYSTAL_ROCK, TEX_CRYSTAL_ROCK});
    if (!nook)
        return false;
    add_hidden_door(site.level, *nook, locked_door(DOOR_HIDDEN));
    site.level.reactor_links.push_back(nook->mouth);

    const SideRef threshold{nook->first + 1, FRONT};
    add_wall(site.level, threshold, {.type = WallKind::illusion}, TEX_ENERGY_FIELD);
    add_trigger(site.level, threshold, {Trigger::SECRET_EXIT});
    site.lamps.push_back({threshold, 1});
    return true;
}

} // namespace

bool install_fixtures(Site& site) {
    hang_doors(site);
    hang_exit_door(site);
    install_fields(site);

    const int treasure = site.plan.is_secret ? 3 : 0;
    const std::pair<bool (*)(Site&), int> orders[]{
        {install_fuel_stations, 1},
        {build_secret_exit, site.plan.has_secret_exit},
        {build_cell, how_many(site, 1, 10)},
        {build_robot_maker, how_many(site, FIRST_MAKER, 5)},
        {build_hidden_cache, how_many(site, FIRST_HIDDEN_DOOR, 9) + treasure},
        {build_false_wall, how_many(site, FIRST_FALSE_WALL, 14)},
        {build_vault, how_many(site, FIRST_VAULT, 14)},
        {build_ambush, how_many(site, FIRST_AMBUSH, 8)},
        {build_grated_duct, how_many(site, FIRST_GRATE, 7)},
    };
    for (const auto& [build, count] : orders)
        for (int i = 0; i < count; ++i)
            if (!build(site))
                return false;
    return true;
}

} // namespace datagen::starter
