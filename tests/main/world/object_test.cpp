/*
 * Exercises the object table, from slot allocation and the linked list of each segment to culling
 * and attachments, and then the byte images and short positions made from objects. The table tests
 * rebuild the corridor first, which leaves the ship alone in slot 0 of segment 0, so new objects
 * take slots 1, 2, 3 and so on, and the expected numbers depend on that. New arrivals are linked
 * at the head of a segment's list, so lists read newest first. Two helpers turn lists and flags
 * into plain vectors, which lets one comparison check both membership and order. The image and
 * record size tests need no mine.
 */
#include "core/byte_stream.h"
#include "main/game/death.h"
#include "main/render/render.h"
#include "main/weapons/weapon_info.h"
#include "main/world/effects.h"
#include "main/world/object_image.h"
#include "main/world/physics.h"
#include "main/world/shortpos.h"
#include "main/world/stations.h"
#include "main/world/trigger.h"
#include "support/corridor.h"

#include <gtest/gtest.h>

namespace {

using Numbers = std::vector<int>;

// Hands back the slot number or -1 unchecked, so that callers can test refusals. Both numbers
// after the type are 0 whatever the position, which leaves the segment to be found from pos.
int create(int type, const vms_vector& pos = {}, int control_type = CONTROL_TYPE_NONE) {
    return obj_create(type, 0, 0, pos, nullptr, FIX_ONE, control_type, MOVEMENT_TYPE_NONE, RENDER_TYPE_NONE);
}

// Follows the links from the head until -1. A list damaged into a ring would keep this loop from
// ending.
Numbers objects_in(int segnum) {
    Numbers list;
    for (int objnum = Segments[segnum].objects; objnum != -1; objnum = Objects[objnum].next)
        list.push_back(objnum);
    return list;
}

// Highest_object_index is itself a slot that may be in use, hence the <=.
Numbers doomed() {
    Numbers list;
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        if (should_be_dead(Objects[objnum]))
            list.push_back(objnum);
    }
    return list;
}

TEST(ObjectTable, CreationFindsTheSegmentAndRespectsEveryLimit) {
    build_corridor();
    // Segments are 20 deep and segment 0 is centred on the origin, so z 45 falls in segment 2,
    // which runs from 30 to 50. The side walls stand at 10, so x 11 lies in no segment and
    // creation is refused.
    EXPECT_EQ(Objects[create(OBJECT_TYPE_ROBOT, at(0, 0, 45))].segnum, 2);
    EXPECT_EQ(create(OBJECT_TYPE_ROBOT, at(11, 0, 0)), -1);

    Max_debris_objects = 1;
    const int debris = create(OBJECT_TYPE_DEBRIS);
    EXPECT_EQ(create(OBJECT_TYPE_DEBRIS), -1);
    obj_delete(debris);
    // Deletion has to give back both the slot and the place in the debris count; getting the same
    // number again shows both.
    EXPECT_EQ(create(OBJECT_TYPE_DEBRIS), debris);
    Debris_object_count = 0; // as when a saved game has filled the table
    // The reset counts the debris in the table again. One piece is still there, so the limit of 1
    // is reached; with the count left at 0 a second piece would be let in.
    special_reset_objects();
    EXPECT_EQ(create(OBJECT_TYPE_DEBRIS), -1);

    // Slots 0 to 2 hold the ship, the first robot and the debris, so this fills the table to its
    // last slot.
    for (int objnum = 3; objnum < MAX_OBJECTS; ++objnum)
        ASSERT_EQ(create(OBJECT_TYPE_ROBOT), objnum);
    EXPECT_EQ(create(OBJECT_TYPE_ROBOT), -1);
}

