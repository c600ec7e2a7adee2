/*
 * Computes the light that objects, muzzle flashes, the headlight and the mine itself cast, and
 * compares it in fixed-point numbers or as the shade of a wall. A light source is added to the
 * scene, render() spreads its light over the vertices in view, and the tests read Dynamic_light or
 * a screen pixel. Each frame brings only half of the vertices up to date, so most checks render
 * twice first. The constructor turns off static light and the headlight, which would otherwise
 * hide small amounts.
 */
#include "scene.h"

#include "main/game/game_clock.h"
#include "main/game/palette_tint.h"
#include "main/render/faces.h"
#include "main/render/lighting.h"
#include "main/render/visibility.h"
#include "main/weapons/powerup.h"
#include "main/weapons/projectile.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"
#include "main/world/geometry.h"
#include "main/world/reactor.h"
#include "support/virtual_clock.h"

#include <algorithm>

namespace {

constexpr int NEAR_VERTEX = 4, FAR_VERTEX = 12; // at (10, 10, 10) and (10, 10, 50)

class Lighting : public Scene {
protected:
    Lighting() {
        set_static_light(0);
        Beam_brightness = 0;
    }

    // Of the left wall, once both halves of the vertices are up to date.
    static int wall_brightness() {
        render();
        render();
        return shade_of(screen_pixel(2, 120));
    }
};

// Light reaches 64 times its intensity and falls off with distance. A robot's 0.5 ends at 32,
// short of the far vertex at 43, whereas a powerup's 0.75 gets as far as 48.
TEST_F(Lighting, ObjectsShineByTheirKind) {
    Vclip[3].light = 2_fx;
    Vclip[3].duration = 2_fx;
    Weapon_info[WEAPON_PLASMA].light = 1_fx;
    Powerup_info[2].powerup_light = 0.75_fx;
    // The object is 3 from the near vertex, which counts as 4, and 43 from the far one.
    const struct {
        ObjectType type;
        int id;
        fix life, intensity;
        bool reaches_far;
    } cases[] = {
        {OBJECT_TYPE_ROBOT, 0, 9_fx, 0.5_fx, false},
        {OBJECT_TYPE_DEBRIS, 0, 9_fx, 0.25_fx, false},
        {OBJECT_TYPE_FIREBALL, 3, 8_fx, 2_fx, true},
        {OBJECT_TYPE_FIREBALL, 3, 1_fx, 1_fx, true},
        {OBJECT_TYPE_WEAPON, WEAPON_PLASMA, 9_fx, 1_fx, true},
        {OBJECT_TYPE_POWERUP, 2, 9_fx, 0.75_fx, true},
        {OBJECT_TYPE_HOSTAGE, 0, 9_fx, 0, false},
        {OBJECT_TYPE_FIREBALL, 255, 8_fx, 0, false},
        {OBJECT_TYPE_WEAPON, 200, 9_fx, 0, false},
        {OBJECT_TYPE_POWERUP, 200, 9_fx, 0, false},
    };
    for (const auto& [type, id, life, intensity, reaches_far] : cases) {
        object& obj = add_object(type, 0, at(10, 10, 7));
        obj.id = uint8_t(id);
        obj.lifeleft = life;
        render();
        render();
        EXPECT_EQ(Dynamic_light[NEAR_VERTEX], intensity / 4) << int(type);
        EXPECT_EQ(Dynamic_light[FAR_VERTEX], reaches_far ? intensity / 43 : 0) << int(type);
        // The object has to go before the next case, or its light would be added to that of the
        // next.
        obj_delete(object_number(obj));
    }
}

TEST_F(Lighting, AFlareFlickersAndBurnsOut) {
    Weapon_info[WEAPON_FLARE].light = 1_fx;
    object& flare = add_object(OBJECT_TYPE_WEAPON, 0, at(10, 10, 7));
    flare.id = WEAPON_FLARE;
    ASSERT_EQ(object_number(flare), 1); // whose pattern is 0x3321
    const struct {
        fix time, life, light;
    } cases[] = {{0x3321, 9_fx, 0.5_fx}, {0x1321, 9_fx, 0.5625_fx}, {0x13321, 0.5_fx, 0.25_fx}};
    for (const auto& [time, life, light] : cases) {
        GameTime = time;
        flare.lifeleft = life;
        render();
        render();
        EXPECT_EQ(Dynamic_light[NEAR_VERTEX], light) << "at " << time;
    }
}

TEST_F(Lighting, ARobotBrightensTheWallBesideIt) {
    EXPECT_EQ(wall_brightness(), 0);
    add_object(OBJECT_TYPE_ROBOT, 0, at(-7, 0, 12));
    EXPECT_GT(wall_brightness(), 0);
}

TEST_F(Lighting, ADimSourceKeepsToItsSegmentAndAddsEveryFrame) {
    add_object(OBJECT_TYPE_LIGHT, 0, at(10, 10, 7)).light_intensity = 0.125_fx;
    std::array<fix, 2> seen;
    render();
    for (fix& light : seen) {
        render();
        light = Dynamic_light[NEAR_VERTEX];
    }
    // A vertex is cleared every other frame, but such a weak source is added in each one. So the
    // two frames show one share and two shares, and which comes first depends on the frame's
    // parity.
    EXPECT_EQ(std::minmax({seen[0], seen[1]}), std::pair(0.125_fx / 4, 0.125_fx / 2));
    EXPECT_EQ(Dynamic_light[8], 0);
}

TEST_F(Lighting, AMuzzleFlashLeavesNoTrace) {
    advance_clock(1000);
    do_muzzle_stuff(0, at(10, 10, 7));
    advance_clock(100);
    EXPECT_GT(wall_brightness(), 1);
    // The flash is 3 from the vertex, which counts as 4. The tolerance allows for small
    // differences in its age.
    EXPECT_NEAR(Dynamic_light[NEAR_VERTEX], 2.1_fx / 4, 0.01_fx);
    advance_clock(300);
    EXPECT_EQ(wall_brightness(), 0);
    // Checked over all vertices, since light left behind on one out of view would show only later.
    EXPECT_EQ(std::ranges::max(Dynamic_light), 0);
}

TEST_F(Lighting, TheHeadlightFadesWithDistanceAndAngle) {
    Beam_brightness = 0.5_fx;
    EXPECT_EQ(compute_headlight_light({}, 0.5_fx), 0.5_fx);
    // At half of the range of 64, with -1 as the second argument, a quarter of the beam's 0.5 is
    // left. At the full range nothing is left, even with 1.
    EXPECT_EQ(compute_headlight_light(at(0, 0, 32), -1_fx), 0.125_fx);
    EXPECT_EQ(compute_headlight_light(at(0, 0, 64), 1_fx), 0);
    EXPECT_NEAR(wall_brightness(), 6, 1);
}

TEST_F(Lighting, TheMineSwingsOnceASecondAfterTheReactorIsGone) {
    set_static_light(FIX_ONE);
    Fuelcen_control_center_destroyed = true;
    FrameTime = 0.25_fx;
    // Four steps of a quarter second lead from full light through darkness and back.
    for (const int brightness : {31, 16, 0, 16, 31}) {
        flash_frame();
        EXPECT_EQ(wall_brightness(), brightness);
    }
    // The swing would give 16 in this frame; with this much blue in the palette the mine stays
    // fully lit.
    PaletteBlueAdd = 11;
    flash_frame();
    EXPECT_EQ(wall_brightness(), 31);
}

TEST_F(Lighting, EveryVertexInReachGetsItsShareAndNoOtherDoes) {
    struct Lamp {
        vms_vector pos;
        fix intensity;
    };
    const Lamp lamps[]{{at(0, 0, 15), 0.5_fx},
                       {at(-8, 9, 55), 1.5_fx},
                       {at(5, -5, 125), 0.25_fx},
                       {at(0, 0, 95), 3_fx},
                       {at(9, 9, 39.5), 0.2_fx},
                       {at(3, -2, 70), 130_fx}}; // so bright that its reach would overflow the light's slab of x
    for (const auto& [pos, intensity] : lamps) {
        object& lamp = add_object(OBJECT_TYPE_LIGHT, 0, pos);
        // Light spreads from the object's segment, so a lamp filed under the wrong one would make
        // the comparison meaningless.
        ASSERT_TRUE(is_point_in_segment(pos, lamp.segnum));
        lamp.light_intensity = intensity;
    }
    render();
    render();

    // The rule, applied to each vertex of each segment drawn.
    ASSERT_GT(N_render_segs, 8);
    for (const int16_t segnum : std::span(Render_list).first(N_render_segs)) {
        for (const int vertex : Segments[segnum].verts) {
            fix light = 0;
            for (const auto& [pos, intensity] : lamps) {
                const fix reach = intensity * 64;
                const vms_vector offset = pos - Vertices[vertex];
                // The range includes its lower end but not its upper one, and the comparison below
                // is exact enough to notice.
                const auto is_near = [reach](fix along) { return along >= -reach && along < reach; };
                if (!is_near(offset.x) || !is_near(offset.y) || !is_near(offset.z))
                    continue;
                // This is the quick, approximate distance. An exact one would give slightly
                // different quotients and fail the comparison.
                if (const fix distance = vm_vec_dist_quick(pos, Vertices[vertex]); distance < reach)
                    light += fixdiv(intensity, std::max(distance, 4_fx));
            }
            EXPECT_EQ(Dynamic_light[vertex], light) << vertex;
        }
    }
}

TEST_F(Lighting, AnObjectsLightFollowsItsSegmentGradually) {
    object& obj = add_object(OBJECT_TYPE_HOSTAGE, 0, at(0, 0, 20));
    FrameTime = 0.125_fx;
    // The first call settles the slot at 0, from which the later calls climb.
    EXPECT_EQ(compute_object_light(obj), 0);
    Segments[1].static_light = 1.25_fx;
    // The light moves by at most 4 per second, hence 0.5 in an eighth of a second. The last step
    // is only 0.25, because it stops at the target.
    for (const fix light : {0.5_fx, 1_fx, 1.25_fx})
        EXPECT_EQ(compute_object_light(obj), light);

    Segments[1].static_light = 0;
    // With a new id the old value of 1.25 is dropped at once, where the same object would only
    // have gone down to 0.75.
    obj.id = 1; // another object in the slot
    EXPECT_EQ(compute_object_light(obj), 0);
}

} // namespace
