/*
 * Sends spheres and rays through find_vector_intersection and checks what stops them, where, and
 * which segments they passed on the way. A hit point is the position of the sphere's centre, so it
 * lies one radius short of the surface. Most tests use the corridor, with walls 10 from the axis
 * and segments 20 deep; the lattice gives a mine whose segments have neighbours on several sides.
 * The last tests look at limits and at promises other code can build on, such as a path without
 * gaps.
 */
#include "support/lattice.h"

#include "main/ai/robot_info.h"
#include "main/data/piggy.h"
#include "main/game/cheats.h"
#include "main/weapons/weapon_info.h"
#include "main/world/geometry.h"
#include "main/world/ray_cast.h"
#include "support/corridor.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The cast starts in segment 0, so from must lie there or the result is a bad start. A caster of
// -1 means that no object is casting.
fvi_info cast(const vms_vector& from, const vms_vector& to, fix radius = 0, int flags = 0, int caster = -1) {
    return find_vector_intersection(
        {.p0 = from, .p1 = to, .startseg = 0, .rad = radius, .thisobjnum = caster, .flags = flags});
}

// The list has a fixed size and only its first n_segs entries belong to this cast.
std::vector<int> path_of(const fvi_info& hit) { return {hit.seglist.begin(), hit.seglist.begin() + hit.n_segs}; }

TEST(RayCast, ListsTheSegmentsUpToWhereItEnds) {
    build_corridor();
    const fvi_info clear = cast({}, at(3, 0, 45), FIX_ONE, FVI_QUERY_COLLECT_SEGMENTS);
    EXPECT_EQ(clear.hit_type, HIT_TYPE_NONE);
    EXPECT_EQ(clear.hit_pnt, at(3, 0, 45));
    EXPECT_EQ(clear.hit_seg, 2);
    EXPECT_EQ(path_of(clear), (std::vector{0, 1, 2}));

    const fvi_info blocked = cast({}, at(0, 0, 100), 2_fx, FVI_QUERY_COLLECT_SEGMENTS);
    EXPECT_EQ(blocked.hit_type, HIT_TYPE_WALL);
    // The end wall is at 70, less the radius of 2.
    EXPECT_EQ(blocked.hit_pnt, at(0, 0, 68));
    EXPECT_EQ(blocked.hit_wallnorm, at(0, 0, -1));
    EXPECT_EQ(std::tuple(blocked.hit_seg, blocked.hit_side_seg, blocked.hit_side), std::tuple(3, 3, SIDE_FRONT));
    EXPECT_EQ(path_of(blocked), (std::vector{0, 1, 2, 3}));
}

TEST(RayCast, ABadStartCastsNothing) {
    build_corridor();
    // Segment 0 exists but ends at z 10, and -1 is no segment at all. Both give back the start
    // point and an empty path.
    for (const int startseg : {0, -1}) {
        const fvi_info hit = find_vector_intersection(
            {.p0 = at(0, 0, 20), .p1 = at(0, 0, 40), .startseg = startseg, .flags = FVI_QUERY_COLLECT_SEGMENTS});
        EXPECT_EQ(hit.hit_type, HIT_TYPE_BAD_START);
        EXPECT_EQ(hit.hit_pnt, at(0, 0, 20));
        EXPECT_EQ(hit.n_segs, 0);
    }
}

TEST(RayCast, TheSideReportedBelongsToTheNearestHit) {
    build_corridor();
    // The sphere meets the right wall of segment 0 first, and would meet the ceiling of segment 1 later.
    const fvi_info hit = cast(at(8, 0, 8), at(18, 12, 18), FIX_ONE);
    // The right wall is touched at x 9, a tenth of the way along, and the ceiling at y 9, three
    // quarters along. The neighbour is searched as well, and its later hit must not overwrite the
    // side.
    EXPECT_EQ(std::tuple(hit.hit_side_seg, hit.hit_side), std::tuple(0, SIDE_RIGHT));

    const fvi_info grazing = cast(at(8.5, 8, 9), at(9.5, 9.25, 11), FIX_ONE);
    // The normal and the side must come from the same hit. Here the wall is met halfway and the
    // ceiling at four fifths.
    EXPECT_EQ(grazing.hit_wallnorm, Segments[grazing.hit_side_seg].sides[grazing.hit_side].normals[0]);
    EXPECT_EQ(grazing.hit_side, SIDE_RIGHT);
}