TEST(ObjectTable, DeletionKeepsTheListsSoundEvenWhenRepeated) {
    build_corridor();
    for (int i = 0; i < 4; ++i)
        create(OBJECT_TYPE_ROBOT);
    // Deleting the object being viewed from must not leave Viewer on a freed slot; it falls back
    // to the console object.
    Viewer = &Objects[3];
    obj_delete(3);
    obj_delete(2);
    EXPECT_EQ(Viewer, ConsoleObject);
    EXPECT_EQ(objects_in(0), (Numbers{4, 1, 0}));

    // Deleting, freeing or unlinking a slot that is already empty must change nothing, or
    // num_objects and the lists would drift. Slots 3 and 2 are empty by now, so the highest index
    // drops from 4 straight to 1.
    obj_delete(4);
    obj_delete(4);
    obj_free(4);
    obj_unlink(4);
    EXPECT_EQ(Highest_object_index, 1);
    EXPECT_EQ(num_objects, 2);
    EXPECT_EQ(objects_in(0), (Numbers{1, 0}));

    obj_delete(1);
    obj_delete(0);
    // With the table empty the highest index rests at 0 and does not go to -1.
    EXPECT_EQ(Highest_object_index, 0);
    EXPECT_EQ(objects_in(0), Numbers{});
}

TEST(ObjectTable, CanBeRebuiltAndCompacted) {
    build_corridor();
    for (int i = 1; i <= 5; ++i)
        create(OBJECT_TYPE_ROBOT, at(i, 0, 20));
    obj_delete(1);
    obj_delete(3);
    special_reset_objects();
    // Slots 0, 2, 4 and 5 are in use, so num_objects is 4, and entry 4 of the free list is the
    // next slot to hand out: the lowest gap, 1.
    EXPECT_EQ(free_obj_list[num_objects], 1);
    EXPECT_EQ(Highest_object_index, 5);

    compress_objects();
    EXPECT_EQ(Highest_object_index, 3);
    EXPECT_EQ(Objects[1].pos.x, 5_fx);
    // The gap at 1 takes object 5 and the gap at 3 takes object 4. Each moved object is linked at
    // the head again, so the list goes from 5, 4, 2 to 1, 4, 2 and then to 3, 1, 2.
    EXPECT_EQ(objects_in(1), (Numbers{3, 1, 2}));

    Objects[1].pos = at(0, 0, 60);
    Objects[2].pos = at(99, 0, 0);
    // Object 1 is refiled under the segment it now lies in. Object 2 lies outside the mine, so it
    // goes back to the centre of the segment it was filed under.
    fix_object_segs();
    EXPECT_EQ(objects_in(3), Numbers{1});
    EXPECT_EQ(Objects[2].pos, at(0, 0, 20));
}

TEST(ObjectTable, MakesRoomAmongTheFirstCandidatesDebrisFirst) {
    build_corridor();
    add_object(OBJECT_TYPE_WEAPON, WEAPON_LASER_1, {});
    add_object(OBJECT_TYPE_FIREBALL, 0, {}).explosion.delete_object = 5; // a timer: never culled
    add_object(OBJECT_TYPE_DEBRIS, 0, {});
    add_object(OBJECT_TYPE_DEBRIS, 0, {});
    add_object(OBJECT_TYPE_ROBOT, 0, {});

    free_object_slots(6);
    EXPECT_EQ(doomed(), Numbers{});
    // Six slots are in use, so a target of 6 asks for nothing and a target of 3 for three. Two are
    // marked, debris 3 and weapon 1: the count still to go falls with each mark while the place in
    // the list moves on, so debris 4 is not reached.
    free_object_slots(3);
    EXPECT_EQ(doomed(), (Numbers{1, 3}));
}

TEST(ObjectTable, ACrowdedTableIsThinnedBeforeAnythingMoves) {
    build_corridor();
    while (Highest_object_index < 339)
        add_object(OBJECT_TYPE_WEAPON, WEAPON_FLARE, at(0, 0, 40));
    move_objects();
    EXPECT_EQ(num_objects, 335); // the count of those still to go and the place in the list meet half-way
}

