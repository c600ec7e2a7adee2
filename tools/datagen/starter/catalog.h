// The numbers by which the starter data's tables, levels and briefings refer to one another. Where the game itself
// fixes a number, the enumerator gives it.
#pragma once

#include <array>

namespace datagen::starter {

enum Texture {
    // Rock. Texture 0 cannot be an overlay.
    TEX_GRANITE,
    TEX_SANDSTONE,
    TEX_RUST_ROCK,
    TEX_BASALT,
    TEX_MOSS_ROCK,
    TEX_ICE,
    TEX_SULPHUR,
    TEX_CRYSTAL_ROCK,
    TEX_ORE_ROCK,
    TEX_SLATE,
    TEX_GRAVEL,
    TEX_RED_GRAVEL,
    // Built walls.
    TEX_STEEL_PANELS,
    TEX_BLUE_PANELS,
    TEX_RUSTY_PANELS,
    TEX_GREEN_PANELS,
    TEX_CONCRETE,
    TEX_RIBBED,
    TEX_PIPES,
    TEX_MACHINERY,
    // Floors and ceilings.
    TEX_TREAD_PLATE,
    TEX_FLOOR_TILES,
    TEX_CEILING_BEAMS,
    // Special places; all but the last two are animated.
    TEX_LAVA,
    TEX_FUEL_STATION,
    TEX_ROBOT_MAKER,
    TEX_REACTOR_WALL,
    TEX_BOSS_GATE, // effect 53
    TEX_EXIT_TUNNEL,
    TEX_CELL_WALL,
    // See-through base textures.
    TEX_GRATE,
    TEX_ENERGY_FIELD, // animated
    // Overlays.
    TEX_LAMP_WHITE,
    TEX_LAMP_AMBER,
    TEX_LAMP_BLUE,
    TEX_LAMP_ALARM,    // flashes red once the reactor is destroyed
    TEX_MONITOR_GRAPH, // both monitors hum and can be shot
    TEX_MONITOR_RADAR,
    TEX_EXIT_SIGN,
    TEX_HAZARD_STRIPES, // along the top and bottom edges
    TEX_VENT,
    // Used only by effects.
    TEX_MONITOR_BROKEN,
    TEX_MONITOR_FAILING,
    TEX_ALARM_SPARE,
    FIRST_WALL_CLIP_TEXTURE
};

// All replace the base texture, except the hidden door: an overlay that fits any rock.
enum WallClip {
    DOOR_PLAIN,
    DOOR_IRIS,
    DOOR_BLUE,
    DOOR_RED,
    DOOR_GOLD,
    DOOR_EXIT,
    DOOR_HIDDEN,
    WALL_BLASTABLE,
    NUM_WALL_CLIPS
};

constexpr int WALL_CLIP_FRAMES = 8;

constexpr int wall_clip_texture(WallClip clip, int frame = 0) {
    return FIRST_WALL_CLIP_TEXTURE + clip * WALL_CLIP_FRAMES + frame;
}

constexpr int NUM_TEXTURES = wall_clip_texture(NUM_WALL_CLIPS);

enum Powerup {
    POWERUP_LIFE = 0,
    POWERUP_ENERGY = 1,
    POWERUP_SHIELDS = 2,
    POWERUP_LASER = 3,
    POWERUP_BLUE_KEY = 4,
    POWERUP_RED_KEY = 5,
    POWERUP_GOLD_KEY = 6,
    POWERUP_MISSILE = 10,
    POWERUP_MISSILE_PACK = 11,
    POWERUP_QUAD = 12,
    POWERUP_VULCAN = 13,
    POWERUP_SPREADFIRE = 14,
    POWERUP_PLASMA = 15,
    POWERUP_FUSION = 16,
    POWERUP_BOMB_PACK = 17,
    POWERUP_HOMING = 18,
    POWERUP_HOMING_PACK = 19,
    POWERUP_SMART = 20,
    POWERUP_MEGA = 21,
    POWERUP_VULCAN_AMMO = 22,
    POWERUP_CLOAK = 23,
    POWERUP_INVULNERABILITY = 25,
    NUM_POWERUPS
};

enum Clip {
    CLIP_FIREBALL = 0,
    CLIP_SHIP_HIT = 1,
    CLIP_SMALL_EXPLOSION = 2,
    CLIP_SPARKS,
    CLIP_BLUE_BURST,
    CLIP_LAVA_BURST = 5,
    CLIP_GREEN_BURST,
    CLIP_VIOLET_BURST,
    CLIP_MUZZLE_FLASH,
    CLIP_BOMB,
    CLIP_MATERIALISE = 10,
    CLIP_PLASMA_BALL,
    CLIP_FIRE_BALL,
    CLIP_FUSION_BALL,
    CLIP_FLARE,
    CLIP_HOSTAGE,
    FIRST_POWERUP_CLIP = 20,
    CLIP_EXIT_EXPLOSION = 58,
    CLIP_SHIP_APPEARS = 61,
    CLIP_POWERUP_FADES = 62,
    NUM_CLIPS
};

constexpr int powerup_clip(int powerup) { return FIRST_POWERUP_CLIP + powerup; }

enum Robot {
    ROBOT_SURVEYOR,    // a slow scout with one weak gun
    ROBOT_PICKER,      // two claws
    ROBOT_WELDER,      // twin torches
    ROBOT_HAULER,      // a heavy carrier with rockets
    ROBOT_SENTRY,      // a turret that stays put
    ROBOT_GNAT,        // tiny and quick
    ROBOT_BORER,       // rams with its drill
    ROBOT_PORTER = 7,  // unarmed; seeks doors and opens them
    ROBOT_RIVETER,     // a rapid rivet gun
    ROBOT_SMELTER,     // lobs molten slag
    ROBOT_SAPPER = 10, // runs away, laying bombs
    ROBOT_LANCER,      // a sniper
    ROBOT_SHEARER,     // fast blades
    ROBOT_WRAITH,      // always cloaked
    ROBOT_GYRO = 14,   // a spinning ring of guns
    ROBOT_HORNET,      // fast, fires bursts
    ROBOT_DEMOLISHER,  // homing rockets
    ROBOT_BASTION,     // a heavy turret
    ROBOT_ARCLIGHT,    // plasma
    ROBOT_STALKER,     // cloaks, and strikes from close by
    ROBOT_CRUSHER,     // huge jaws
    ROBOT_FOREMAN,     // the boss
    ROBOT_MARSHAL,     // elite guard
    ROBOT_OVERSEER,    // the super boss, which gates others in
    NUM_ROBOTS
};

// The ordinary robots, from harmless to deadly.
inline constexpr std::array ROBOTS_BY_THREAT{
    ROBOT_SURVEYOR, ROBOT_WELDER,  ROBOT_PICKER,     ROBOT_SENTRY, ROBOT_PORTER,  ROBOT_GNAT,
    ROBOT_SMELTER,  ROBOT_BORER,   ROBOT_SAPPER,     ROBOT_HAULER, ROBOT_GYRO,    ROBOT_RIVETER,
    ROBOT_LANCER,   ROBOT_SHEARER, ROBOT_HORNET,     ROBOT_WRAITH, ROBOT_BASTION, ROBOT_ARCLIGHT,
    ROBOT_STALKER,  ROBOT_CRUSHER, ROBOT_DEMOLISHER, ROBOT_MARSHAL};

// Robot n has model n.
enum Model {
    MODEL_SHIP = NUM_ROBOTS,
    MODEL_REACTOR,
    MODEL_REACTOR_WRECK,
    MODEL_EXIT,
    MODEL_EXIT_WRECK,
    MODEL_MISSILE,
    MODEL_HOMING_MISSILE,
    MODEL_SMART_MISSILE,
    MODEL_MEGA_MISSILE,
    MODEL_BOLT_1, // the four laser levels
    MODEL_BOLT_2,
    MODEL_BOLT_3,
    MODEL_BOLT_4,
    MODEL_LANCE,
    NUM_MODELS
};

// Every model is scaled to its radius.
constexpr std::array<double, NUM_ROBOTS> ROBOT_RADIUS{4.0, 4.6, 4.4, 6.2, 4.2, 2.8, 4.8, 4.2, 4.6, 5.0, 4.4, 5.2,
                                                      4.8, 4.6, 4.6, 4.0, 6.0, 6.0, 5.0, 4.8, 6.4, 12,  5.6, 13};
constexpr double SHIP_RADIUS = 4.4;
constexpr double REACTOR_RADIUS = 10;
constexpr double REACTOR_STRENGTH = 200;
constexpr double POWERUP_RADIUS = 3;
constexpr double HOSTAGE_RADIUS = 3.6;

// The worlds outside the mines. Each has the pictures "groundN.bbm" and "planetN.bbm"; all share "heights.bbm".
enum World {
    WORLD_MOON,
    WORLD_VENUS,
    WORLD_MERCURY,
    WORLD_MARS,
    WORLD_JUPITER,
    WORLD_SATURN,
    WORLD_URANUS,
    WORLD_NEPTUNE,
    WORLD_PLUTO,
    NUM_WORLDS
};

constexpr int HEIGHT_MAP_SIZE = 32; // the exit lies at its middle

} // namespace datagen::starter
