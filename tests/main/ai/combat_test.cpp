/*
 * Covers how robots fight: firing and striking, aiming, dodging, keeping their distance, calling
 * out, and how often they think. Some tests play whole seconds and measure times; others call a
 * single AI function directly, after setting by hand the state that a frame would have prepared.
 * Robot type 0, the difficulty and the player's shields are shared state that the tests change to
 * suit.
 */
#include "core/random.h"
#include "main/ai/ai.h"
#include "main/ai/ai_firing.h"
#include "main/ai/ai_movement.h"
#include "main/ai/robot_info.h"
#include "main/game/game_clock.h"
#include "main/weapons/projectile.h"
#include "support/arena.h"
#include "support/listener.h"

#include <gtest/gtest.h>

namespace {

struct Combat : testing::Test {
    Combat() { build_arena(); }
    player& pilot = local_player();
    robot_info& type = Robot_info[0];

    // Gives the game time of every shot fired while playing. Two shots that appear in the same
    // frame yield two equal times.
    static std::vector<double> shot_times(double seconds) {
        std::vector<double> times;
        play_seconds(seconds,
                     [&] { times.insert(times.end(), new_objects_of(OBJECT_TYPE_WEAPON).size(), units(GameTime)); });
        return times;
    }
};

TEST_F(Combat, ARobotFiresBurstsThatHurt) {
    Difficulty_level = 4;
    type.burst_count.fill(3);
    Weapon_info[type.weapon_type].damage.fill(3_fx);
    // Keeps the hits from pushing the ship out of the line of fire.
    ConsoleObject->movement_type = MOVEMENT_TYPE_NONE;
    add_robot(0, at(0, 0, 60));

    const auto times = shot_times(8.5);
    // Twelve shots are four bursts of three. A burst and its pause take about 2 x 0.125 + 2 = 2.25
    // s, so the fourth starts some 6.75 s after the first.
    ASSERT_EQ(times.size(), 12u);
    for (size_t i = 1; i < times.size(); ++i) {
        // Every third gap, at i = 3, 6 and 9, is the pause between bursts; the others lie within
        // one.
        const double wait = i % 3 ? 0.125 : 2;
        EXPECT_GE(times[i] - times[i - 1], wait) << i;
        EXPECT_LT(times[i] - times[i - 1], wait + 0.25) << i;
    }
    // Four seconds without firing let the last shots land before the shields are read: 100 - 12 x
    // 3 = 64.
    Robot_firing_enabled = false;
    EXPECT_TRUE(shot_times(4).empty());
    EXPECT_EQ(pilot.shields, 100_fx - 12 * 3_fx);
}

TEST_F(Combat, OnlyAHomingWeaponIsFiredAtAHiddenPlayer) {
    add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR);
    object& robot = add_robot(0, at(0, 0, 80), AI_BEHAVIOR_STILL);
    // Puts the robot in the state of one about to fire, so that only the hidden player can hold it
    // back. It is used again before the second weapon, since awareness wears off in the ten
    // seconds between.
    const auto provoke = [&] {
        set_awareness(ai_local_of(robot), AWARENESS_ROBOT_FIRED);
        robot.ai.current_state = robot.ai.goal_state = AI_STATE_FIRE;
    };
    provoke();
    EXPECT_TRUE(shot_times(10).empty());

    type.weapon_type = WEAPON_HOMING_MISSILE;
    provoke();
    EXPECT_FALSE(shot_times(1).empty());
}

TEST_F(Combat, AContactAttackerClosesInAndStrikesButCannotHurtACloakedShip) {
    Difficulty_level = 4;
    type.contact_attack = 1;
    type.mass = FIX_ONE / 16; // too light for its bumps to hurt
    ConsoleObject->movement_type = MOVEMENT_TYPE_NONE;
    object& robot = add_robot(0, at(0, 0, 60));

    ASSERT_GT(play_until([&] { return pilot.shields < 100_fx; }), 0);
    EXPECT_EQ(pilot.shields, 95_fx);
    // A strike costs 5 shields and the next can't come for at least 2 s, giving 100, 95, 90.
    EXPECT_GE(play_until([&] { return pilot.shields < 95_fx; }), 2);
    EXPECT_EQ(pilot.shields, 90_fx);
    EXPECT_EQ(count_of(OBJECT_TYPE_WEAPON), 0);

    pilot.flags |= PLAYER_FLAG_CLOAKED;
    // Makes a strike due at once, so that the cloak alone decides. The timer still restarts at 2
    // s, although no harm is done.
    ai_local_of(robot).next_fire = 0;
    do_ai_robot_hit_attack(robot, *ConsoleObject, robot.pos);
    EXPECT_EQ(pilot.shields, 90_fx);
    EXPECT_EQ(ai_local_of(robot).next_fire, 2_fx);
}

