/*
 * Builds the solid models by joining simple lofts, boxes, plates and balls, then turning,
 * mirroring and scaling the result. Parts are mostly made about the z axis at the origin, because
 * turning and copying work about the origin; only then are they moved into place. projectile_mesh
 * serves twice, as the missile in flight and, through carried and pack_of_four, as the thing
 * picked up. Likewise the ship is reused for the extra life, and the reactor's base for its wreck.
 */
#include "datagen/starter/shapes.h"

#include "datagen/art/painting.h"

namespace datagen::starter {

namespace {

constexpr Surface STEEL{0x8C909C, Finish::ribbed}, PALE{0xD8DCE0}, HAZARD{0xD8B028, Finish::striped};
constexpr Surface FLAME{0xFCC840, Finish::glowing};
constexpr uint32_t KEY_BLUE = 0x3868FC, KEY_RED = 0xF82018, KEY_GOLD = 0xF8D020;

constexpr Surface glowing(uint32_t color) { return {color, Finish::glowing}; }

// Stands a shape that was built along z on its end.
Mesh upright(const Mesh& mesh) { return mesh.pitched(-0.25); }

// The plate is made facing forwards and then turned round, so `z` is where the engine ends and the
// plate sits 0.03 behind that, clear of the surface it covers.
Mesh exhaust(double z, double radius, Surface surface) { return plate(6, {-z + 0.03, radius}, surface).yawed(0.5); }

Mesh missile(uint32_t color, double radius, double length) {
    // The sections of a loft give z, half the width, half the height, and a shift in x and y. At
    // the tail this fin spans 0.95 to 2.15 radii from the axis, and it narrows to a point on the
    // radius farther forward.
    const Mesh fin = loft(4, {{-length, radius * 0.6, 0.03, radius * 1.55}, {-length * 0.3, 0, 0, radius}}, {color});
    return loft(6, {{-length, radius}, {length * 0.5, radius}}, PALE) +
           loft(6, {{length * 0.5, radius}, {length, 0}}, {color}) + fin.around(3) +
           exhaust(-length, radius * 0.9, FLAME);
}

// A bright head on a coloured tail, which is what its owner sees.
Mesh bolt(uint32_t color, double radius, double length) {
    return loft(4, {{-length, 0}, {length * 0.5, radius}}, glowing(color)) +
           loft(4, {{length * 0.5, radius}, {length, 0}}, glowing(0xFCFCFC));
}

Mesh reactor_base() { return loft(6, {{-8, 5.5}, {-6, 5.5}, {-4, 3}}, {0x7880A0}); }

Mesh key(uint32_t color) {
    const Surface metal{color};
    // Six bars turned about the origin form the ring of the key. Only then is it raised by 0.55;
    // raised first, the copies would be spread too wide.
    const Mesh bow = box({0.36, 0.11, 0.1}, metal).moved({0, 0.42, 0}).around(6).moved({0, 0.55, 0});
    return bow + box({0.11, 0.6, 0.1}, metal).moved({0, -0.5, 0}) + box({0.2, 0.09, 0.1}, metal).moved({0.28, -1, 0}) +
           box({0.15, 0.09, 0.1}, metal).moved({0.24, -0.68, 0});
}

// The lit collar ends at z = 0, so `barrels` should start there, as tube does.
Mesh cannon(uint32_t color, uint32_t light, const Mesh& barrels) {
    return loft(6, {{-1.05, 0.3}, {-0.8, 0.55}, {-0.25, 0.55}}, {color}) +
           loft(6, {{-0.25, 0.42}, {0, 0.42}}, glowing(light)) + barrels;
}

Mesh tube(double radius, double length = 1.1) { return loft(6, {{0, radius}, {length, radius}}, PALE); }

Mesh carried(Model model) {
    const Mesh mesh = projectile_mesh(model);
    // Dividing by the mesh's own radius brings a missile of whatever size to a radius of 1.2, so
    // the mesh must not be empty.
    return mesh.scaled(1.2 / mesh.radius()).pitched(-0.12);
}

Mesh pack_of_four(Model model) {
    const Mesh mesh = projectile_mesh(model);
    // The shift off the axis comes before around, which then puts one missile in each corner.
    // Without it the four would stand inside one another.
    return (mesh.scaled(1 / mesh.radius()).moved({0.3, 0.3, 0}).around(4) + box({0.5, 0.5, 0.1}, STEEL)).pitched(-0.12);
}

Mesh ammunition_box() {
    // The yellow band is 0.02 larger than the box in x and z, so that it stands out from the
    // sides. The box reaches up to -0.3 + 0.4 = 0.1, which is where the cartridges begin.
    Mesh mesh =
        box({0.8, 0.4, 0.4}, {0x788850}).moved({0, -0.3, 0}) + box({0.82, 0.08, 0.42}, {0xE8C820}).moved({0, -0.3, 0});
    for (const double x : {-0.57, -0.19, 0.19, 0.57})
        mesh = mesh + upright(loft(6, {{0.1, 0.15}, {0.55, 0.15}, {0.85, 0}}, {0xE0A848})).moved({x, 0, 0});
    return mesh;
}

} // namespace

Mesh ship_mesh() {
    // The names are bound by position, so they must keep the order of SHIP_SURFACES. `paint` and
    // `markings` are the fifth and sixth, the two that change with the player.
    const auto [hull, machinery, glass, engine, paint, markings] = SHIP_SURFACES;
    const Mesh fuselage = loft(4, {{-2.6, 0.8, 0.55}, {0, 0.8, 0.55}, {3.9, 0.25, 0.1, 0, -0.3}}, hull);
    const Mesh canopy = loft(4, {{-1.4, 0, 0, 0, 0.56}, {-0.1, 0.5, 0.25, 0, 0.8}, {1.8, 0, 0, 0, 0.25}}, glass);
    const Mesh nacelle = loft(4, {{-2.9, 0.5}, {0.4, 0.5, 0.35}}, machinery) + exhaust(-2.9, 0.5, engine);
    const Mesh wing = loft(4, {{1.8, 1.3, 0.15, 1.2}, {3, 0.6, 0.08, 0.2, -0.6}}, paint).yawed(0.25);
    const Mesh gun = loft(4, {{-1.6, 0.15, 0.4}, {0.4, 0.15, 0.25}, {2.6, 0, 0}}, markings).moved({3.15, -0.6, 0});
    // Nacelle, wing and gun are built for the right side only and mirrored by paired. The Shape is
    // there just to borrow its scaling to SHIP_RADIUS.
    return Shape{fuselage + canopy + (nacelle.moved({1.3, 0, 0}) + wing + gun).paired()}.fitted(SHIP_RADIUS).body;
}

Shape reactor_shape() {
    const Mesh core = loft(6, {{-4, 1.4}, {0, 2.8}, {4, 1.4}}, glowing(0x58D8FC));
    const Mesh strut = loft(4, {{-6, 0.6, 0.6, 4.6}, {0, 0.8, 1.2, 6}, {6, 0.6, 0.6, 4.6}}, HAZARD);
    const Mesh gun = loft(4, {{6.8, 0.7}, {8.6, 0.45}}, STEEL).yawed(0.25);
    const Mesh tower = reactor_base() + reactor_base().yawed(0.5) + core + (strut + gun).around(4);
    // The tower is built along z and stood up here, but the muzzles are already given for the
    // standing tower. They lie at 9, just beyond the barrels, which end at 8.6.
    return Shape{.body = upright(tower), .muzzles = {{9, 0, 0}, {0, 0, 9}, {-9, 0, 0}, {0, 0, -9}}}.fitted(
        REACTOR_RADIUS);
}

Mesh reactor_wreck_mesh() {
    constexpr Surface CHARRED{0x504844};
    const Mesh stump = loft(4, {{-6, 0.6, 0.6, 4.6}, {-2.5, 0.7, 0.9, 5.8}, {0.5, 0, 0, 7.4, 1.2}}, CHARRED);
    const Mesh embers = loft(6, {{-4, 2}, {-1.5, 0, 0, 0.6}}, glowing(0xE04008));
    Mesh base = reactor_base();
    // reactor_base has a fixed colour, so its faces are charred afterwards. This is done before
    // the embers are added, which would otherwise lose their glow.
    for (Face& face : base.faces)
        face.surface = CHARRED;
    return upright(base + embers + stump.around(3));
}

// The tunnel, 20 wide and high, ends 5 behind the origin, and the ground lies 20 below it.
Mesh exit_mesh(bool wrecked) {
    // A wreck differs in more than colour: its roof stops at -22 instead of -4, slabs lie on the
    // ground to either side, and the striped posts and the green light are gone.
    const Surface concrete{wrecked ? 0x504844u : 0xA8A49Cu};
    const Mesh flank = loft(4, {{-45, 3, 15, 13, -5}, {-4, 6, 15, 16, -5}}, concrete);
    const Mesh roof = loft(4, {{-45, 16, 1, 0, 11}, {wrecked ? -22.0 : -4.0, 22, 3, 0, 13}}, concrete);
    // The top of the apron is level with the tunnel floor, at -15 + 5 = -10, as far as z = -4.
    // From there it slopes down to -19.6, almost to the ground.
    const Mesh apron = loft(4, {{-45, 10, 5, 0, -15}, {-4, 10, 5, 0, -15}, {22, 10, 0.2, 0, -19.8}}, STEEL);
    const Mesh bunker = flank.paired() + roof + apron + plate(4, {45, 10, 10}, concrete).yawed(0.5);
    if (wrecked)
        return bunker + loft(4, {{0, 7, 2}, {16, 2, 1}}, concrete).pitched(-0.08).moved({24, -19, 0}).paired();
    return bunker + box({1.5, 12, 1.5}, HAZARD).moved({11.5, -2, -2.5}).paired() +
           plate(4, {-3.9, 9, 1, 0, 13}, glowing(0x30F050));
}

Mesh projectile_mesh(Model model) {
    switch (model) {
    case MODEL_HOMING_MISSILE: return missile(0x3868FC, 0.36, 2);
    case MODEL_SMART_MISSILE: return missile(0x20D038, 0.55, 2.1);
    case MODEL_MEGA_MISSILE: return missile(0xD040F0, 0.85, 2.6);
    case MODEL_BOLT_1: return bolt(0xFC7810, 0.3, 4);
    case MODEL_BOLT_2: return bolt(0xFCE830, 0.33, 4);
    case MODEL_BOLT_3: return bolt(0x30F8F8, 0.36, 4);
    case MODEL_BOLT_4: return bolt(0xF070FC, 0.4, 4);
    case MODEL_LANCE: return bolt(0x4070FC, 0.4, 6);
    // The plain missile, and also what a model without a case of its own gets.
    default: return missile(0xF03020, 0.36, 2);
    }
}

Mesh powerup_mesh(Powerup powerup) {
    switch (powerup) {
    // ship_mesh comes out at SHIP_RADIUS, so this factor brings it down to a radius of 1.25.
    case POWERUP_LIFE: return ship_mesh().scaled(1.25 / SHIP_RADIUS);
    case POWERUP_BLUE_KEY: return key(KEY_BLUE);
    case POWERUP_RED_KEY: return key(KEY_RED);
    case POWERUP_GOLD_KEY: return key(KEY_GOLD);
    case POWERUP_LASER: return cannon(0xE07828, 0xFCE830, tube(0.12).moved({0, 0.25, 0}).around(2));
    case POWERUP_QUAD: return cannon(0xE8C820, 0xFC7810, tube(0.1).moved({0.4, 0.4, -0.2}).around(4));
    case POWERUP_VULCAN: return cannon(0x788850, 0xE0A848, tube(0.09).moved({0, 0.24, 0}).around(5));
    case POWERUP_SPREADFIRE: return cannon(0x3868FC, 0x60E0FC, tube(0.11) + tube(0.11).pitched(0.08).around(2));
    case POWERUP_PLASMA:
        return cannon(0x20B038, 0x70FC70, tube(0.2, 0.8) + ball(0.3, glowing(0x70FC70)).moved({0, 0, 0.85}));
    case POWERUP_FUSION:
        return cannon(0x9838C8, 0xF090FC,
                      loft(6, {{0, 0.2}, {1, 0.55}}, PALE) + plate(6, {1.02, 0.45}, glowing(0xF090FC)));
    case POWERUP_MISSILE: return carried(MODEL_MISSILE);
    case POWERUP_MISSILE_PACK: return pack_of_four(MODEL_MISSILE);
    case POWERUP_HOMING: return carried(MODEL_HOMING_MISSILE);
    case POWERUP_HOMING_PACK: return pack_of_four(MODEL_HOMING_MISSILE);
    case POWERUP_SMART: return carried(MODEL_SMART_MISSILE);
    case POWERUP_MEGA: return carried(MODEL_MEGA_MISSILE);
    case POWERUP_BOMB_PACK: return bomb_mesh(false).scaled(0.48).moved({0.48, 0.48, 0}).around(4);
    case POWERUP_VULCAN_AMMO: return ammunition_box();
    // An empty mesh tells the caller that this powerup has no solid form.
    default: return {};
    }
}

Mesh bomb_mesh(bool lit) {
    const Mesh horn = loft(4, {{0.6, 0.13}, {1.1, 0.05}}, lit ? glowing(0xFCE830) : PALE);
    // Six horns: one in front, one behind and four around the middle. They start at 0.6, inside
    // the ball's radius of 0.72, so no gap shows.
    return ball(0.72, {lit ? 0xFC3820u : 0xB02818u}, 10) + horn + horn.yawed(0.5) + horn.yawed(0.25).around(4);
}

Mesh hostage_mesh(double wave) {
    constexpr Surface SUIT{0xF08820};
    // A limb hangs down from the origin, which is its joint. It has to be rolled before it is
    // moved, or it would swing about the middle of the body.
    const auto limb = [&](double length, double thickness) {
        return upright(loft(6, {{-length, thickness * 0.8}, {0, thickness}}, SUIT) +
                       ball(thickness * 1.15, PALE).moved({0, 0, -length}));
    };
    const Mesh torso = upright(loft(8, {{-0.15, 0.2, 0.14}, {0.42, 0.26, 0.17}, {0.52, 0.12, 0.1}}, SUIT));
    const Mesh head = ball(0.2, PALE, 10) + plate(8, {0.2, 0.14, 0.1}, glowing(0x2870A0));
    // One arm hangs and the other waves between 0.31 and 0.43 of a turn from hanging, so it stays
    // raised. `wave` counts whole cycles: 0 and 1 give the same pose, and 0.25 the highest.
    return torso + box({0.21, 0.03, 0.16}, STEEL) + head.moved({0, 0.68, 0}) +
           limb(0.72, 0.1).rolled(0.012).moved({0.11, -0.12, 0}).paired() +
           limb(0.5, 0.075).rolled(-0.04).moved({-0.29, 0.42, 0}) +
           limb(0.5, 0.075).rolled(0.37 + 0.06 * std::sin(wave * TURN)).moved({0.27, 0.42, 0});
}

} // namespace datagen::starter
