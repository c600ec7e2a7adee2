/*
 * Reads table records from bytes numbered by position, so that the value found in a field tells
 * where it was read from. A field added, dropped or resized in a reader shifts the later offsets
 * or leaves bytes over.
 */
#include "core/byte_stream.h"
#include "main/ai/robot_info.h"
#include "main/weapons/powerup.h"
#include "main/weapons/vclip.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Reads a record from bytes that hold their own offsets, and checks that it takes all of them.
template <class Record> Record read_numbered(int size) {
    std::vector<uint8_t> bytes(size);
    // The count is cut to a byte and starts again at 0 after 255, hence the subtraction of 256
    // from later offsets: 298 is stored as 42.
    std::iota(bytes.begin(), bytes.end(), 0);
    ByteReader in(bytes);
    const Record record = in.read<Record>();
    EXPECT_TRUE(in.ok() && in.remaining() == 0);
    return record;
}

// Fields are little-endian, so the low byte is the first one stored. The mask also undoes the sign
// of a narrow field: -56 becomes 200.
int offset_of(int field) { return field & 0xFF; }

TEST(Tables, RecordsLieAtTheirStoredOffsets) {
    const auto weapon = read_numbered<weapon_info>(115);
    EXPECT_EQ(offset_of(weapon.is_homing), 19);
    EXPECT_EQ(offset_of(weapon.energy_cost), 23);
    EXPECT_EQ(offset_of(weapon.speed[0]), 65);
    EXPECT_EQ(offset_of(weapon.blast_radius), 109);

    const auto robot = read_numbered<robot_info>(486);
    EXPECT_EQ(offset_of(robot.contains_type), 125);
    EXPECT_EQ(offset_of(robot.max_speed[0]), 246);
    EXPECT_EQ(offset_of(robot.boss_kind), 298 - 256);
    EXPECT_EQ(offset_of(robot.joint_lists[1][0].first_joint), 324 - 256);

    EXPECT_EQ(offset_of(read_numbered<vclip>(82).frames[0]), 18);
    EXPECT_EQ(offset_of(read_numbered<powerup_type_info>(16).powerup_size), 8);
}

} // namespace
