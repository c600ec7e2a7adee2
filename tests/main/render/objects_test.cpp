/*
 * Draws objects in a tunnel of five segments and checks what is seen: drawing order, cloaking,
 * engine glow, simpler models, replaced textures and clips. The fixture builds flat plates and
 * one-colour clips, so a colour on the screen names the object that was drawn last there. Most
 * tests add an object, change one property, call render() and compare the colour it returns; the
 * cyan far wall means that nothing was drawn in front. The object tables are global, and a change
 * to a model or clip lasts for the rest of its test.
 */
#include "scene.h"

#include "datagen/format/model_code.h"
#include "main/ai/boss.h"
#include "main/ai/robot_info.h"
#include "main/data/game_tables.h"
#include "main/data/polymodel.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"
#include "main/multi/ships.h"
#include "main/render/draw_model.h"
#include "main/render/lighting.h"
#include "main/render/object_lists.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"
#include "main/world/physics.h"
#include "support/process.h"
#include "support/screenshot.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr uint8_t FAR_WALL = CYAN;
enum { RED_MODEL = 1, BLUE_MODEL };
enum { GREEN_CLIP = 1, YELLOW_CLIP };

class ObjectsInView : public Scene {
protected:
    ObjectsInView() {
        build(5);
        Segments[4].sides[SIDE_FRONT].tmap_num = FAR_WALL;
        // With both tables mapping each number to itself, a texture slot, a bitmap and a colour
        // share one number.
        std::iota(ObjBitmapPtrs.begin(), ObjBitmapPtrs.end(), 0);
        std::iota(ObjBitmaps.begin(), ObjBitmaps.end(), 0);
        make_plate_model(RED_MODEL, RED);
        make_plate_model(BLUE_MODEL, BLUE);
        Vclip[GREEN_CLIP].frames[0] = GREEN;
        Vclip[YELLOW_CLIP].frames[0] = YELLOW;
    }

    // A square of side 6 that faces the ship, with the model's last texture.
    static void make_plate_model(int model_num, int color, int texture_count = 1) {
        const std::vector<datagen::Vec3> points{{-3, 3, 0}, {3, 3, 0}, {3, -3, 0}, {-3, -3, 0}};
        polymodel& model = Polygon_models[model_num];
        model.data =
            datagen::ModelList()
                .points(points)
                .textured_polygon(face_of(points, {0, 1, 2, 3}), texture_count - 1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}})
                .assemble()
                .bytes;
        model.submodel_count = 1;
        model.radius = 3_fx;
        model.texture_count = uint8_t(texture_count);
        model.first_texture_slot = uint16_t(color - texture_count + 1);
    }

    static object& add_model(ObjectType type, const vms_vector& pos, int model_num = RED_MODEL) {
        object& obj = add_object(type, 0, pos, 3_fx);
        obj.render_type = RENDER_TYPE_POLYGON_MODEL;
        obj.polyobj = {.model_num = model_num, .tmap_override = -1};
        return obj;
    }

    static object& add_sprite(ObjectType type, RenderType render_type, int clip, const vms_vector& pos) {
        object& obj = add_object(type, 0, pos, 3_fx);
        obj.render_type = render_type;
        obj.clip.vclip_num = clip;
        return obj;
    }

    static TestHue hue_seen() { return hue_of(render()); }

    // Counts over the whole canvas, unlike hue_seen(), and renders a frame of its own.
    static int pixels_of(TestHue hue) {
        render();
        return int(std::ranges::count(image_of(grd_curcanv->bitmap).pixels, hue, hue_of));
    }
};

