/*
 * Imports an AI record from bytes counting up from 0 and exports it again, expecting the same
 * bytes.
 */
#include "main/pilot/byte_order.h"

#include "main/ai/ai_state.h"

#include <gtest/gtest.h>
#include <numeric>

TEST(ByteOrder, AnAiRecordIsPackedAndLittleEndian) {
    std::array<uint8_t, AI_LOCAL_FILE_SIZE> stored, again{};
    // Values thus reveal offsets: goal_segment, 0x0706, lies at bytes 6 and 7.
    std::iota(stored.begin(), stored.end(), 0);
    ai_local record{};
    kv_import_ai_local(record, stored);
    EXPECT_EQ(record.goal_segment, 0x0706);
    EXPECT_EQ(record.time_since_processed, 0x2b2a2928);
    EXPECT_EQ(record.delta_angles[9].heading, int16_t(0xa3a2));
    EXPECT_EQ(record.achieved_states[9], int8_t(183));
    kv_export_ai_local(again, record);
    EXPECT_EQ(again, stored);
}
