/*
 * Stages shots, hits and noises in an arena whose segments follow each other 20 units apart along
 * z, then reads what robots have noticed. Events made by create_awareness_event, or by a real
 * shot, take effect when do_ai_frame_all or a played frame handles them. Robot awareness,
 * Overall_agitation and Believed_player_pos are state that these tests set or read directly, so
 * the fixture rebuilds the arena for every test.
 */
#include "main/ai/awareness.h"
#include "main/ai/visibility.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"
#include "main/weapons/projectile.h"
#include "main/weapons/weapon_info.h"
#include "support/arena.h"

#include <gtest/gtest.h>

namespace {

struct Alertness : testing::Test {
    Alertness() { build_arena(); }

    // Returns a reference into the robot's live AI state, so a test can go on reading it as frames
    // pass. Segment 4, for example, gives a robot at z = 80.
    static const int8_t& sentry_in(int segnum) {
        return ai_local_of(add_robot(0, at(0, 0, 20 * segnum), AI_BEHAVIOR_STILL)).awareness;
    }
};

TEST_F(Alertness, NoiseCarriesFourSegmentsThroughDoorsAndWearsOff) {
    add_wall(1, SIDE_FRONT, WALL_TYPE_DOOR);
    add_wall(2, SIDE_FRONT, WALL_TYPE_DOOR);
    const int8_t& near = sentry_in(4);
    const int8_t& far = sentry_in(5);

    // The shot starts in segment 0, so the listener in segment 4 is just within four segments and
    // the one in 5 is just beyond.
    Laser_create_new(at(1, 0, 0), {}, 0, 0, WEAPON_LASER_1, Audible::no);
    play_until([] { return count_of(OBJECT_TYPE_WEAPON) == 0; });
    EXPECT_EQ(near, 2);
    EXPECT_EQ(far, 0);
    // Each wait goes on from the end of the last: awareness 2 lasts three seconds, then 1 lasts
    // two more.
    EXPECT_EQ(play_until([&] { return near == 1; }), 3);
    EXPECT_EQ(play_until([&] { return near == 0; }), 2);
}

TEST_F(Alertness, OnlyThoseInTheSegmentOfAHitFlinch) {
    object& victim = add_robot(0, at(0, 0, 60));
    const int8_t& neighbour = sentry_in(4);
    obj_delete(object_number(add_robot(0, at(0, 0, 40))));
    add_robot(0, at(0, 0, 200));

    create_awareness_event(add_shot(*ConsoleObject, WEAPON_LASER_1, at(5, 0, 60), {}, 0), AWARENESS_PLAYER_HIT);
    do_ai_frame_all();
    EXPECT_EQ(ai_local_of(victim).awareness, 4);
    EXPECT_EQ(neighbour, 3);

    // The next frame turns the hit into a flinch and takes one level off the victim, from 4 to 3.
    play_frames(1);
    EXPECT_EQ(victim.ai.goal_state, AI_STATE_FLINCH);
    EXPECT_EQ(ai_local_of(victim).awareness, 3);
}

TEST_F(Alertness, AgitationRisesWithThePlayersNoiseAndLittleWithVulcanFire) {
    const auto agitation_after = [](int weapon, int type) {
        const object& source = add_shot(*ConsoleObject, weapon, {}, {}, 0);
        Overall_agitation = 0;
        // The AI frame in the loop's increment handles each event before the next one is made.
        for (int event = 0; event < 200; ++event, do_ai_frame_all())
            create_awareness_event(source, type);
        return Overall_agitation;
    };
    EXPECT_EQ(agitation_after(WEAPON_LASER_1, AWARENESS_ROBOT_FIRED), 0);
    // Two hundred laser hits must give 55 to 95, and as many Vulcan hits only 0.5 to 14.5.
    EXPECT_NEAR(agitation_after(WEAPON_LASER_1, AWARENESS_PLAYER_HIT), 75, 20);
    EXPECT_NEAR(agitation_after(WEAPON_VULCAN, AWARENESS_PLAYER_HIT), 7.5, 7);

    // No frame runs between these events, and agitation must still stop exactly at its limit.
    for (int event = 0; event < 1000; ++event)
        create_awareness_event(*ConsoleObject, AWARENESS_PLAYER_HIT);
    EXPECT_EQ(Overall_agitation, MAX_AGITATION);
}

TEST_F(Alertness, TheViewConeWidensWithAgitationButNotThroughDoors) {
    object& robot = add_robot(0, at(0, 0, 60));
    // Turned a quarter aside, the robot has a clear line to the player but not the player in its
    // view cone.
    robot.orient = vm_angles_2_matrix({0, 0, QUARTER_TURN});
    const auto visibility = [&] { return compute_vis_and_vec(robot, robot.pos).visibility; };
    EXPECT_EQ(visibility(), PLAYER_VISIBLE);
    Overall_agitation = 65;
    EXPECT_EQ(visibility(), PLAYER_IN_VIEW_CONE);
    add_wall(1, SIDE_FRONT, WALL_TYPE_DOOR);
    EXPECT_EQ(visibility(), PLAYER_HIDDEN);
}

TEST_F(Alertness, ACloakedShipIsLookedForWhereItWasUntilItMakesANoise) {
    add_robot(0, at(0, 0, 90), AI_BEHAVIOR_STILL);
    local_player().flags |= PLAYER_FLAG_CLOAKED | PLAYER_FLAG_INVULNERABLE;
    ai_do_cloak_stuff();
    move_to(*ConsoleObject, at(0, 0, 180));

    // The belief stays at the origin for two seconds, although the ship is already at z = 180, and
    // only then drifts some 16 units.
    play_seconds(2);
    EXPECT_EQ(Believed_player_pos, vmd_zero_vector);
    play_frames(2);
    EXPECT_NEAR(units(vm_vec_mag(Believed_player_pos)), 16, 2);

    create_awareness_event(*ConsoleObject, AWARENESS_PLAYER_NOISE);
    play_frames(1);
    EXPECT_EQ(Believed_player_pos, ConsoleObject->pos);
}

} // namespace