TEST_F(ObjectsInView, NearCoversFarWithinASegmentAndAcrossSegments) {
    object* line[] = {&add_model(OBJECT_TYPE_ROBOT, {}),
                      &add_sprite(OBJECT_TYPE_POWERUP, RENDER_TYPE_POWERUP, GREEN_CLIP, {}),
                      &add_sprite(OBJECT_TYPE_HOSTAGE, RENDER_TYPE_HOSTAGE, YELLOW_CLIP, {})};
    const TestHue hues[] = {HUE_RED, HUE_GREEN, HUE_YELLOW};
    // Spaced by 2, the objects stand at 18, 20 and 22 in one segment, where sorting decides.
    // Spaced by 20, they stand at 18, 38 and 58 in three segments, where the order of the segments
    // decides.
    for (const int spacing : {2, 20}) {
        for (int nearest = 0; nearest < 3; ++nearest) {
            // Rotates the three, so that each gets to be the nearest; the others are shifted
            // sideways and stay behind it.
            for (int i = 0; i < 3; ++i)
                move_to(*line[(nearest + i) % 3], at(i, i, 18 + i * spacing));
            EXPECT_EQ(hue_seen(), hues[nearest]);
        }
    }
    screenshot("objects");
}

TEST_F(ObjectsInView, OneThatStraddlesAnOpenSideIsNotCutByTheNearerSegment) {
    // Its right edge lies in the wall, so whichever of the two is drawn last shows there.
    object& robot = add_model(OBJECT_TYPE_ROBOT, at(9, 0, 29.9));
    const int whole = pixels_of(HUE_RED);
    // The two segments meet at 30, so the robot's centre has now passed into the farther one,
    // while its front still reaches into the nearer.
    move_to(robot, at(9, 0, 30.1));
    EXPECT_NEAR(pixels_of(HUE_RED), whole, whole / 10);
    // A reactor gets no such treatment: the nearer segment is drawn over it and hides more than a
    // fifth.
    robot.type = OBJECT_TYPE_REACTOR;
    EXPECT_LT(pixels_of(HUE_RED), whole * 8 / 10);
}

TEST_F(ObjectsInView, CrowdsAreSortedAndCounted) {
    std::vector<int> robots{object_number(*ConsoleObject)}; // the viewer is counted, though not drawn
    for (int i = 0; i < 30; ++i)
        robots.push_back(object_number(add_model(OBJECT_TYPE_ROBOT, at(0, 0, 45 - i * 7 % 30 / 3.0))));
    // The expected list runs from far to near, the order in which nearer objects cover farther
    // ones.
    std::ranges::sort(robots, std::greater(), [](int objnum) { return Objects[objnum].pos.z; });
    render();
    EXPECT_TRUE(std::ranges::equal(robots, std::span(Ordered_rendered_object_list).first(Num_rendered_objects)));

    // Together with the viewer and the first 30 this makes 51.
    for (int i = 0; i < 20; ++i)
        add_model(OBJECT_TYPE_ROBOT, at(0, 0, 20));
    render();
    EXPECT_EQ(Num_rendered_objects, 26); // halved at the 51st

    // Fills four segments with far more objects than before; drawing must still get as far as the
    // robots.
    for (int i = 0; i < 270; ++i)
        add_model(OBJECT_TYPE_CLUTTER, at(0, 0, 20 + i % 4 * 20));
    EXPECT_EQ(hue_seen(), HUE_RED);
}

TEST_F(ObjectsInView, ACloakedRobotOnlyDarkensWhatIsBehindIt) {
    add_model(OBJECT_TYPE_ROBOT, at(0, 0, 20)).ai.cloaked = true;
    FrameTime = FIX_ONE / 12;
    // The level moves by one per frame of a twelfth of a second and turns round at 24 and at 28.
    // The hue stays that of the wall, because a cloaked robot paints nothing of its own.
    for (const int level : {27, 26, 25, 24, 25, 26, 27, 28, 27})
        EXPECT_EQ(render(), test_color(hue_of(FAR_WALL), level));
}