TEST(ObjectTable, ClearingKeepsBombsOnRequestAndNeverDeletesAShip) {
    build_corridor();
    const object& bomb = add_object(OBJECT_TYPE_WEAPON, WEAPON_PROXIMITY_BOMB, {});
    add_object(OBJECT_TYPE_WEAPON, WEAPON_FLARE, {});
    add_object(OBJECT_TYPE_ROBOT, 0, {}).flags = OBJECT_FLAG_EXPLODING;
    add_object(OBJECT_TYPE_PLAYER, 1, {}).flags = OBJECT_FLAG_SHOULD_BE_DEAD;
    clear_transient_objects(false);
    obj_delete_all_that_should_be_dead();
    // The flare and the exploding robot are gone. The other player's ship in slot 4 stays although
    // it is flagged as dead.
    EXPECT_EQ(objects_in(0), (Numbers{4, 1, 0}));
    EXPECT_FALSE(Player_is_dead);
    clear_transient_objects(true);
    // No sweep is needed here: clearing deletes the bomb at once.
    EXPECT_EQ(bomb.type, OBJECT_TYPE_NONE);
}

TEST(ObjectTable, AttachmentsEndWithEitherPartyWhateverTheLinksSay) {
    build_corridor();
    object& robot = Objects[create(OBJECT_TYPE_ROBOT)];
    for (int i = 0; i < 3; ++i)
        obj_attach(robot, Objects[create(OBJECT_TYPE_FIREBALL, {}, CONTROL_TYPE_EXPLOSION)]);
    // The robot is 1 and the fireballs are chained 4, 3, 2. Taking out the middle one must join 4
    // to 2, and deleting the robot must leave both free of flags, neither attached nor dying.
    obj_delete(3);
    EXPECT_EQ(robot.attached_obj, 4);
    EXPECT_EQ(Objects[4].explosion.next_attach, 2);
    obj_delete(1);
    EXPECT_EQ(Objects[2].flags | Objects[4].flags, 0);

    ConsoleObject->attached_obj = 2; // which does not name the ship as its parent
    // The chain has to be let go even though its first member does not point back at the ship.
    obj_detach_all(*ConsoleObject);
    EXPECT_EQ(ConsoleObject->attached_obj, -1);
}

TEST(ObjectImage, HoldsTheBlocksInUseAtTheirOffsets) {
    // Each optional block gets its own letter in one field, so the bytes found at the block
    // offsets spell out which blocks were written.
    object full{};
    full.signature = 0x11;
    full.segnum = 0x12;
    full.lifeleft = 0x13;
    full.physics.velocity.x = 'p';
    full.spin_rate.x = 's';
    full.ai.behavior = 'a';
    full.explosion.spawn_time = 'e';
    full.laser.parent_type = 'l';
    full.powerup_count = 'c';
    full.light_intensity = 'i';
    full.polyobj.model_num = 'm';
    full.clip.vclip_num = 'v';

    struct Case {
        uint8_t type, movement, control, render;
        std::string_view blocks;
    };
    using namespace std::string_view_literals;
    // The three letters are the blocks expected at offsets 96, 160 and 190. A zero stands for a
    // block left empty, and that case needs the sv suffix, since a plain string would end at the
    // zero and leave blocks[1] and blocks[2] out of range.
    for (const Case c : {
             Case{OBJECT_TYPE_ROBOT, MOVEMENT_TYPE_PHYSICS, CONTROL_TYPE_MORPH, RENDER_TYPE_MORPH, "pam"},
             {OBJECT_TYPE_ROBOT, MOVEMENT_TYPE_NONE, CONTROL_TYPE_NONE, RENDER_TYPE_POLYGON_MODEL, "pam"},
             {OBJECT_TYPE_GHOST, MOVEMENT_TYPE_NONE, CONTROL_TYPE_REMOTE, RENDER_TYPE_NONE, "p\0m"sv},
             {OBJECT_TYPE_FIREBALL, MOVEMENT_TYPE_NONE, CONTROL_TYPE_EXPLOSION, RENDER_TYPE_FIREBALL, "pev"},
             {OBJECT_TYPE_WEAPON, MOVEMENT_TYPE_PHYSICS, CONTROL_TYPE_WEAPON, RENDER_TYPE_WEAPON_VCLIP, "plv"},
             {OBJECT_TYPE_POWERUP, MOVEMENT_TYPE_SPINNING, CONTROL_TYPE_POWERUP, RENDER_TYPE_POWERUP, "scv"},
             {OBJECT_TYPE_LIGHT, MOVEMENT_TYPE_NONE, CONTROL_TYPE_LIGHT, RENDER_TYPE_NONE, "pim"},
         }) {
        full.type = c.type;
        full.movement_type = c.movement;
        full.control_type = c.control;
        full.render_type = c.render;
        // Signature at 0, type at 4, then control, movement and render at 12 to 14 and the segment
        // at 16. Every test value fits in one byte, and bytes not named stay zero.
        object_image expected{0x11, 0, 0, 0, c.type, 0, 0, 0, 0, 0, 0, 0, c.control, c.movement, c.render, 0, 0x12};
        expected[92] = 0x13;
        expected[96] = c.blocks[0];
        expected[160] = c.blocks[1];
        expected[190] = c.blocks[2];
        EXPECT_EQ(pack_object(full), expected) << c.blocks;
        EXPECT_EQ(pack_object(unpack_object(expected)), expected) << c.blocks;
    }
}

