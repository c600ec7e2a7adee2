/*
 * Turns a table with one row per robot into the robot records of the game data. add_robots makes
 * room for the records, sends each row through robot_info, and then patches the few robots that
 * differ from the pattern. robot_info mixes the row's own figures with ones worked out from the
 * robot's radius, and takes its guns from guns_of, which reads the muzzles and arm off the robot's
 * shape. A change to a shape can therefore change the guns as well.
 */
#include "datagen/starter/combat.h"
#include "datagen/starter/shapes.h"
#include "datagen/starter/sound_numbers.h"

namespace datagen::starter {

namespace {

constexpr int OBJECT_ROBOT = 2, OBJECT_POWERUP = 7;
constexpr int ALWAYS_CLOAKED = 1, CLOAKED_TO_FIRE = 2;
constexpr int BOSS = 1, SUPER_BOSS = 2;
// A mark for the weapon column, not a weapon to be stored: the code only compares against it, and
// robot_info writes WEAPON_SPARK in its place.
constexpr Weapon CLAWS = NUM_WEAPONS;

// The figures are those of the second difficulty level, which a new pilot starts on.
struct Design {
    // Picks the record that add_robots fills, so a second row for the same robot would replace the
    // first.
    Robot robot;
    double strength, speed;
    Weapon weapon;
    double firing_wait;
    int burst, evasion;
    int score;
    Powerup drop;
    int drop_chance; // in sixteenths
};

// clang-format off
constexpr Design DESIGNS[] = {
    // robot         strength speed  weapon         wait burst evade  score  drop                 chance
    {ROBOT_SURVEYOR,     18,   20,   WEAPON_SPARK,   2.2,  1,   0,     100,  POWERUP_ENERGY,       5},
    {ROBOT_PICKER,       30,   32,   CLAWS,          1.4,  1,   1,     200,  POWERUP_SHIELDS,      5},
    {ROBOT_WELDER,       30,   24,   WEAPON_TORCH,   2.6,  2,   0,     200,  POWERUP_ENERGY,       6},
    {ROBOT_HAULER,       90,   18,   WEAPON_ROCKET,  3.0,  1,   0,     600,  POWERUP_MISSILE_PACK, 6},
    {ROBOT_SENTRY,       40,    0,   WEAPON_SPARK,   1.4,  3,   0,     250,  POWERUP_MISSILE,      6},
    {ROBOT_GNAT,         10,   50,   WEAPON_SPARK,   1.5,  1,   3,     150,  POWERUP_ENERGY,       2},
    {ROBOT_BORER,        65,   38,   CLAWS,          1.0,  1,   0,     400,  POWERUP_SHIELDS,      6},
    {ROBOT_PORTER,       35,   30,   WEAPON_SPARK,   2.0,  1,   2,     300,  POWERUP_SHIELDS,     16},
    {ROBOT_RIVETER,      55,   28,   WEAPON_RIVET,   1.6,  5,   1,     600,  POWERUP_VULCAN_AMMO, 10},
    {ROBOT_SMELTER,      60,   20,   WEAPON_SLAG,    2.4,  2,   0,     400,  POWERUP_ENERGY,       9},
    {ROBOT_SAPPER,       45,   42,   WEAPON_BOMB,    3.0,  1,   2,     500,  POWERUP_BOMB_PACK,    8},
    {ROBOT_LANCER,       50,   30,   WEAPON_LANCE,   2.8,  1,   3,     700,  POWERUP_LASER,        2},
    {ROBOT_SHEARER,      60,   55,   CLAWS,          0.7,  1,   3,     700,  POWERUP_SHIELDS,      6},
    {ROBOT_WRAITH,       55,   36,   WEAPON_PULSE,   2.2,  2,   2,    1000,  POWERUP_CLOAK,        2},
    {ROBOT_GYRO,         50,   34,   WEAPON_TORCH,   1.5,  3,   2,     500,  POWERUP_ENERGY,       7},
    {ROBOT_HORNET,       35,   58,   WEAPON_TORCH,   1.9,  3,   3,     800,  POWERUP_HOMING,       5},
    {ROBOT_DEMOLISHER,  140,   22,   WEAPON_SEEKER,  3.4,  1,   1,    1500,  POWERUP_HOMING_PACK,  7},
    {ROBOT_BASTION,     170,    0,   WEAPON_SHELL,   2.6,  2,   0,    1200,  POWERUP_SMART,        5},
    {ROBOT_ARCLIGHT,     75,   38,   WEAPON_ARC,     2.3,  3,   2,    1200,  POWERUP_PLASMA,       3},
    {ROBOT_STALKER,      70,   48,   CLAWS,          0.8,  1,   3,    1200,  POWERUP_SHIELDS,      9},
    {ROBOT_CRUSHER,     190,   34,   CLAWS,          0.6,  1,   0,    1500,  POWERUP_SHIELDS,     12},
    {ROBOT_FOREMAN,    1400,   16,   WEAPON_SMART,   4.5,  1,   0,   20000,  POWERUP_SHIELDS,     16},
    {ROBOT_MARSHAL,     110,   42,   WEAPON_PULSE,   2.2,  3,   2,    2000,  POWERUP_MEGA,         2},
    {ROBOT_OVERSEER,   3200,   18,   WEAPON_DOOM,    3.0,  1,   0,   50000,  POWERUP_SHIELDS,     16},
};
// clang-format on

// How the right arm turns in each pose: rest, alert, fire, recoil, flinch. The left arm mirrors it.
struct Swing {
    double pitch, heading;
};
// The fire pose has no turn at all, so a gun arm shoots in the position it was built in.
constexpr Swing GUN_ARM[] = {{0.07, 0.01}, {0, 0.01}, {0, 0}, {-0.04, 0.01}, {-0.02, 0.08}};
constexpr Swing CLAW_ARM[] = {{0.04, 0}, {0, 0.08}, {0, -0.03}, {0, 0.11}, {-0.1, 0.05}};

// `side` is 1 or -1 and flips the heading alone: a flinching gun arm has pitch -0.02 on both
// sides, but heading 0.08 on the right and -0.08 on the left. The pose also indexes `swings`, so
// Poses must not hold more than five.
Poses arm_poses(const Swing (&swings)[5], int submodel, double side) {
    Poses poses;
    for (size_t pose = 0; pose < poses.size(); ++pose)
        poses[pose] = {{submodel, swings[pose].pitch, 0, swings[pose].heading * side}};
    return poses;
}

std::vector<Gun> guns_of(const Design& design) {
    const Shape shape = robot_shape(design.robot);
    const auto& swings = design.weapon == CLAWS ? CLAW_ARM : GUN_ARM;
    std::vector<Gun> guns;
    for (const Vec3& muzzle : shape.muzzles) {
        // Without an arm, each muzzle is one gun on the body. With one, each muzzle gives two
        // guns, the second mirrored in x, using submodel 1 for the right arm and 2 for the left.
        if (shape.arm.faces.empty()) {
            guns.push_back({muzzle});
        } else {
            guns.push_back({muzzle, 1, arm_poses(swings, 1, 1)});
            guns.push_back({{-muzzle.x, muzzle.y, muzzle.z}, 2, arm_poses(swings, 2, -1)});
        }
    }
    return guns;
}

RobotInfo robot_info(const Design& design) {
    const double radius = ROBOT_RADIUS[design.robot];
    const bool claws = design.weapon == CLAWS;
    // Bigger robots get deeper voices. A radius of 5 gives 1.6 * 1.6 = 2.56, so voice 2. The clamp
    // holds robots below a radius of 3.4 at voice 0 and large ones at voice 5, because the voice
    // is added to a sound number and must stay within that sound's block.
    const int voice = std::clamp(static_cast<int>((radius - 3.4) * 1.6), 0, ROBOT_VOICES - 1);
    // The factors of the wait and the speed are chosen around the table's figure: a quarter of the
    // way from 1.15 to 0.55 is 1, and so it is from 0.88 to 1.36. Clawed robots get a circle
    // distance of 0 because they hurt by contact, while a shooter of radius 4 gets 20 + 5 * 4 =
    // 40.
    return {.model = design.robot,
            .guns = guns_of(design),
            .hit_clip = CLIP_SPARKS,
            .hit_sound = SND_ROBOT_HIT,
            .death_clip = CLIP_FIREBALL,
            .death_sound = SND_ROBOT_DIES,
            .weapon = claws ? WEAPON_SPARK : design.weapon,
            .contains_type = OBJECT_POWERUP,
            .contains_id = design.drop,
            .contains_count = 1,
            .contains_chance = design.drop_chance,
            .score = design.score,
            .strength = design.strength,
            .mass = radius * radius / 5,
            .field_of_view = ramp(0.4, -0.4),
            .firing_wait = ramp(design.firing_wait * 1.15, design.firing_wait * 0.55),
            .turn_time = ramp(0.2 * radius, 0.08 * radius),
            .max_speed = ramp(design.speed * 0.88, design.speed * 1.36),
            .circle_distance = always(claws ? 0 : 20 + 5 * radius),
            .burst_count = ramp(design.burst, design.burst + 1.4),
            .evade_speed = ramp(design.evasion * 0.5, design.evasion * 1.5),
            .contact_attack = claws,
            .sight_sound = SND_ROBOT_SEES + voice,
            .combat_sound = SND_ROBOT_TAUNTS + voice,
            .contact_sound = SND_CLAW};
}

} // namespace

void add_robots(GameData& data) {
    auto& robots = data.robots;
    // Must come before the loop, as indexing does not make the list grow.
    robots.resize(NUM_ROBOTS);
    for (const Design& design : DESIGNS)
        robots[design.robot] = robot_info(design);

    // These changes follow the loop because it assigns whole records and would wipe them out.
    robots[ROBOT_WRAITH].cloak_mode = ALWAYS_CLOAKED;
    robots[ROBOT_STALKER].cloak_mode = CLOAKED_TO_FIRE;
    robots[ROBOT_FOREMAN].boss_kind = BOSS;
    robots[ROBOT_OVERSEER].boss_kind = SUPER_BOSS;

    RobotInfo& crusher = robots[ROBOT_CRUSHER]; // a nest of gnats
    // Type and id change together, since the id is a robot's number here and a powerup's
    // elsewhere. The chance of 12 in 16 still comes from the table.
    crusher.contains_type = OBJECT_ROBOT;
    crusher.contains_id = ROBOT_GNAT;
    crusher.contains_count = 3;
}

} // namespace datagen::starter