TEST_F(ObjectsInView, AShipFadesIntoItsCloakAndOut) {
    Beam_brightness = 0;
    add_model(OBJECT_TYPE_PLAYER, at(0, 0, 20)).id = 1;
    Players[1].flags = PLAYER_FLAG_CLOAKED;
    // At this zoom a face that is seen head-on gets 43/64 of the light.
    for (auto [time, color] : {std::pair{0_fx, test_color(HUE_RED, 21)},
                               {0.5_fx, test_color(HUE_RED, 10)},
                               {1.5_fx, test_color(HUE_CYAN, 14)},
                               {15_fx, test_color(HUE_CYAN, 27)},
                               {28.75_fx, test_color(HUE_CYAN, 7)},
                               {29.5_fx, test_color(HUE_RED, 10)}}) {
        GameTime = time;
        EXPECT_EQ(render(), color) << "at " << time;
    }
}

TEST_F(ObjectsInView, ABossFadesByItsOwnCloakTimes) {
    Beam_brightness = 0;
    add_model(OBJECT_TYPE_ROBOT, at(0, 0, 20)).ai.cloaked = true;
    Robot_info[0].boss_kind = 1;
    Boss_cloak_start_time = 10_fx;
    Boss_cloak_end_time = 17_fx;
    // The two levels of 7 lie 0.75 s after the start and 0.75 s before the end, so the fade
    // follows the boss's two times and not the 30 s of a player.
    for (auto [time, color] : {std::pair{10.75_fx, test_color(HUE_CYAN, 7)},
                               {13_fx, test_color(HUE_CYAN, 27)},
                               {16.25_fx, test_color(HUE_CYAN, 7)}}) {
        GameTime = time;
        EXPECT_EQ(render(), color) << "at " << time;
    }
}

TEST_F(ObjectsInView, EnginesGlowWithSpeedButThePlayersOwnWithThrust) {
    std::vector<uint8_t>& code = Polygon_models[RED_MODEL].data;
    // A glow instruction before the plate makes its brightness depend on the engine alone, with no
    // part of the scene's light.
    code.insert(code.begin(), {pm_glow, 0, 0, 0});
    Player_ship->max_thrust = 8_fx;
    object& ship = add_model(OBJECT_TYPE_PLAYER, at(0, 0, 20));
    ship.physics.velocity = at(0, 25, 0);
    ship.physics.thrust = at(2, 0, 0);
    ship.physics.flags = PHYSICS_FLAG_USES_THRUST;
    ship.movement_type = MOVEMENT_TYPE_NONE;
    // The results are fractions of 31. Without physics the base of 0.2 gives 6.2. The player's own
    // thrust, 2 of 8, raises it to 0.4 and 12.4; for another player's ship the speed of 25 counts
    // as a half, which gives 0.6 and 18.6. Each is rounded to the nearest level.
    EXPECT_EQ(render(), test_color(HUE_RED, 6)); // 0.2
    ship.movement_type = MOVEMENT_TYPE_PHYSICS;
    EXPECT_EQ(render(), test_color(HUE_RED, 12)); // and 0.8 of a quarter
    ship.id = 1;
    EXPECT_EQ(render(), test_color(HUE_RED, 19)); // and 0.8 of a half
}

TEST_F(ObjectsInView, FarAwayTheSimplerModelShows) {
    // The field holds the model's number plus one.
    Polygon_models[RED_MODEL].simpler_model = BLUE_MODEL + 1;
    object& robot = add_model(OBJECT_TYPE_ROBOT, at(0, 0, 26)); // five radii of view depth are 26.7 units
    EXPECT_EQ(hue_seen(), HUE_RED);
    move_to(robot, at(0, 0, 27));
    EXPECT_EQ(hue_seen(), HUE_BLUE);
    // A model drawn only in part, by a choice of submodels, keeps its full version at any
    // distance.
    robot.polyobj.subobj_flags = 1;
    EXPECT_EQ(hue_seen(), HUE_RED);

    robot.polyobj.subobj_flags = 0;
    // The two models now name each other, and a radius of 0 puts both beyond their limit. The
    // search for a simpler one has to end all the same and still draw something.
    Polygon_models[BLUE_MODEL].simpler_model = RED_MODEL + 1;
    Polygon_models[BLUE_MODEL].radius = Polygon_models[RED_MODEL].radius = 0;
    EXPECT_NE(render(), FAR_WALL);
}