TEST(RayCast, PassesAGratingOnlyAsItsFlagsAllow) {
    build_corridor();
    add_wall(0, SIDE_FRONT, WALL_TYPE_CLOSED);
    uint8_t pixels[]{7, TRANSPARENCY_COLOR, 7, 7}; // a hole where u > 1/2 and v < 1/2: up and to the left
    raster_bitmap& grating = GameBitmaps[CORRIDOR_WALL_TEXTURE];
    gr_init_bitmap(grating, BM_INDEX8, 0, 0, 2, 2, 2, pixels);

    const auto passes = [](double x, double y, int flags) {
        return cast(at(x, y, 0), at(x, y, 20), 0, flags).hit_type == HIT_TYPE_NONE;
    };
    // The hole does not count until the bitmap itself is marked transparent.
    EXPECT_FALSE(passes(-5, 5, FVI_QUERY_PASS_TRANSPARENT_WALLS | FVI_QUERY_PASS_TRANSPARENT_TEXELS));

    grating.flags = BMF_TRANSPARENT;
    EXPECT_FALSE(passes(-5, 5, 0));
    // This flag lets the ray through the whole wall, even where the texel is solid; the other one
    // looks up the single texel that was hit.
    EXPECT_TRUE(passes(5, 5, FVI_QUERY_PASS_TRANSPARENT_WALLS));
    EXPECT_TRUE(passes(-5, 5, FVI_QUERY_PASS_TRANSPARENT_TEXELS));
    for (const auto& [x, y] : {std::pair{5, 5}, {5, -5}, {-5, -5}})
        EXPECT_FALSE(passes(x, y, FVI_QUERY_PASS_TRANSPARENT_TEXELS));

    // A bitmap without width has no texel to look up, so the wall counts as solid.
    grating.w = 0;
    EXPECT_FALSE(passes(-5, 5, FVI_QUERY_PASS_TRANSPARENT_TEXELS));

    // While the bitmap is paged out its own flags say nothing about transparency, so the answer
    // has to come from GameBitmapFlags.
    grating.flags = BMF_PAGED_OUT;
    GameBitmapFlags[CORRIDOR_WALL_TEXTURE] = BMF_TRANSPARENT;
    EXPECT_TRUE(passes(5, 5, FVI_QUERY_PASS_TRANSPARENT_WALLS));
}

TEST(RayCast, TheCheatTakesOnlyTheLocalShipThroughDoorsAndNotIntoRock) {
    build_corridor();
    add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR);
    Physics_cheat_flag = PHYSICS_CHEAT_ON;
    // With the ship as caster the door is passed and the end wall in segment 3 stops the ray. The
    // same ray without a caster stops at the door.
    EXPECT_EQ(cast({}, at(0, 0, 99), 0, 0, 0).hit_side_seg, 3);
    EXPECT_EQ(cast({}, at(0, 0, 99)).hit_side_seg, 0);
}

TEST(RayCast, MeetsObjectsAtRadiiThatDependOnWhoMeetsWhom) {
    constexpr int CLAWED = 1;
    // The end point of the cast, and so where one that meets nothing comes to rest.
    constexpr double MISS = 40;
    struct Case {
        ObjectType caster;
        int caster_id;
        ObjectType target;
        int target_id;
        double stops_at;
    };
    // Two full spheres of radius 4 with the target at 25 stop the cast at 17. A clawed robot
    // counts as 3, giving 18 against a ship and 19 when both are clawed. Two ships together count
    // as 4, giving 21.
    for (const Case c : {Case{OBJECT_TYPE_PLAYER, 1, OBJECT_TYPE_ROBOT, 0, 17},
                         {OBJECT_TYPE_PLAYER, 1, OBJECT_TYPE_ROBOT, CLAWED, 18},
                         {OBJECT_TYPE_PLAYER, 1, OBJECT_TYPE_PLAYER, 2, 21},
                         {OBJECT_TYPE_ROBOT, CLAWED, OBJECT_TYPE_ROBOT, CLAWED, 19},
                         {OBJECT_TYPE_ROBOT, CLAWED, OBJECT_TYPE_ROBOT, 0, MISS},
                         {OBJECT_TYPE_ROBOT, 0, OBJECT_TYPE_POWERUP, 0, MISS}}) {
        build_corridor();
        Robot_info[CLAWED].contact_attack = 1;
        // Moves the ship beyond the end of the cast, so that it cannot be hit in place of the
        // target.
        move_to(*ConsoleObject, at(0, 0, 60));
        const int caster = object_number(add_object(c.caster, c.caster_id, {}));
        const int target = object_number(add_object(c.target, c.target_id, at(0, 0, 25), 4_fx));
        const fvi_info hit = cast({}, at(0, 0, MISS), 4_fx, FVI_QUERY_CHECK_OBJECTS, caster);
        EXPECT_EQ(hit.hit_pnt, at(0, 0, c.stops_at));
        EXPECT_EQ(hit.hit_object, c.stops_at == MISS ? -1 : target);
    }
}

TEST(RayCast, SkipsKinTheDeadAndTheIgnored) {
    build_corridor();
    // In the shot's way lie the ship that fired it, another shot from that ship, a dead robot and
    // an ignored one. The robot at 40 is the first that may be hit.
    const int shot = object_number(add_shot(*ConsoleObject, WEAPON_LASER_1, at(0, 0, -5), {}, FIX_ONE));
    add_shot(*ConsoleObject, WEAPON_LASER_1, at(0, 0, 10), {}, FIX_ONE);
    add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 20)).flags = OBJECT_FLAG_SHOULD_BE_DEAD;
    const int16_t ignored[]{static_cast<int16_t>(object_number(add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 30))))};
    const int victim = object_number(add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 40)));

    fvi_query query{at(0, 0, -5), at(0, 0, 60), 0, FIX_ONE, shot, ignored, FVI_QUERY_CHECK_OBJECTS};
    EXPECT_EQ(find_vector_intersection(query).hit_object, victim);

    // From inside a sphere: a hit on the spot on the way in, none on the way out.
    query.p0 = at(0, 0, 39);
    // The start segment has to follow the start point: z 39 and 41 both lie in segment 2.
    query.startseg = 2;
    EXPECT_EQ(find_vector_intersection(query).hit_pnt, query.p0);
    query.p0 = at(0, 0, 41);
    EXPECT_EQ(find_vector_intersection(query).hit_type, HIT_TYPE_NONE);
}

