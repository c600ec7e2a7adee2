// A level as plain data, and the writer of level files. Nothing is checked here, so tests can write damaged levels;
// mine/builder.h makes sound ones.
#pragma once

#include "datagen/format/bytes.h"
#include "datagen/format/vec3.h"

#include <array>
#include <string>
#include <vector>

namespace datagen {

// A segment's vertex slots 0-3 are its back face (top right, bottom right, bottom left, top left, looking forward)
// and 4-7 its front face. An unturned segment has its right at +x, its top at +y and its front at +z.
enum SideName : int { LEFT, TOP, RIGHT, BOTTOM, FRONT, BACK, SIDE_COUNT };

constexpr int SOLID = -1;   // in place of a neighbour
constexpr int OUTSIDE = -2; // likewise: the mouth of the exit tunnel
constexpr int NONE = -1;    // no wall, trigger, clip or segment

struct Corner {
    double u = 0, v = 0; // 1 is the width of a texture
    double light = 1;
};

struct Side {
    int child = SOLID;
    int wall = NONE;
    int texture = 0;
    int overlay = 0; // 0 for none
    int overlay_turns = 0;
    std::array<Corner, 4> corners{{{1, 0}, {1, 1}, {0, 1}, {0, 0}}};
};

enum class Special { none, fuel_center, repair_center, reactor, robot_maker };

struct Segment {
    std::array<int, 8> verts{};
    std::array<Side, SIDE_COUNT> sides{};
    Special special = Special::none;
    double light = 1;
};

struct SideRef {
    int segment = 0;
    int side = 0;

    friend constexpr auto operator<=>(const SideRef&, const SideRef&) = default;
};

enum class ObjectKind {
    fireball = 1,
    robot,
    hostage,
    player,
    weapon,
    camera,
    powerup,
    debris,
    reactor,
    clutter = 11,
    light = 13,
    coop_start
};
enum class Control { none, ai, explosion, flying = 4, slew, weapon = 9, powerup = 13, light, remote, reactor };
enum class Movement { none, physics, spinning = 3 };
enum class Render { none, model, fireball, laser, hostage, powerup, morph, weapon_clip };
enum class Behavior { still = 128, normal, hide, run_from, follow_path, station };

struct Object {
    ObjectKind type = ObjectKind::clutter;
    int id = 0;
    Control control = Control::none;
    Movement movement = Movement::none;
    Render render = Render::none;
    int flags = 0;
    int segment = 0;
    Vec3 position;
    Vec3 forward{0, 0, 1};
    Vec3 up{0, 1, 0}; // a hint; it is made perpendicular to `forward`
    double size = 1;
    double shields = 100;
    int contains_type = 0, contains_id = 0, contains_count = 0;

    // Of the rest, the file holds only what the movement, control and render types call for.
    Vec3 velocity;
    double mass = 4, drag = 0.033;
    int physics_flags = 0;
    Vec3 spin_rate;

    Behavior behavior = Behavior::normal;
    int hide_segment = NONE;
    int count = 1;        // of a powerup
    double intensity = 1; // of a light

    int model = 0;
    int texture_override = NONE;
    int clip = 0;
    double frame_time = 0.1;
    int frame = 0;
};

enum class WallKind { normal, blastable, door, illusion, open, closed };
enum class Key { none = 1, blue = 2, red = 4, gold = 8 };

struct Wall {
    static constexpr int BLASTED = 0x01, OPENED = 0x02, LOCKED = 0x08, AUTO_CLOSE = 0x10, ILLUSION_OFF = 0x20;

    WallKind type = WallKind::door;
    int flags = 0;
    int clip = NONE;
    Key key = Key::none;
    double hit_points = 0;
    int state = 0;
    int trigger = NONE;
    int linked_wall = NONE;
    SideRef place{};
};

// A door that is already moving when the level starts.
struct OpenDoor {
    int part_count = 1;
    std::array<int, 2> front_walls{}, back_walls{};
    double time = 0;
};

struct Trigger {
    static constexpr int DOORS = 0x01, SHIELD_DRAIN = 0x02, ENERGY_DRAIN = 0x04, EXIT = 0x08, ON = 0x10;
    static constexpr int ONE_SHOT = 0x20, ROBOT_MAKER = 0x40, ILLUSION_OFF = 0x80, SECRET_EXIT = 0x100;
    static constexpr int ILLUSION_ON = 0x200;

    int flags = 0; // game data above version 25 can only say DOORS, ROBOT_MAKER, EXIT or ILLUSION_OFF
    std::vector<SideRef> links{};
    double value = 0; // the amount drained
};

struct RobotMaker {
    int segment = 0;
    std::vector<int> robots{};
};

struct Level {
    std::string name = "Test mine";
    std::vector<Vec3> vertices;
    std::vector<Segment> segments;
    std::vector<Object> objects; // the first one is the player's start
    std::vector<Wall> walls;
    std::vector<OpenDoor> open_doors;
    std::vector<Trigger> triggers;
    std::vector<SideRef> reactor_links; // toggled when the reactor is destroyed
    std::vector<RobotMaker> makers;     // in any order
    std::vector<std::string> model_names;

    Side& side(SideRef at) { return segments.at(at.segment).sides.at(at.side); }
    const Side& side(SideRef at) const { return segments.at(at.segment).sides.at(at.side); }
};

struct LevelVersion {
    int header = 1;
    int game_data = 25;
};

Bytes write_level(const Level& level, LevelVersion version = {});

} // namespace datagen