TEST_F(ObjectsInView, TexturesCanBeReplaced) {
    // The ship's alt_textures counts rows from one, so 2 selects this row.
    multi_player_textures[1].fill(GREEN);
    object& ship = add_model(OBJECT_TYPE_PLAYER, at(0, 0, 20));
    const struct {
        int texture_count, alternates, override;
        TestHue seen;
    } cases[] = {{6, 2, -1, HUE_GREEN}, {7, 2, -1, HUE_RED},        {6, 8, -1, HUE_RED},
                 {6, -1, -1, HUE_RED},  {7, 2, YELLOW, HUE_YELLOW}, {51, 0, -1, hue_of(FAR_WALL)}};
    for (const auto& [texture_count, alternates, override, seen] : cases) {
        make_plate_model(RED_MODEL, RED, texture_count);
        ship.polyobj.alt_textures = alternates;
        ship.polyobj.tmap_override = override;
        EXPECT_EQ(hue_seen(), seen) << texture_count << " textures, row " << alternates;
    }
}

TEST_F(ObjectsInView, AWeaponShowsItsInnerModelOnlyCloseBy) {
    Weapon_info[0].close_model = BLUE_MODEL;
    object& shot = add_model(OBJECT_TYPE_WEAPON, at(0, 0, 9));
    EXPECT_EQ(hue_seen(), HUE_BLUE);
    move_to(shot, at(0, 0, 11));
    EXPECT_EQ(hue_seen(), HUE_RED);
}

TEST_F(ObjectsInView, AWeaponsClipPlaysOverAndOver) {
    Vclip[5].frame_count = 3;
    Vclip[5].frames = {RED, GREEN, BLUE};
    Weapon_info[0].body_vclip = 5;
    object& shot = add_sprite(OBJECT_TYPE_WEAPON, RENDER_TYPE_WEAPON_VCLIP, 0, at(0, 0, 20));
    // Life runs down, so the clip plays forwards. The frame is 2 - int(2 * life / duration), here
    // with a duration of 1: a life of 0.75 gives 1.5, thus frame 1, green. A longer life is first
    // brought within one duration, so 3.25 counts as 0.25 and shows frame 2, blue.
    for (auto [life, color] : {std::pair{1_fx, RED}, {0.75_fx, GREEN}, {0, BLUE}, {3_fx, RED}, {3.25_fx, BLUE}}) {
        shot.lifeleft = life;
        EXPECT_EQ(render(), color) << life;
    }
    // A clip without duration has no frame to compute and is left out.
    Vclip[5].duration = 0;
    EXPECT_EQ(render(), FAR_WALL);
}

TEST_F(ObjectsInView, NumbersOutOfRangeDrawNothing) {
    object& obj = add_model(OBJECT_TYPE_ROBOT, at(0, 0, 20));
    const object sound = obj;
    const std::function<void()> damages[] = {
        [&] { obj.polyobj.model_num = 85; },
        [&] { obj.polyobj.model_num = -1; },
        [&] { obj.polyobj.model_num = 40; },
        [&] { obj.polyobj.tmap_override = 800; },
        [&] { obj.polyobj.subobj_flags = ~1; },
        [&] { obj.id = 30; },
        [&] { obj.type = OBJECT_TYPE_PLAYER, obj.id = 8; },
        [&] { obj.render_type = RENDER_TYPE_WEAPON_VCLIP, obj.id = 30; },
        [&] { obj.render_type = RENDER_TYPE_FIREBALL, obj.id = 70; },
        [&] { obj.render_type = RENDER_TYPE_POWERUP, obj.clip.vclip_num = 70; },
        [&] { obj.render_type = RENDER_TYPE_HOSTAGE, obj.clip.vclip_num = 70; },
        [&] { obj.next = int16_t(object_number(obj)); },
    };
    for (const auto& damage : damages) {
        // Undoes the previous damage, so that each case is tested alone.
        obj = sound;
        damage();
        EXPECT_EQ(render(), FAR_WALL) << "case " << &damage - damages;
    }
    // The last case linked the object to itself in its segment's list. Drawing not only got out of
    // that loop but also cut the link.
    EXPECT_EQ(obj.next, -1);
    // Unlike the numbers above, an unknown kind of drawing ends the program.
    obj.render_type = 8;
    EXPECT_TRUE(contains(fatal_error_of(render), "Unknown render_type <8>"));
}

