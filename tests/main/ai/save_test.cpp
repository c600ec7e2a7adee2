/*
 * The AI state goes through ai_save_state and ai_restore_state and must come back the same, or be
 * refused or repaired where it is damaged. The fixture sends two robots along paths for half a
 * second, so that the block holds paths in progress. restore() wipes the AI globals before it
 * reads, so what matches afterwards came from the block. It leaves Objects alone, and the tests
 * use that to damage a robot's own ai fields.
 */
#include "core/byte_stream.h"
#include "core/random.h"
#include "main/ai/ai.h"
#include "main/ai/ai_path.h"
#include "main/ai/ai_save.h"
#include "main/ai/awareness.h"
#include "main/ai/boss.h"
#include "main/ai/path_pool.h"
#include "support/arena.h"

#include <gtest/gtest.h>

namespace {

using Block = std::vector<uint8_t>;

// Two robots are on their way to the player.
struct SavedAi : testing::Test {
    SavedAi() {
        build_arena();
        for (const int z : {80, 100})
            create_path_to_player(add_robot(0, at(0, 0, z), AI_BEHAVIOR_FOLLOW_PATH, 0), 10);
        Overall_agitation = 42;
        Boss_been_hit = true;
        play_seconds(0.5);
    }
    object& first = Objects[1];
    object& second = Objects[2];

    static Block save() {
        ByteWriter out;
        EXPECT_TRUE(ai_save_state(out));
        return {out.bytes().begin(), out.bytes().end()};
    }

    // As after the start of a level.
    static bool restore(const Block& block) {
        Ai_local_info = {};
        Point_segs = {};
        Point_segs_free_ptr = Point_segs.data();
        Overall_agitation = 0;
        Boss_been_hit = false;
        ByteReader in(block);
        return ai_restore_state(in);
    }
};

TEST_F(SavedAi, ComesBackUnchangedAndTheRobotsCarryOn) {
    const Block block = save();
    ASSERT_EQ(block.size(), 104588u);
    EXPECT_EQ(block[4], 42);
    // Eight bytes of head, then 184 bytes for each object, so the record of object 1 starts at 8 +
    // 184. With 350 objects the path points follow at 8 + 350 * 184 = 64408.
    EXPECT_EQ(block[8 + 184 + 3], AI_MODE_FOLLOW_PATH);
    EXPECT_EQ(block[64408], 4) << "the segment of the first path point";
    EXPECT_EQ(block[104584], 1);

    ASSERT_TRUE(restore(block));
    EXPECT_EQ(save(), block);

    EXPECT_EQ(path_points_in_use(), 9 + 11);
    // The new path must go behind the restored ones; a wrong free pointer would let it overwrite
    // them.
    create_n_segment_path(add_robot(0, at(0, 0, 200)), 5);
    play_seconds(1.5);
    // Half a second in the fixture and 1.5 here make two seconds at 28 units each.
    EXPECT_NEAR(units(first.pos.z), 80 - 2 * 28, 3);
    EXPECT_NEAR(units(second.pos.z), 100 - 2 * 28, 3);
}

TEST_F(SavedAi, AShortBlockIsAFailureEitherWay) {
    Block block = save();
    block.pop_back();
    ByteWriter out(block);
    EXPECT_FALSE(ai_save_state(out));
    EXPECT_FALSE(restore(block));
}

TEST_F(SavedAi, ARobotThatWouldIndexOutsideATableIsRefused) {
    ai_local& local = ai_local_of(first);
    const ai_static sound_ai = first.ai;
    const ai_local sound_local = local;
    // Each case sets an index just outside its range, such as object 350 or side 6.
    const std::function<void()> damages[] = {
        [&] { local.awareness = 5; },          [&] { local.awareness = -1; },
        [&] { first.ai.current_state = 7; },   [&] { first.ai.goal_state = -1; },
        [&] { first.ai.danger_object = 350; }, [&] { local.mode = AI_MODE_OPEN_DOOR, first.ai.goal_side = 6; },
    };
    for (const auto& damage : damages) {
        first.ai = sound_ai;
        local = sound_local;
        damage();
        for (const ControlType control : {CONTROL_TYPE_AI, CONTROL_TYPE_MORPH}) {
            first.control_type = control;
            EXPECT_FALSE(restore(save()));
        }
    }
}

TEST_F(SavedAi, APathThatLeavesThePoolOrOverlapsIsDropped) {
    const Block block = save();
    // The first path holds points 0 to 8, so a start at 8 overlaps it by one; 2490 + 11 = 2501
    // runs off the end.
    for (const int16_t start : {8, 2490, -5}) {
        second.ai.path_start = start;
        second.ai.path_length = 11;
        ASSERT_TRUE(restore(block));
        EXPECT_EQ(second.ai.path_start, -1);
        EXPECT_EQ(second.ai.path_length, 0);
        EXPECT_EQ(path_points_in_use(), first.ai.path_length);
    }
}

} // namespace