// Counts the bytes that serialisation puts out, which need not equal sizeof.
template <class Record> size_t stored_size() {
    ByteWriter writer;
    writer(Record{});
    return writer.position();
}

TEST(StoredRecords, HaveTheSizesOfTheirImages) {
    const std::pair<size_t, size_t> sizes[]{{stored_size<physics_info>(), 64},
                                            {stored_size<ai_static>(), 30},
                                            {stored_size<polyobj_info>(), 76},
                                            {stored_size<wall>(), 24},
                                            {stored_size<active_door>(), 16},
                                            {stored_size<wall_clip>(), 66},
                                            {stored_size<trigger>(), 54},
                                            {stored_size<station>(), 40},
                                            {stored_size<robot_center>(), 16},
                                            {stored_size<tmap_info>(), 26},
                                            {stored_size<eclip>(), 130},
                                            {stored_size<player_ship>(), 132},
                                            {stored_size<shortpos>(), 23},
                                            {stored_size<shorterpos>(), 17},
                                            {stored_size<control_center_trigger>(), 42}};
    for (const auto& [actual, expected] : sizes)
        EXPECT_EQ(actual, expected);
}

TEST(ShortPos, RoundsDownAndRelinks) {
    build_corridor();
    // One raw unit below 9 makes the x offset round down: 64 steps to the unit, measured from the
    // corner at 10, 10, 30, give -65 and not -64.
    object& sender = add_object(OBJECT_TYPE_ROBOT, 0, at(9, -1, 41) - vms_vector{1, 0, 0});
    sender.orient.right.y = -FIX_ONE;
    sender.orient.forward.x = -FIX_ONE + 1;
    sender.physics.velocity = {-1, 4095, 2048_fx};

    const shortpos packed = create_shortpos(sender);
    // Exactly -FIX_ONE is clamped to -127, but one raw unit less is shifted down to -128. That is
    // why the two nearly equal entries differ.
    EXPECT_EQ(packed.place.orientation, (std::array<int8_t, 9>{127, 0, -128, -127, 127, 0, 0, 0, 127}));
    EXPECT_EQ(packed.place.offset, (std::array<int16_t, 3>{-65, -11 * 64, 11 * 64}));
    // Speeds lose their low 12 bits, rounding down, so -1 stays -1 and 4095 becomes 0. A speed of
    // 2048 gives 32768, one more than int16_t holds, and wraps.
    EXPECT_EQ(packed.velocity, (std::array<int16_t, 3>{-1, 0, INT16_MIN}));

    object& ship = *ConsoleObject;
    shortpos stray = packed;
    stray.place.segnum = 4;
    // The corridor ends with segment 3. A position in an unknown segment is refused before
    // anything is written to the ship.
    EXPECT_FALSE(extract_shortpos(ship, stray));
    EXPECT_EQ(ship.physics.velocity, vmd_zero_vector);

    EXPECT_TRUE(extract_shortpos(ship, packed));
    EXPECT_EQ(ship.pos, at(9 - 1 / 64.0, -1, 41));
    EXPECT_EQ(ship.orient.forward, (vms_vector{-FIX_ONE, 0, 0xFE00}));
    EXPECT_EQ(ship.physics.velocity.x, -4096);
    EXPECT_EQ(objects_in(2), (Numbers{0, 1}));
}

} // namespace