TEST_F(Combat, AChasingRobotKeepsItsDistanceAndAStillOneItsPlace) {
    Robot_firing_enabled = false;
    const object& near = add_robot(0, at(5, 5, 10));
    const object& far = add_robot(0, at(-5, -5, 99));
    const object& sentry = add_robot(0, at(5, -5, 130), AI_BEHAVIOR_STILL);
    play_seconds(15);
    // They circle at between 42 and 86, give or take their momentum.
    EXPECT_NEAR(units(near.pos.z), 64, 28);
    EXPECT_NEAR(units(far.pos.z), 64, 28);
    EXPECT_EQ(sentry.pos, at(5, -5, 130));
}

TEST_F(Combat, AimIsWorseOnTheEasierLevels) {
    object& robot = add_robot(0, at(0, 0, 100));
    // No AI frame runs here to work out where the player is, so the target is set by hand.
    Believed_player_pos = {};
    for (const auto& [difficulty, miss] : {std::pair{0, -4.0}, {3, -1.0}, {4, 0.0}}) {
        Difficulty_level = difficulty;
        // Seeding anew in each round repeats the same draw, which leaves difficulty as the only
        // difference. The sideways error is difficulty minus 4: -4, -1 and 0.
        kv_srand(0); // the first draw is the lowest possible
        ai_fire_laser_at_player(robot, robot.pos);
        const vms_vector velocity = new_objects_of(OBJECT_TYPE_WEAPON).at(0)->physics.velocity;
        EXPECT_NEAR(units(velocity.x), miss, 0.1);
    }
}

TEST_F(Combat, ARobotDodgesOnlyAShotThatItSeesComing) {
    type.evade_speed.fill(2);
    object& robot = add_robot(0, at(0, 0, 100));
    struct Case {
        vms_vector from, velocity;
        double dodge;
    };
    // In turn: a shot coming straight on from 50 away, one still 90 away, one flying off at 45
    // degrees, and one coming from behind. Only the first is dodged.
    for (const Case& c : {Case{at(0, 0, 50), at(0, 0, 100), 3},
                          {at(0, 0, 10), at(0, 0, 100), 0},
                          {at(0, 0, 50), at(70, 0, 70), 0},
                          {at(0, 0, 150), at(0, 0, -100), 0}}) {
        const object& shot = add_shot(*ConsoleObject, 0, c.from, c.velocity, 0);
        // Number and signature together identify the shot, as a number alone may pass to a later
        // object.
        robot.ai.danger_object = static_cast<int16_t>(object_number(shot));
        robot.ai.danger_signature = shot.signature;
        robot.physics.velocity = {};
        ai_move_relative_to_player(robot, 100_fx, at(0, 0, -1), 10_fx, false);
        EXPECT_EQ(units(vm_vec_mag(robot.physics.velocity)), c.dodge);
        // Reads the flag and clears it in one step, so a dodge in one case can't count for the
        // next.
        EXPECT_EQ(std::exchange(ai_evaded, false), c.dodge > 0);
    }
}

TEST_F(Combat, ARobotCallsOutOnSightAndThenNowAndThen) {
    type.sight_sound = 40;
    type.combat_sound = 41;
    start_listening();
    Robot_firing_enabled = false;
    // The robot is created a second in the past, so whatever is timed from its creation is already
    // a second old when play starts.
    GameTime -= FIX_ONE;
    add_robot(0, at(0, 0, 50), AI_BEHAVIOR_STILL);
    GameTime += FIX_ONE;

    play_seconds(1);
    EXPECT_EQ(sounds_heard(), SoundList{40});
    play_seconds(2.1);
    EXPECT_EQ(sounds_heard(), SoundList{41});
}

