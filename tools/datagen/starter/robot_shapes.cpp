/*
 * Models the robots as meshes made of lofts, boxes and plates, with an arm, a shoulder and muzzles
 * where a design has them. Each robot has a function that builds its body and usually passes it to
 * a helper such as armed or winged, which adds a matching limb. design picks the function for a
 * robot, and robot_shape scales the result to the radius listed for it. The numbers in a design
 * are therefore proportions and not final sizes. The nose points along positive z, and a muzzle
 * counts from the shoulder if the shape has an arm, otherwise from the body's origin.
 */
#include "datagen/starter/shapes.h"

#include "datagen/format/bytes.h"

#include <utility>

namespace datagen::starter {

namespace {

constexpr Surface STEEL{0x8C909C, Finish::ribbed};
constexpr Surface RED_EYE{0xFC2818, Finish::glowing}, AMBER_EYE{0xFCB018, Finish::glowing};
constexpr Surface GREEN_EYE{0x30FC40, Finish::glowing}, BLUE_EYE{0x60E0FC, Finish::glowing};

// An eye, just clear of a flat front at `z`.
Mesh eye(double z, double width, double height, Surface color, double x = 0, double y = 0) {
    // Equal width and height give a six-sided eye, anything else a four-sided one. The gap of 0.03
    // keeps the plate from lying in the same plane as the front.
    return plate(width == height ? 6 : 4, {z + 0.03, width, height, x, y}, color);
}

// Narrows to three quarters of its radius at the muzzle end.
Mesh barrel(double from, double to, double radius) { return loft(4, {{from, radius}, {to, radius * 0.75}}, STEEL); }

Mesh spike(double from, double to, double radius, Surface surface = STEEL, int sides = 4) {
    return loft(sides, {{from, radius}, {to, 0}}, surface);
}

// A thin triangle that stands up from the z axis and leans back.
Mesh fin(double length, double height, Surface surface) {
    // Lofted along z and then pitched a quarter turn, so that the height points up. The tip's
    // offset of 0.7 lengths exceeds the half length of the base, which puts it behind the rear
    // edge.
    return loft(4, {{0, 0.1, length / 2}, {height, 0, 0, 0, length * 0.7}}, surface).pitched(-0.25);
}

Shape armed(Mesh body, Vec3 shoulder, Surface hull, double size, double length) {
    // The offset equals the half width at the front, so the housing's inner side meets the
    // shoulder there and the gun hangs outside it. The muzzle sits on the barrel's axis, at its
    // end.
    const Mesh housing = loft(4, {{-size * 2, size * 0.7, size * 0.7, size}, {size * 2, size, size, size}}, hull);
    return {std::move(body),
            housing + barrel(size * 2, length, size * 0.5).moved({size, 0, 0}),
            shoulder,
            {{size, 0, length}}};
}

Shape with_launchers(Mesh body, Vec3 shoulder, Surface hull, double size, Surface warhead) {
    // Moving the rack by its own half width puts its inner side at the shoulder. The warhead is an
    // eye on the front face, and shots start a little ahead of it, at twice the size.
    const Mesh rack = box({size, size * 1.2, size * 1.8}, hull) + eye(size * 1.8, size * 0.7, size * 0.7, warhead);
    return {std::move(body), rack.moved({size, 0, 0}), shoulder, {{size, 0, size * 2}}};
}

Shape clawed(Mesh body, Vec3 shoulder, Surface hull, double size, double reach) {
    // The forearm ends at half the reach with the same section that the talon begins with, so the
    // two join without a step. The muzzle is at the talon's tip.
    const Mesh forearm =
        loft(4, {{-0.5, size * 0.7, size * 0.7, size * 0.7}, {reach * 0.5, size, size, size * 2}}, hull);
    const Mesh talon = loft(4, {{reach * 0.5, size, size, size * 2}, {reach, 0, 0, 0.1}}, {0xD8DCE0});
    return {std::move(body), forearm + talon, shoulder, {{0, 0, reach}}};
}

Shape winged(Mesh body, Vec3 shoulder, Surface hull, double span, double sweep, Vec3 muzzle) {
    // The wing is lofted along z and yawed a quarter turn to lie sideways. Its tip drops by a
    // fifth of the span: 0.4 for a span of 2.
    return {std::move(body),
            loft(4, {{0, 1.1, 0.2}, {span, 0.25, 0.05, -sweep, -0.2 * span}}, hull).yawed(0.25),
            shoulder,
            {muzzle}};
}

Shape surveyor() {
    constexpr Surface HULL{0xE0B030};
    // A six-sided ring of radius 1.8 has its flat top at 1.8 * 0.866 = 1.56, which is where the
    // fin stands.
    const Mesh body = loft(6, {{-1.6, 0.9}, {-0.4, 1.8}, {0.8, 1.8}, {1.6, 1.1}}, HULL) + eye(1.6, 0.8, 0.8, RED_EYE) +
                      fin(1, 1.4, STEEL).moved({0, 1.56, 0});
    return armed(body, {1.8, -0.3, 0}, STEEL, 0.4, 2);
}

Shape picker() {
    constexpr Surface HULL{0x70A850};
    const Mesh body =
        loft(4, {{-2, 0.6, 0.4}, {-0.4, 1.4, 1.2}, {1.2, 1, 0.6}}, HULL) + eye(1.2, 0.3, 0.3, AMBER_EYE, 0.5).paired();
    // The arm is long for the body: a reach of 3.6 against a nose at 1.2.
    return clawed(body, {1.3, -0.2, -0.2}, HULL, 0.45, 3.6);
}

Shape welder() {
    constexpr Surface HULL{0xE07828};
    const Mesh body = loft(4, {{-1.4, 0.9, 1.2}, {0.4, 1.2, 1.9}, {1.3, 0.9, 1.1, 0, 0.4}}, HULL) +
                      eye(1.3, 0.7, 0.25, BLUE_EYE, 0, 0.8);
    return armed(body, {1.2, -0.4, 0}, HULL, 0.6, 2.8);
}

Shape hauler() {
    // The box ends at z 0.6, where the cab begins.
    const Mesh body = box({1.7, 1.5, 1.4}, {0xD8B028, Finish::striped}).moved({0, 0, -0.8}) +
                      loft(4, {{0.6, 1.5, 1.2}, {2, 1.1, 0.7, 0, -0.3}}, {0xA87850}) +
                      eye(2, 0.9, 0.2, AMBER_EYE, 0, -0.1);
    return with_launchers(body, {1.7, 0.5, 0}, {0xA87850}, 0.75, RED_EYE);
}

Shape sentry() {
    const Mesh body = loft(8, {{-1.2, 1.2}, {-0.6, 2.4}, {0.4, 2.4}, {0.9, 1.4}}, {0x8898B8}) + barrel(0.9, 2.8, 0.4) +
                      eye(0.9, 0.25, 0.25, RED_EYE, 0.9).around(4);
    // Without an arm the model gets no limbs, and the muzzle is simply the end of the barrel on
    // the body's axis.
    return {.body = body, .muzzles = {{0, 0, 2.8}}};
}

Shape gnat() {
    constexpr Surface HULL{0x58C8D8};
    const Mesh body = loft(4, {{-2.2, 0}, {0, 0.8}, {1, 0.5}}, HULL) + eye(1, 0.4, 0.4, RED_EYE);
    return winged(body, {0.7, 0.3, 0}, HULL, 2, 0.6, {0.3, -0.3, 1.2});
}

Shape borer() {
    // The drill starts where the hull ends, at z 0.4. The eyes fit on the rim that is left around
    // its base of 1.1.
    const Mesh body = loft(6, {{-2.4, 1}, {-1.4, 1.7}, {0.4, 1.7}}, {0xB86848}) + spike(0.4, 3.6, 1.1, STEEL, 6) +
                      eye(0.4, 0.22, 0.22, AMBER_EYE, 1.35).paired();
    return winged(body, {1.7, 0, -1}, {0xB86848}, 1.4, 1, {0, 0, 3});
}

Shape porter() {
    const Mesh body = loft(6, {{-1.2, 1.2, 1.6}, {0.6, 1.6, 2.1}, {1.3, 1.1, 1.4}}, {0xE0E0D8}) +
                      eye(1.3, 0.3, 0.3, GREEN_EYE, 0.45, 0.4).paired();
    // Has an arm but lists no muzzles.
    return {body, box({0.2, 0.8, 1.2}, {0xD8B028, Finish::striped}).moved({0.2, 0, 1}), {1.6, -0.6, 0}};
}

Shape riveter() {
    const Mesh body = loft(6, {{-2, 1.3}, {-1.4, 1.7}, {0.6, 1.7}, {1, 1.3}}, {0x788850}) +
                      barrel(1, 3.2, 0.25).moved({0, -0.4, 0}).around(3) + eye(1, 0.5, 0.15, RED_EYE, 0, 0.85);
    // One muzzle serves the three barrels: it lies on the axis they are grouped around, level with
    // their ends.
    return {.body = body, .muzzles = {{0, 0, 3.2}}};
}

Shape smelter() {
    constexpr Surface HULL{0x985040};
    const Mesh body = loft(6, {{-2, 1}, {-0.8, 2}, {1, 1.5}, {1.8, 1.8}}, HULL) + eye(1.8, 1.4, 1.4, AMBER_EYE);
    // Shoulder and muzzle add up to 0.4, 0, 1.8, a point on the front of the body, although the
    // shot belongs to the arm.
    return {body, box({0.45, 1.6, 0.6}, STEEL).moved({0.45, 0.5, 0}), {1.9, 0, -0.6}, {{-1.5, 0, 2.4}}};
}

Shape sapper() {
    const Mesh body = loft(4, {{-0.4, 1.5, 0.8}, {2, 0.6, 0.3}}, {0xB8A878}) + eye(2, 0.45, 0.18, GREEN_EYE) +
                      loft(6, {{-2.6, 0.9}, {-1.8, 1.5}, {-0.4, 1.5}}, {0xE04020, Finish::striped});
    // The muzzle cancels the shoulder's x: together they give 0, 0, -2.6, the tail end of the
    // body, so this one fires backward from its rear.
    return winged(body, {1.5, 0, 0}, {0xB8A878}, 1.6, 1.6, {-1.5, 0, -2.6});
}

Shape lancer() {
    constexpr Surface HULL{0x6078D8};
    const Mesh body = loft(4, {{-3, 0.3}, {-1.4, 1.1, 1}, {0.6, 0.7, 0.7}}, HULL) +
                      eye(0.6, 0.5, 0.15, AMBER_EYE, 0, 0.45) + barrel(0.6, 4, 0.25) +
                      fin(1.6, 1.8, HULL).moved({0, 0.95, -1.2});
    // Added to the shoulder, the muzzle is at 0, 0, 3.7, just inside the end of the central barrel
    // at z 4. Moving the shoulder means changing the muzzle with it.
    return winged(body, {1.05, -0.2, -1.3}, HULL, 2.4, -1.2, {-1.05, 0.2, 5});
}

Shape shearer() {
    constexpr Surface HULL{0xD03838};
    const Mesh body = loft(4, {{-2.4, 0}, {-0.2, 1, 1.3}, {1, 0.6, 0.5}}, HULL) + eye(1, 0.5, 0.14, BLUE_EYE) +
                      fin(1.6, 1.4, STEEL).moved({0, 1.2, -0.2});
    // The sideways offsets bend the blade like a scythe: 1.4 at the rear, 0.7 in the middle, 1.3
    // further on and 0.1 at the tip, where the muzzle is.
    const Mesh blade =
        loft(4, {{-1.6, 0, 0, 1.4}, {0.4, 0.6, 0.25, 0.7}, {2.2, 0.4, 0.12, 1.3}, {4, 0, 0, 0.1}}, {0xD8DCE0});
    return {body, blade, {0.95, 0, -0.4}, {{0, 0, 4}}};
}

Shape wraith() {
    constexpr Surface HULL{0x9080B8};
    const Mesh body = loft(6, {{-3.2, 0}, {0, 1.2, 0.9}, {1.4, 0.7, 0.5}}, HULL) + eye(1.4, 0.45, 0.12, GREEN_EYE);
    return winged(body, {1.15, 0.2, 0}, HULL, 2.8, -0.8, {1, -0.3, 1.4});
}

Shape gyro() {
    // The spoke's tip is at x 2.7; the quarter roll turns the first of the three upright.
    const Mesh spoke = loft(4, {{-0.5, 0.9, 0.3, 2.1}, {0.3, 0.9, 0.3, 2.1}, {1.6, 0, 0, 2.7}}, {0x48B098});
    const Mesh body =
        loft(6, {{-1.2, 0.6}, {0, 1.4}, {1, 0.8}}, STEEL) + eye(1, 0.6, 0.6, AMBER_EYE) + spoke.around(3).rolled(0.25);
    // The muzzles are the spokes' tips, a third of a turn apart: 2.7 * 0.866 is about 2.3, and
    // half of 2.7 is 1.35. A change to the spoke's length has to be repeated here.
    return {.body = body, .muzzles = {{0, 2.7, 1.6}, {-2.3, -1.35, 1.6}, {2.3, -1.35, 1.6}}};
}

Shape hornet() {
    // The rear rings sink by 0.3 and then 1, which makes the striped tail hang down.
    const Mesh body =
        loft(6, {{-3.2, 0, 0, 0, -1}, {-1.6, 1.1, 1.1, 0, -0.3}, {-0.3, 0.5}}, {0xE8C820, Finish::striped}) +
        loft(4, {{-0.3, 0.9}, {1.4, 0.6, 0.5}}, STEEL) + eye(1.4, 0.25, 0.25, RED_EYE, 0.32).paired();
    return winged(body, {1.1, 0.7, 0.2}, {0xD8DCE0}, 2.4, 1.2, {0, -0.8, 1.6});
}

Shape demolisher() {
    constexpr Surface HULL{0x588858};
    const Mesh body = loft(6, {{-2, 1.2, 1.4}, {0, 1.7, 2.2}, {1.6, 1.1, 1.1}}, HULL) + eye(1.6, 0.8, 0.25, RED_EYE);
    return with_launchers(body, {1.7, 0.9, -0.2}, {0xE07828, Finish::striped}, 0.85, AMBER_EYE);
}

Shape bastion() {
    constexpr Surface HULL{0x686C80};
    const Mesh body =
        loft(4, {{-1.6, 1.5, 2.4}, {0.6, 1.5, 2.4}, {1.6, 1, 1.2}}, HULL) + eye(1.6, 0.2, 0.9, RED_EYE, 0.4).paired();
    return armed(body, {1.5, 0, -0.2}, {0xD8B028, Finish::striped}, 0.8, 3.6);
}

Shape arclight() {
    // The glowing spike takes the place of an eye. The fin's height of 1.3 is again the flat top
    // of a hexagon, 1.5 * 0.866.
    const Mesh body = loft(6, {{-1.8, 0.4}, {-0.2, 1.5}, {0.8, 1.2}}, {0xD8DCE0}) + spike(0.8, 1.8, 0.9, GREEN_EYE, 6) +
                      fin(1.2, 1.6, STEEL).moved({0, 1.3, -0.2}).around(2);
    return armed(body, {1.5, 0, -0.2}, {0x40A858}, 0.45, 3);
}

Shape stalker() {
    constexpr Surface HULL{0x605078};
    // The tail end rises by 1.4 while the nose dips by 0.5, and the eyes are lowered by the same
    // 0.5.
    const Mesh body = loft(4, {{-2.6, 0, 0, 0, 1.4}, {-0.4, 1.1, 1}, {1.4, 0.7, 0.4, 0, -0.5}}, HULL) +
                      eye(1.4, 0.2, 0.2, RED_EYE, 0.35, -0.5).paired();
    return clawed(body, {1.05, 0.3, -0.4}, HULL, 0.3, 3.8);
}

Shape crusher() {
    constexpr Surface HULL{0xB89060};
    // Three eyes go round the axis, 0.7 from the middle.
    const Mesh body = loft(6, {{-2.2, 1.2}, {-0.6, 2}, {0.8, 1.5}}, HULL) + eye(0.8, 0.3, 0.3, RED_EYE, 0.7).around(3);
    return clawed(body, {1.9, 0, -0.8}, {0xD8B028, Finish::striped}, 0.95, 4.4);
}

Shape marshal() {
    constexpr Surface HULL{0xE8E0C0};
    const Mesh body = loft(4, {{-1.6, 0.5, 1}, {0, 1.3, 1.9}, {1.4, 0.6, 0.8, 0, 0.5}}, HULL) +
                      eye(1.4, 0.5, 0.15, RED_EYE, 0, 0.8) + fin(1.8, 1.3, {0xD03838}).moved({0, 1.8, 0});
    return armed(body, {1.3, 0.5, 0}, {0xD03838}, 0.65, 3.4);
}

// Shared by the foreman and the overseer, which differ in colours and in having two or three
// horns. The eye colour also marks the warheads on the launchers.
Shape boss(Surface hull, Surface trim, Surface eyes, int horns) {
    const Mesh horn = loft(4, {{-0.6, 0.5, 0.4, 0, 2.3}, {2.8, 0, 0, 0, 3}}, STEEL);
    const Mesh body = loft(8, {{-2.6, 1}, {-1.2, 2.5}, {0.6, 2.2}, {1.8, 1.5}}, hull) +
                      eye(1.8, 0.4, 0.4, eyes, 0, 0.75).around(3) + horn.around(horns);
    return with_launchers(body, {2.4, -0.3, -0.4}, trim, 0.8, eyes);
}

Shape design(Robot robot) {
    switch (robot) {
    case ROBOT_SURVEYOR: return surveyor();
    case ROBOT_PICKER: return picker();
    case ROBOT_WELDER: return welder();
    case ROBOT_HAULER: return hauler();
    case ROBOT_SENTRY: return sentry();
    case ROBOT_GNAT: return gnat();
    case ROBOT_BORER: return borer();
    case ROBOT_PORTER: return porter();
    case ROBOT_RIVETER: return riveter();
    case ROBOT_SMELTER: return smelter();
    case ROBOT_SAPPER: return sapper();
    case ROBOT_LANCER: return lancer();
    case ROBOT_SHEARER: return shearer();
    case ROBOT_WRAITH: return wraith();
    case ROBOT_GYRO: return gyro();
    case ROBOT_HORNET: return hornet();
    case ROBOT_DEMOLISHER: return demolisher();
    case ROBOT_BASTION: return bastion();
    case ROBOT_ARCLIGHT: return arclight();
    case ROBOT_STALKER: return stalker();
    case ROBOT_CRUSHER: return crusher();
    case ROBOT_FOREMAN: return boss({0xE07828}, {0xD8B028, Finish::striped}, BLUE_EYE, 2);
    case ROBOT_MARSHAL: return marshal();
    case ROBOT_OVERSEER: return boss({0x605078}, {0xE04020, Finish::striped}, RED_EYE, 3);
    // A value without a design ends here, so a new robot needs a case above as well as an entry in
    // ROBOT_RADIUS.
    default: fail("no shape for robot " + std::to_string(robot));
    }
}

} // namespace

Shape Shape::fitted(double radius) const {
    // Measured over the whole shape and not the body alone, so long arms make the body smaller.
    // The body, arm, shoulder and muzzles share one factor, which keeps the guns on their barrels:
    // at a scale of 0.5 a muzzle at z 2.8 moves to 1.4. The shape must have some extent, since its
    // radius is the divisor.
    const double scale = radius / whole().radius();
    Shape shape{body.scaled(scale), arm.scaled(scale), shoulder * scale, muzzles};
    for (Vec3& muzzle : shape.muzzles)
        muzzle = muzzle * scale;
    return shape;
}

Shape robot_shape(Robot robot) { return design(robot).fitted(ROBOT_RADIUS[robot]); }

} // namespace datagen::starter