TEST_F(ObjectsInView, AHostageShowsOnlyFramesThatItsClipHas) {
    object& hostage = add_sprite(OBJECT_TYPE_HOSTAGE, RENDER_TYPE_HOSTAGE, YELLOW_CLIP, at(0, 0, 20));
    Vclip[YELLOW_CLIP].frame_count = 1;
    // Green lies just past the clip's single frame and would show if the frame number were used
    // unchecked.
    Vclip[YELLOW_CLIP].frames[1] = GREEN;
    for (const uint8_t frame : {1, 30}) {
        hostage.clip.framenum = frame;
        EXPECT_EQ(hue_seen(), HUE_YELLOW);
    }
    Vclip[YELLOW_CLIP].frame_count = 0;
    EXPECT_EQ(render(), FAR_WALL);
}

TEST_F(ObjectsInView, AttachedExplosionsAreDrawnAfterTheirParentEvenInALoop) {
    object& robot = add_model(OBJECT_TYPE_ROBOT, at(0, 0, 20));
    object& first = add_sprite(OBJECT_TYPE_FIREBALL, RENDER_TYPE_POWERUP, GREEN_CLIP, at(0, 0, 22));
    // Both explosions lie behind the robot, so green can win only if they are drawn after it and
    // not by depth.
    object& second = add_sprite(OBJECT_TYPE_FIREBALL, RENDER_TYPE_POWERUP, GREEN_CLIP, at(0, 0, 22));
    first.flags = second.flags = OBJECT_FLAG_ATTACHED;
    robot.attached_obj = second.explosion.next_attach = int16_t(object_number(first));
    // First the two explosions point at each other, then the chain leads to an object number that
    // is out of range. The walk along it has to stop in both cases.
    for (const int link : {object_number(second), 999}) {
        first.explosion.next_attach = int16_t(link);
        EXPECT_EQ(render(), GREEN);
    }
}

TEST_F(ObjectsInView, OnlyRobotsInTheLineOfFireLearnOfAShot) {
    // Sideways distances shrink to three quarters in view space but upward ones do not, so the
    // same offset of 5 is inside the line of fire here and outside it for the robot above.
    const object& ahead = add_model(OBJECT_TYPE_ROBOT, at(5, 0, 40)); // 3.75 in view space
    const object& above = add_model(OBJECT_TYPE_ROBOT, at(0, 5, 40));
    const object& shot = add_object(OBJECT_TYPE_WEAPON, 0, {});
    // Has to be set before render(), which passes the shot on to the robots while it draws them.
    Player_fired_laser_this_frame = object_number(shot);
    render();
    EXPECT_EQ(ahead.ai.danger_object, object_number(shot));
    EXPECT_EQ(ahead.ai.danger_signature, shot.signature);
    EXPECT_NE(above.ai.danger_signature, shot.signature);
}

TEST_F(ObjectsInView, AModelsPictureFillsTheCanvasOnBlack) {
    const GuardedCanvas canvas(160, 130);
    // Green beforehand, so that the black corner proves that the picture clears its background.
    gr_clear_canvas(GREEN);
    draw_model_picture(RED_MODEL, {});
    EXPECT_EQ(hue_of(canvas.bitmap().row(65)[80]), HUE_RED);
    EXPECT_EQ(canvas.bitmap().row(2)[2], 0);
    EXPECT_TRUE(canvas.guard_is_intact());
}

} // namespace
