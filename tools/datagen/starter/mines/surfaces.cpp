// Textures, lamps and ornaments.
#include "datagen/starter/mines/site.h"

#include <algorithm>

namespace datagen::starter {
namespace {

// The cosine of about 44 degrees: a side tilted less than that from level is floor or ceiling, and
// a steeper one is wall.
constexpr double FLAT = 0.72; // a normal's y, from which on a side is a floor or a ceiling
constexpr double LAVA_GLOW = 0.3;
constexpr double ROOM_LAMP = 0.9, TUNNEL_LAMP = 0.9;
constexpr double LAMP_SPACING = 55;
constexpr int MAX_MONITORS = 12; // each hums, and so takes one of the game's looping sounds

bool is_floor(const Level& level, SideRef at) { return side_normal(level, at).y > FLAT; }
bool is_ceiling(const Level& level, SideRef at) { return side_normal(level, at).y < -FLAT; }
bool is_wall(const Level& level, SideRef at) { return !is_floor(level, at) && !is_ceiling(level, at); }

std::vector<SideRef> solid_sides(const Level& level, const Stretch& stretch) {
    std::vector<SideRef> sides;
    for (int segment : stretch.segments())
        for (int side = 0; side < SIDE_COUNT; ++side)
            if (level.side({segment, side}).child == SOLID)
                sides.push_back({segment, side});
    return sides;
}

// The zones alternate between the theme's two rocks and its two kinds of wall, which helps to find the way.
Surfaces natural_surfaces(const Theme& theme, int zone) {
    const Texture rock = zone % 2 ? theme.other_rock : theme.rock;
    return {rock, theme.ground, rock};
}

Surfaces room_surfaces(Site& site, const Room& room) {
    const Theme& theme = site.plan.theme;
    // Tested before the last room, so a reactor room of a natural kind gets rock and not the
    // reactor's walls.
    if (is_natural(room.kind))
        return natural_surfaces(theme, room.zone);
    if (&room == &site.last_room())
        return {TEX_REACTOR_WALL, TEX_TREAD_PLATE, TEX_RIBBED};
    const Texture floor = room.depth % 2 ? TEX_FLOOR_TILES : TEX_TREAD_PLATE;
    const bool is_hewn = room.kind != RoomKind::dock && site.dice.chance(0.3);
    if (is_hewn)
        return {natural_surfaces(theme, room.zone).wall, floor, TEX_CEILING_BEAMS};
    // The chance adds 0 or 1 to the zone, so one in four of these rooms swaps walls: zone 2
    // normally gives 2 % 2 = 0 and theme.walls, but 3 % 2 = 1 and other_walls when it hits.
    return {(room.zone + site.dice.chance(0.25)) % 2 ? theme.other_walls : theme.walls, floor, TEX_CEILING_BEAMS};
}

// Pillars and columns are the walls that have more of the room behind them.
bool is_pillar(const Level& level, const Room& room, SideRef at) {
    // Normals point into the open, so a dot product below -0.9 means that a segment's centre lies
    // behind the wall, within about 26 degrees of straight back. The outer walls of a box-shaped
    // room have none there.
    const SidePlane plane = side_plane(level, at);
    return is_wall(level, at) && std::ranges::any_of(room.segments(), [&](int segment) {
               const Vec3 way = segment_center(level, segment) - plane.point;
               return dot(normalized(way), plane.normal) < -0.9;
           });
}

void paint_room(Site& site, const Room& room) {
    Level& level = site.level;
    paint_stretch(level, room, room_surfaces(site, room));
    // Drawn even for rooms without pillars. Skipping the draw would shift all later rolls and so
    // change the mine that a seed gives.
    const Texture pillars = site.dice.pick(std::array{TEX_PIPES, TEX_MACHINERY, TEX_RIBBED});
    for (SideRef at : solid_sides(level, room)) {
        if (!is_natural(room.kind) && is_pillar(level, room, at)) {
            level.side(at).texture = pillars;
        } else if (room.kind == RoomKind::lava_pit && at.side == BOTTOM &&
                   side_center(level, at).y < room.center.y - 12) {
            // Choosing free segments for objects relies on this texture to keep them off lava, so
            // painting has to come before populating. With the room's centre at y = 33, a bottom
            // at 20 becomes lava and one at 22 does not.
            level.side(at).texture = TEX_LAVA;
            site.lamps.push_back({at, LAVA_GLOW});
        }
    }
}

void paint_tunnel(Site& site, const Tunnel& tunnel) {
    const Theme& theme = site.plan.theme;
    const Room& from = site.rooms[tunnel.from];
    const Room& to = site.rooms[tunnel.to];
    const bool is_lined = !is_natural(from.kind) && !is_natural(to.kind) && site.dice.chance(0.4);
    const Texture lining = site.dice.pick(std::array{TEX_RIBBED, TEX_PIPES, theme.walls});
    // The higher zone decides, so a tunnel from zone 0 to zone 1 already shows the rock of zone 1.
    paint_stretch(site.level, tunnel,
                  is_lined ? Surfaces{lining, TEX_TREAD_PLATE, theme.walls}
                           : natural_surfaces(theme, std::max(from.zone, to.zone)));
}

// Lamps before first_lamp are ignored, so lava glow, the exit sign and the lamps of other rooms do
// not keep a room from getting its own.
bool is_near_a_lamp(const Site& site, std::size_t first_lamp, Vec3 point) {
    return std::any_of(site.lamps.begin() + std::ptrdiff_t(first_lamp), site.lamps.end(), [&](const Lamp& lamp) {
        return distance(side_center(site.level, lamp.side), point) < LAMP_SPACING;
    });
}

// Ceilings first, from the middle outwards; then walls that are still far from any lamp.
void light_room(Site& site, const Room& room) {
    const Level& level = site.level;
    auto sides = solid_sides(level, room);
    std::erase_if(sides, [&](SideRef at) { return is_floor(level, at); });
    // False sorts before true, which puts ceilings in front. Rounded distances make 20.2 and 20.4
    // a tie, and the stable sort then keeps the order of the segments.
    std::ranges::stable_sort(sides, {}, [&](SideRef at) {
        return std::pair(!is_ceiling(level, at), std::lround(distance(side_center(level, at), room.center)));
    });

    const bool is_last = &room == &site.last_room();
    const double power = ROOM_LAMP * (is_natural(room.kind) ? 0.85 : 1.0) * site.dice.real(0.85, 1.15);
    const std::size_t first_lamp = site.lamps.size();
    // The distance is checked anew for each side, since every lamp hung here counts for the next.
    // A side that refuses its lamp adds none, so its neighbours still get their turn.
    for (SideRef at : sides)
        if (!is_near_a_lamp(site, first_lamp, side_center(level, at)))
            try_lamp(site, at, is_last ? TEX_LAMP_ALARM : site.plan.theme.lamp, power);
}

// Pools of light, with a dimmer stretch between them.
void light_tunnel(Site& site, const Tunnel& tunnel, Texture lamp) {
    constexpr int SPACING = 3;
    // Starts one short of the spacing, so that the first segment looked at can be lit. If no side
    // refuses, lamps hang at first + 1, first + 4, first + 7 and so on.
    int unlit = SPACING - 1;
    for (int segment = tunnel.first + 1; segment < tunnel.last(); ++segment) {
        // Picks the side that faces down the most. Rounding to quarters lets near equals tie, and
        // the first in the list wins: a TOP with y = -0.9 gives 4, as does a side with -1.
        const int highest = std::ranges::max(std::array{TOP, LEFT, RIGHT, BOTTOM}, {}, [&](int side) {
            return std::lround(-4 * side_normal(site.level, {segment, side}).y);
        });
        // The count goes up even where no lamp can hang, so after a special segment or a refusal
        // the very next one is tried.
        if (++unlit >= SPACING && site.level.segments[segment].special == Special::none &&
            try_lamp(site, {segment, highest}, lamp, TUNNEL_LAMP))
            unlit = 0;
    }
}

// Returns how many monitors it hung.
int hang_ornaments(Site& site, const Room& room, int monitors_left) {
    auto sides = solid_sides(site.level, room);
    std::erase_if(sides, [&](SideRef at) { return std::abs(side_normal(site.level, at).y) > 0.35; });
    site.dice.shuffle(sides);

    int monitors = 0, hung = 0;
    for (SideRef at : sides) {
        // With 28 sides this stops after five ornaments; with fewer than seven it still allows
        // one.
        if (hung > std::ssize(sides) / 7)
            break;
        // Only a room's first ornament can be a monitor, so the allowance goes down by one a room
        // at most.
        const bool is_monitor = hung == 0 && monitors_left > 0;
        if (try_overlay(site.level, at,
                        is_monitor ? site.dice.pick(std::array{TEX_MONITOR_GRAPH, TEX_MONITOR_RADAR}) : TEX_VENT)) {
            monitors += is_monitor;
            ++hung;
        }
    }
    return monitors;
}

void signpost_exit(Site& site) {
    const Vec3 mouth = side_center(site.level, {site.exit.first, BACK});
    auto sides = solid_sides(site.level, site.rooms[site.exit.from]);
    std::ranges::stable_sort(sides, {}, [&](SideRef at) { return distance(side_center(site.level, at), mouth); });
    for (SideRef at : sides)
        if (is_wall(site.level, at) && try_lamp(site, at, TEX_EXIT_SIGN, 0.4))
            return;
}

// Panels that flare up when the super boss gates a robot in.
void hang_boss_gates(Site& site) {
    auto sides = solid_sides(site.level, site.last_room());
    std::erase_if(sides,
                  [&](SideRef at) { return !is_wall(site.level, at) || !takes_one_tile(side_quad(site.level, at)); });
    // Taken from the start, middle and end of the list, which runs segment by segment: of ten
    // sides, numbers 0, 5 and 9.
    for (SideRef at : {sides.front(), sides[sides.size() / 2], sides.back()}) {
        site.level.side(at).texture = TEX_BOSS_GATE;
        fit_one_tile(site.level, at);
        site.lamps.push_back({at, 0.4});
    }
}

} // namespace

void paint_stretch(Level& level, const Stretch& stretch, Surfaces surfaces) {
    for (SideRef at : solid_sides(level, stretch))
        paint(level, at,
              is_floor(level, at)     ? surfaces.floor
              : is_ceiling(level, at) ? surfaces.ceiling
                                      : surfaces.wall);
}

bool try_overlay(Level& level, SideRef at, Texture overlay) {
    Side& side = level.side(at);
    // Depends on the order of the texture numbers: whatever is numbered below TEX_LAVA can take an
    // overlay. Lava itself cannot.
    const bool is_plain =
        side.texture < TEX_LAVA || side.texture == TEX_REACTOR_WALL || side.texture == TEX_EXIT_TUNNEL;
    // All checks come before the first change, so a refused side stays as it was and callers can
    // simply go on to the next.
    if (side.child != SOLID || side.overlay != 0 || !is_plain || !takes_one_tile(side_quad(level, at)))
        return false;
    side.overlay = overlay;
    fit_one_tile(level, at);
    return true;
}

bool try_lamp(Site& site, SideRef at, Texture lamp, double power) {
    if (!try_overlay(site.level, at, lamp))
        return false;
    // Recorded only once the overlay is on, since the light is later baked from this list.
    site.lamps.push_back({at, power});
    return true;
}

void paint_mine(Site& site) {
    for (const Room& room : site.rooms)
        paint_room(site, room);
    for (const Tunnel& tunnel : site.tunnels)
        paint_tunnel(site, tunnel);
    paint_stretch(site.level, site.exit, {TEX_EXIT_TUNNEL, TEX_TREAD_PLATE, TEX_RIBBED});
}

void decorate(Site& site) {
    if (site.plan.boss == ROBOT_OVERSEER)
        hang_boss_gates(site);
    // Overlays go to whoever asks first, as a side takes only one. The exit sign therefore comes
    // before the lamps, and ornaments get what the lamps leave.
    signpost_exit(site);
    for (const Room& room : site.rooms)
        light_room(site, room);
    for (const Tunnel& tunnel : site.tunnels)
        light_tunnel(site, tunnel, site.plan.theme.lamp);
    light_tunnel(site, site.exit, TEX_LAMP_ALARM);

    int monitors_left = MAX_MONITORS;
    for (const Room& room : site.rooms)
        if (!is_natural(room.kind))
            monitors_left -= hang_ornaments(site, room, monitors_left);
}

} // namespace datagen::starter