TEST_F(Combat, DistantRobotsThinkLessOften) {
    build_arena(20);
    // Shuts the robots off from the player, so that distance alone sets how often they think.
    add_wall(0, SIDE_FRONT, WALL_TYPE_CLOSED);
    for (const auto& [distance, interval] : {std::pair{90, 1.0 / 32}, {120, 0.5}, {200, 1.0}, {300, 2.0}}) {
        const ai_local& local = ai_local_of(add_robot(0, at(0, 0, distance), AI_BEHAVIOR_STILL));
        fix before = 0;
        // The timer grows until the robot thinks and then drops back, so a value no higher than
        // the last one marks a thought. Equality counts too, for a timer that is reset in every
        // frame.
        const auto has_thought = [&] {
            return std::exchange(before, local.time_since_processed) >= local.time_since_processed;
        };
        // Two thoughts are passed over, since the first may come from the starting values and the
        // wait before the second may be incomplete. The third wait is a full interval.
        play_until(has_thought);
        play_until(has_thought);
        EXPECT_NEAR(play_until(has_thought), interval, interval / 5) << distance;
    }
}

// However long it has been provoked, a robot that calms down far away thinks at once, and only then waits its turn.
TEST_F(Combat, AProvokedRobotsTimerRunsOnUntilItCalmsDown) {
    build_arena(20);
    // do_ai_frame is called directly, so the frame time has to be set by hand.
    FrameTime = ARENA_FRAME;
    object& robot = add_robot(0, at(0, 0, 300), AI_BEHAVIOR_STILL);
    ai_local& local = ai_local_of(robot);
    set_awareness(local, AWARENESS_PLAYER_COLLISION, 10_fx);
    local.time_since_processed = 5_fx;
    do_ai_frame(robot);
    EXPECT_EQ(local.awareness, AWARENESS_PLAYER_COLLISION);
    // Five seconds is well past the 2 s interval for this distance, yet a provoked robot's timer
    // isn't reset but goes on counting.
    EXPECT_EQ(local.time_since_processed, 5_fx + ARENA_FRAME);

    local.awareness = AWARENESS_PLAYER_NOISE;
    do_ai_frame(robot);
    // The new start depends on the object number, which spreads robots over different frames:
    // number 6 gives 6 & 3 = 2 and so minus one frame.
    EXPECT_EQ(local.time_since_processed, -(ARENA_FRAME * (object_number(robot) & 3)) / 2);
    do_ai_frame(robot);
    EXPECT_EQ(local.time_since_processed, -(ARENA_FRAME * (object_number(robot) & 3)) / 2 + ARENA_FRAME);
}

TEST_F(Combat, DamagedRobotsDoNoHarm) {
    // Two robots with impossible gun numbers stand apart, at x = -0.25 and x = 5; their other AI
    // fields are out of range as well.
    for (const int8_t gun : {-5, 100}) {
        object& robot = add_robot(0, at(gun / 20.0, 0, 40));
        robot.ai.current_gun = gun;
        robot.ai.behavior = 5;
        robot.ai.goal_state = 77;
        robot.ai.danger_object = 9999;
    }
    object& unknown = add_robot(0, at(0, 5, 60));
    unknown.id = 200;
    unknown.movement_type = MOVEMENT_TYPE_NONE;
    unknown.size = 0;
    init_ai_objects();
    // The frames must run through in spite of the bad values, and the robots must still shoot.
    EXPECT_GE(shot_times(3).size(), 2u);
}

TEST_F(Combat, ARobotThatFitsNowhereIsDestroyed) {
    // Seals the last segment, so the robot has no neighbouring one to move to. Its radius of 11 is
    // also too much for a segment 20 wide.
    add_wall(Highest_segment_index, SIDE_BACK, WALL_TYPE_CLOSED);
    object& robot = add_robot(0, at(0, 0, 20 * Highest_segment_index));
    robot.size = 11_fx;
    EXPECT_EQ(get_random_child(robot.segnum), -1);
    move_towards_segment_center(robot);
    EXPECT_TRUE(robot.flags & OBJECT_FLAG_EXPLODING);
}

} // namespace
