/*
 * Plays boss fights in the arena: cloaking and teleporting, gating in robots, and the death that
 * starts the countdown. The fixture sets the boss timers to the present, so the waits measured by
 * play_until count from a known moment. The lists of segments for teleporting and gating are made
 * by init_ai_objects from the boss it finds, which is why the boss has to be in place first.
 */
#include "main/ai/ai.h"
#include "main/ai/ai_firing.h"
#include "main/ai/boss.h"
#include "main/ai/robot_info.h"
#include "main/game/game_clock.h"
#include "main/weapons/projectile.h"
#include "main/world/damage.h"
#include "main/world/effects.h"
#include "main/world/geometry.h"
#include "main/world/reactor.h"
#include "main/world/stations.h"
#include "support/arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

constexpr int BOSS_TYPE = 23;

struct Boss : testing::Test {
    Boss() {
        build_arena();
        Difficulty_level = 0;
        // With firing off, shots by the robots can't disturb the timings or counts.
        Robot_firing_enabled = false;
        local_player().flags |= PLAYER_FLAG_INVULNERABLE;
        Last_gate_time = Last_teleport_time = Boss_cloak_end_time = GameTime;
        // Raises the effect count to its maximum so that it takes in BOSS_GATE_EFFECT, whose flags
        // show when gating starts.
        Num_effects = MAX_EFFECTS;
    }

    static object& add_boss(BossKind kind) {
        Robot_info[BOSS_TYPE].boss_kind = kind;
        Robot_info[BOSS_TYPE].strength = 1000_fx;
        object& boss = add_robot(BOSS_TYPE, at(0, 0, 80), AI_BEHAVIOR_STILL);
        boss.size = 6_fx;
        // Must come after the type, position and size are set, since the segment lists depend on
        // them.
        init_ai_objects();
        return boss;
    }
};

TEST_F(Boss, CloaksWhenHitAndTeleportsOnlyToWhereItFits) {
    // Segment 1 is too low for it, and a door closes off those from 7 on.
    for (int vertex = 4; vertex < 12; ++vertex)
        Vertices[vertex].y /= 4;
    // The vertices were moved by hand, so the segments have to be validated again before anything
    // relies on their shape.
    validate_segment_all();
    add_wall(6, SIDE_FRONT, WALL_TYPE_DOOR);
    object& boss = add_boss(BOSS_KIND_BOSS);
    const std::set<int> listed(Boss_teleport_segs.begin(), Boss_teleport_segs.begin() + Num_boss_teleport_segs);
    EXPECT_EQ(listed, (std::set{0, 2, 3, 4, 5, 6}));
    // Segments 0 to 6 make seven: the low segment 1 is barred to the boss itself but not to the
    // robots it gates in.
    EXPECT_EQ(Num_boss_gate_segs, 7);

    Laser_create_new(at(0, 0, 1), {}, 0, 0, WEAPON_LASER_1, Audible::no);
    EXPECT_LT(play_until([&] { return boss.ai.cloaked; }), 1);
    EXPECT_NEAR(play_until([&] { return !boss.ai.cloaked; }), 7, 0.05);

    std::set<int> visited;
    play_seconds(200, [&] {
        // The two times are equal only in the frame of a teleport, so the rest of the callback
        // runs once for each one.
        if (Last_teleport_time != GameTime)
            return;
        visited.insert(boss.segnum);
        // With a cloak of 7 s, the middle third lies between 2.33 and 4.67 s after its start.
        EXPECT_NEAR(units(GameTime - Boss_cloak_start_time), 3.5, 7.0 / 6) << "in the middle third of a cloak";
    });
    EXPECT_GE(visited.size(), 3u);
    // std::ranges::includes needs sorted input, which both sets provide.
    EXPECT_TRUE(std::ranges::includes(listed, visited));
}

TEST_F(Boss, ASuperBossGatesInRobotsUntilFourLive) {
    add_boss(BOSS_KIND_SUPER);
    const auto effect_runs = [] { return !(Effects[BOSS_GATE_EFFECT].flags & EFFECT_FLAG_STOPPED); };
    for (int gated = 1; gated <= 4; ++gated) {
        // The first poll is ignored, so an effect left running from the last round can't end this
        // wait at once.
        const double effect_start =
            play_until([&, first = true]() mutable { return !std::exchange(first, false) && effect_runs(); });
        // The wait that follows may take 2.4 to 5.1 s, which leaves room for two repeated attempts
        // 1.25 s apart.
        EXPECT_NEAR(effect_start, 2.5, 0.1);
        // An attempt that finds its place taken is repeated after 1.25 s.
        EXPECT_NEAR(play_until([&] { return count_of(OBJECT_TYPE_ROBOT) == 1 + gated; }), 3.75, 1.35);
        EXPECT_EQ(new_objects_of(OBJECT_TYPE_ROBOT).back()->control_type, CONTROL_TYPE_MORPH);
    }
    play_seconds(20);
    // The boss isn't in this count, so 4 means that no fifth robot came in during the extra 20 s.
    EXPECT_EQ(local_player().level_robots, 4);
}

TEST_F(Boss, ItsDeathStartsTheCountdownAfterSixSeconds) {
    fuelcen_activate(Segments[10], SEGMENT_SPECIAL_REACTOR);
    object& boss = add_boss(BOSS_KIND_BOSS);
    apply_damage_to_robot(boss, 2000_fx, 0);

    EXPECT_NEAR(play_until([] { return Fuelcen_control_center_destroyed; }), 6, 0.05);
    EXPECT_GT(count_of(OBJECT_TYPE_FIREBALL), 1);
    // Waits run on from one another: debris appears a quarter of a second after the countdown
    // begins, not after the fatal hit.
    EXPECT_NEAR(play_until([] { return count_of(OBJECT_TYPE_DEBRIS) > 0; }), 0.25, 0.05);
    EXPECT_GT(play_until([] { return count_of(OBJECT_TYPE_ROBOT) == 0; }), 0);
}

TEST_F(Boss, OneThatWasNotInTheLevelNeitherTeleportsNorGates) {
    // Stale entries fill both lists, and init_ai_objects then runs with no boss in the level, so
    // the boss added later must not act on them.
    Boss_teleport_segs.fill(800);
    Boss_gate_segs.fill(800);
    init_ai_objects();
    Robot_info[BOSS_TYPE].boss_kind = BOSS_KIND_SUPER;
    const object& boss = add_robot(BOSS_TYPE, at(0, 0, 80), AI_BEHAVIOR_STILL);
    play_seconds(30);
    EXPECT_EQ(boss.segnum, 4);
    EXPECT_EQ(count_of(OBJECT_TYPE_ROBOT), 1);

    // With 24 types the valid numbers are 0 to 23, so 24 is the first to be refused.
    N_robot_types = 24;
    EXPECT_FALSE(gate_in_robot(24, 8));
    EXPECT_TRUE(gate_in_robot(22, 8));
}

} // namespace