TEST(RayCast, HitsTheWallsOfAHugeHall) {
    build_corridor(1);
    for (vms_vector& vertex : std::span(Vertices).first(Num_vertices))
        vertex *= 20_fx;
    // The vertices were changed directly, so the segments are validated again before anything is
    // cast.
    validate_segment_all();
    // Scaling by 20 moves the wall from 10 to 200, and it must be met exactly there from near the
    // edge as well as from the middle.
    for (const int x : {-190, -60, 0, 130})
        EXPECT_EQ(cast(at(x, 0, 0), at(x, 0, 400)).hit_pnt, at(x, 0, 200));
}

TEST(RayCast, ANewMineIsCastAfresh) {
    build_corridor(1);
    for (vms_vector& vertex : std::span(Vertices).first(Num_vertices))
        vertex *= 20_fx;
    validate_segment_all();
    EXPECT_EQ(cast({}, at(0, 0, 100), FIX_ONE).hit_type, HIT_TYPE_NONE);
    build_corridor(1);
    // The same cast ran clear in the large mine. Anything remembered from that one would let it
    // through here, where the wall is at 10.
    EXPECT_EQ(cast({}, at(0, 0, 100), FIX_ONE).hit_pnt, at(0, 0, 9));
}

TEST(RayCast, GivesUpAfterAHundredSegments) {
    build_corridor(150);
    const fvi_info hit = cast({}, at(0, 0, 2900), FIX_ONE, FVI_QUERY_COLLECT_SEGMENTS);
    EXPECT_EQ(hit.hit_type, HIT_TYPE_NONE);
    // The target lies in segment 145, so the cast ends early and reports no hit although it has
    // not arrived.
    EXPECT_LT(hit.n_segs, MAX_FVI_SEGS);

    // A sphere that touches nothing but open sides, of more segments than can be listed.
    build_lattice(9, 0, 1);
    // Segment 364 is the middle of 9 x 9 x 9. The outer walls are 90 from its centre, so a radius
    // of 70 does not reach them.
    EXPECT_FALSE(sphere_intersects_wall(at(80, 80, 80), 364, 70_fx));
}

TEST(RayCast, ASphereIsStoppedByRockButNotByDoors) {
    build_corridor();
    add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR);
    // The sphere reaches past the door at 10, which does not count; in the next check it reaches x
    // 11, past solid wall.
    EXPECT_FALSE(sphere_intersects_wall(at(0, 0, 9), 0, 5_fx));
    EXPECT_TRUE(sphere_intersects_wall(at(6, 0, 0), 0, 5_fx));
}

TEST(RayCast, ASegmentSaidToHoldTheEndDoesHoldIt) {
    build_lattice(5, 30, 3);
    // A fixed seed makes each run cast the same 2000 lines, so the index printed on failure leads
    // back to the same case.
    std::minstd_rand random(3);
    // Gives values from -10 up to 90, the full width of five segments.
    const auto coordinate = [&] { return static_cast<fix>(random() % 100_fx) - 10_fx; };
    int vouched = 0;
    for (int i = 0; i < 2000; ++i) {
        const int start = static_cast<int>(random() % Num_segments);
        const fvi_info hit = find_vector_intersection({.p0 = compute_segment_center(Segments[start]),
                                                       .p1 = {coordinate(), coordinate(), coordinate()},
                                                       .startseg = start,
                                                       .rad = static_cast<fix>(random() % 3) * 2_fx});
        if (hit.hit_seg_holds_pnt) {
            ++vouched;
            ASSERT_TRUE(is_point_in_segment(hit.hit_pnt, hit.hit_seg)) << i;
        }
    }
    // Keeps the test from passing because the flag was hardly ever set.
    EXPECT_GT(vouched, 1000);
}

// Triggers fire along this list, so a gap in it would let a ship slip past one.
TEST(RayCast, BrushingASideOpeningLeavesNoGapInThePath) {
    build_lattice(3, 0, 1, 0);
    // The sphere touches the opening above as soon as its centre passes y 6, just after the start,
    // but the centre stays below 10. The segments above may be searched, yet the path must still
    // run 2, 1, 0.
    const fvi_info hit = find_vector_intersection(
        {.p0 = at(45, 5.9, 0), .p1 = at(0, 9, 0), .startseg = 2, .rad = 4_fx, .flags = FVI_QUERY_COLLECT_SEGMENTS});
    EXPECT_EQ(path_of(hit), (std::vector{2, 1, 0}));
}

} // namespace
