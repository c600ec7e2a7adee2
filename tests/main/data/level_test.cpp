/*
 * Writes small mines to a level file, loads them and checks the world that results in the game's
 * global tables. write_level turns a mine into bytes, patch_header can then damage a field, and
 * load puts the bytes on disk for load_level. It returns 0 for a level that loads and 1 for one
 * that is refused, with the reason in level_refusal, while an unreadable file ends in a fatal
 * error. The LevelFile fixture loads the game tables first, because a level's numbers are checked
 * against them.
 */
#include "fixtures.h"

#include "core/byte_stream.h"
#include "main/data/game_tables.h"
#include "main/data/level.h"
#include "main/data/polymodel.h"
#include "main/weapons/powerup.h"
#include "main/world/object.h"
#include "main/world/stations.h"
#include "main/world/trigger.h"
#include "main/world/wall.h"

using namespace datagen;

namespace {

// Where the game data's header keeps its sections.
constexpr int OBJECTS_ENTRY = 35, WALLS_ENTRY = 47, TRIGGERS_ENTRY = 71, COUNT = 4, SIZE = 8;

// Cubes are 20 units long and the first is centred on the origin, so the centres lie at z = 0, 20
// and 40. The order of the objects matters to the tests: corridor supplies object 0, and the
// reactor, robot, powerup and hostage follow as 1 to 4.
Level furnished_mine() {
    Level level = corridor(3);
    level.name = "Three cubes";
    add_wall(level, {0, FRONT}, door(TEST_DOOR_CLIP, Key::blue), TEST_METAL);
    add_trigger(level, {0, FRONT}, {Trigger::ROBOT_MAKER, {{1, LEFT}}});
    add_robot_maker(level, 1, {2, 5});
    level.reactor_links = {{0, FRONT}};
    level.side({2, TOP}) = {.texture = TEST_LAVA, .overlay = TEST_CUT_OUT, .overlay_turns = 3};
    level.side({2, TOP}).corners[1] = {-1.5, 2.25, 1.5};
    level.segments[2].light = 0.75;
    add_object(level, 2, reactor());
    add_object(level, 1, robot(3, Behavior::hide));
    add_object(level, 1, powerup(POWERUP_VULCAN, 7), {5, 0, 0});
    add_object(level, 0, hostage(9), {0, -5, 0});
    return level;
}

int load(const Bytes& file) {
    write_file("level.rkl", file);
    return load_level("level.rkl");
}

// The int at offset 12 of the file says where the game data starts, and field counts from there.
// An entry begins with its section's offset in the file; adding COUNT or SIZE picks the second or
// third int.
void patch_header(Bytes& file, int field, int value) { file.patch_u32(int_at(file, 12) + field, value); }

std::vector<uint8_t> segment_images() {
    ByteWriter out;
    out(std::span(Segments).first(Num_segments));
    return {out.bytes().begin(), out.bytes().end()};
}

std::vector<int> objects_in(int segnum) {
    std::vector<int> numbers;
    // New objects are linked in at the head of a segment's list, so the walk meets the highest
    // number first. Inserting in front turns 4, 0 into 0, 4.
    for (int objnum = Segments[segnum].objects; objnum != -1; objnum = Objects[objnum].next)
        numbers.insert(numbers.begin(), objnum);
    return numbers;
}

class LevelFile : public testing::Test {
protected:
    LevelFile() {
        load_game_tables();
        init_objects();
    }
};

TEST_F(LevelFile, BothVariantsGiveTheSameWorld) {
    for (LevelVersion version : {LevelVersion{1, 25}, {6, 26}, {1, 26}, {6, 22}}) {
        SCOPED_TRACE(testing::Message() << version.header << '/' << version.game_data);
        ASSERT_EQ(load(write_level(furnished_mine(), version)), 0);

        EXPECT_STREQ(Current_level_name, "Three cubes");
        EXPECT_EQ(Num_vertices, 16);
        EXPECT_EQ(Highest_segment_index, 2);
        EXPECT_EQ(Vertices[13], (vms_vector{10_fx, -10_fx, 50_fx}));
        EXPECT_EQ(Segments[1].children, (std::array<int16_t, 6>{-1, -1, -1, -1, 2, 0}));
        EXPECT_EQ(Segments[2].static_light, 0.75_fx);
        const side& roof = Segments[2].sides[SIDE_TOP];
        EXPECT_EQ(roof.normals[0], (vms_vector{0, -FIX_ONE, 0}));
        EXPECT_EQ(roof.tmap_num, TEST_LAVA);
        // The top two bits hold the overlay's turns: 3 << 14 is 0xC000.
        EXPECT_EQ(roof.tmap_num2, 0xC000 | TEST_CUT_OUT);
        EXPECT_EQ(std::tuple(roof.uvls[1].u, roof.uvls[1].v, roof.uvls[1].l), std::tuple(-1.5_fx, 2.25_fx, 1.5_fx));

        // The one door makes two walls, number 0 on the front of cube 0 and number 1 on the back
        // of cube 1. Only the first carries the trigger.
        ASSERT_EQ(Num_walls, 2);
        EXPECT_EQ(Segments[1].sides[BACK].wall_num, 1);
        EXPECT_EQ(Segments[1].sides[BACK].tmap_num, TEST_DOOR_FRAMES);
        EXPECT_EQ(std::tuple(Walls[0].type, Walls[0].keys, Walls[0].trigger, Walls[1].trigger),
                  std::tuple(WALL_TYPE_DOOR, KEY_BLUE, 0, -1));
        ASSERT_EQ(Num_triggers, 1);
        EXPECT_EQ(Triggers[0].flags & ~TRIGGER_ON, TRIGGER_ROBOT_MAKER);
        EXPECT_EQ(std::tuple(Triggers[0].link_count, Triggers[0].link_segments[0]), std::tuple(1, 1));
        EXPECT_EQ(std::tuple(ControlCenterTriggers.link_count, ControlCenterTriggers.link_sides[0]),
                  std::tuple(1, FRONT));
        // Robots 2 and 5 become bits 2 and 5 of the mask. The second station belongs to cube 2,
        // which has the reactor.
        EXPECT_EQ(std::tuple(Num_fuelcenters, Num_robot_centers, RobotCenters[0].robot_flags),
                  std::tuple(2, 1, 0b100100u));
        EXPECT_EQ(Station[RobotCenters[0].station_num].segment_num, 1);

        EXPECT_EQ(std::tuple(num_objects, Gamesave_num_players, Gamesave_num_org_robots), std::tuple(5, 1, 1));
        EXPECT_EQ(Objects[0].size, 4.5_fx);
        EXPECT_EQ(std::tuple(Objects[1].polyobj.model_num, Objects[1].shields), std::tuple(TEST_REACTOR_MODEL, 200_fx));
        EXPECT_EQ(std::tuple(Objects[2].polyobj.model_num, Objects[2].size, Objects[2].ai.behavior),
                  std::tuple(TEST_ROBOT_MODEL, 4_fx, 130));
        EXPECT_EQ(std::tuple(Objects[3].powerup_count, Objects[3].clip.vclip_num), std::tuple(196, 7));
        EXPECT_EQ(std::tuple(Objects[4].render_type, Objects[4].clip.vclip_num, Objects[4].signature),
                  std::tuple(RENDER_TYPE_HOSTAGE, 9, 4));
        EXPECT_EQ(objects_in(0), (std::vector{0, 4}));
        EXPECT_EQ(objects_in(1), (std::vector{2, 3}));
        EXPECT_EQ(objects_in(2), (std::vector{1}));
    }
}

TEST_F(LevelFile, NothingIsLeftOfTheLevelBefore) {
    const Bytes bare = write_level(corridor(3), {3, 25});
    ASSERT_EQ(load(bare), 0);
    const auto images = segment_images();
    EXPECT_EQ(images.size(), 3u * 520);
    EXPECT_EQ(Segments[0].static_light, 0);

    Level larger = furnished_mine();
    extend(larger, {1, LEFT});
    larger.open_doors = {{}};
    ASSERT_EQ(load(write_level(larger)), 0);
    ASSERT_EQ(load(bare), 0);
    EXPECT_EQ(segment_images(), images);
    EXPECT_EQ(std::tuple(Num_walls, Num_open_doors, Num_triggers, Num_robot_centers, ControlCenterTriggers.link_count),
              std::tuple(0, 0, 0, 0, 0));

    Bytes skipped = write_level(larger);
    // An offset of -1 marks the section as missing, so the trigger that the file still counts is
    // not read.
    patch_header(skipped, TRIGGERS_ENTRY, -1);
    ASSERT_EQ(load(skipped), 0);
    EXPECT_EQ(Num_triggers, 0);
}

TEST_F(LevelFile, NumbersThatTheGameDataLacksAreBroughtIntoRange) {
    Level level = corridor(3);
    // Texture numbers past the end wrap round by the size of the table: NumTextures + 2 becomes 2,
    // and 2 * NumTextures + 1 becomes 1, with the single turn adding 0x4000.
    level.side({0, TOP}) = {.texture = NumTextures + 2, .overlay = 2 * NumTextures + 1, .overlay_turns = 1};
    add_wall(level, {0, FRONT}, door(Num_wall_anims + 1));
    add_wall(level, {1, FRONT}, door(-5));
    // Of the part counts 3, 2 and 0 only 2 is accepted, so one door is left and it moves up to
    // slot 0.
    level.open_doors = {{.part_count = 3}, {.part_count = 2}, {.part_count = 0}};
    const int clutter = add_object(level, 1, {.render = Render::model, .model = 5, .texture_override = -9});
    const int negative = add_object(level, 1, {.render = Render::model, .model = -2});
    const int robot_27 = add_object(level, 1, robot(27));
    const int unknown_powerup = add_object(level, 1, powerup(40, 70));
    const int clipless = add_object(level, 1, powerup(1, -3));
    const int unseen_reactor = add_object(level, 1, {.type = ObjectKind::reactor});
    const int false_shot = add_object(level, 1, {.id = 200, .control = Control::weapon, .render = Render::laser});
    const int false_robot = add_object(level, 1, {.id = 200, .control = Control::ai});
    ASSERT_EQ(load(write_level(level)), 0);

    EXPECT_EQ(Segments[0].sides[TOP].tmap_num, 2);
    EXPECT_EQ(Segments[0].sides[TOP].tmap_num2, 0x4001);
    EXPECT_EQ(std::tuple(Walls[0].clip, Walls[2].clip), std::tuple(1, -1));
    EXPECT_EQ(std::tuple(Num_open_doors, ActiveDoors[0].part_count), std::tuple(1, 2));
    EXPECT_EQ(Objects[clutter].polyobj.model_num, 2) << "an empty saved name matches no model";
    EXPECT_EQ(Objects[clutter].polyobj.tmap_override, -1);
    EXPECT_EQ(Objects[negative].polyobj.model_num, 0);
    EXPECT_EQ(Objects[robot_27].id, 3);
    EXPECT_EQ(std::tuple(Objects[unknown_powerup].id, Objects[unknown_powerup].clip.vclip_num), std::tuple(0, 0));
    EXPECT_EQ(Objects[clipless].clip.vclip_num, -3);
    EXPECT_EQ(Objects[unseen_reactor].polyobj.tmap_override, -1);
    EXPECT_EQ(Objects[false_shot].control_type, CONTROL_TYPE_NONE);
    EXPECT_EQ(Objects[false_shot].render_type, RENDER_TYPE_NONE);
    EXPECT_EQ(Objects[false_robot].control_type, CONTROL_TYPE_NONE);
}

TEST_F(LevelFile, StrayAndTransientObjectsAreMovedOrDropped) {
    Level level = corridor(3);
    // Twenty units along z from the centre of cube 0 is the centre of cube 1, so the position wins
    // over the stored segment number.
    const int next_door = add_object(level, 0, robot(0), {0, 0, 20});
    // Fifty units up is outside the cubes, so here the segment number wins and the object goes to
    // the centre of cube 2, at z = 40.
    const int in_the_rock = add_object(level, 2, robot(0), {0, 50, 0});
    const int nowhere = add_object(level, 0, robot(0));
    level.objects[nowhere].segment = 3;
    const int shot = add_object(level, 0, {.type = ObjectKind::weapon, .control = Control::weapon});
    const int alien = add_object(level, 0, {.type = ObjectKind{99}});
    ASSERT_EQ(load(write_level(level)), 0);

    EXPECT_EQ(Objects[next_door].segnum, 1);
    EXPECT_EQ(Objects[in_the_rock].pos, (vms_vector{0, 0, 40_fx}));
    // Dropped objects keep their slots as OBJECT_TYPE_NONE, which is why the numbers from
    // add_object still serve as indices.
    for (int objnum : {nowhere, shot, alien})
        EXPECT_EQ(Objects[objnum].type, OBJECT_TYPE_NONE);
    EXPECT_EQ(objects_in(0), std::vector{0});
}

TEST_F(LevelFile, LongNamesAndOddRecordSizesAreCutToFit) {
    Level level = furnished_mine();
    level.name = std::string(100, 'n');
    level.model_names.assign(200, "other.pof");
    // Model numbers in a file go by the file's own list of names. Entry 1 matches the game's model
    // 2 without regard to case, so the crate's 1 becomes 2.
    level.model_names[1] = "CRATE.POF";
    Svo_names[2] = {"crate.pof"};
    const int crate = add_object(level, 1, {.render = Render::model, .model = 1});
    Bytes file = write_level(level);
    // Records are now declared longer than they are stored, and the loader steps by the declared
    // size. The count goes down to 1 so that only the first record, which still starts in the
    // right place, is read.
    patch_header(file, WALLS_ENTRY + SIZE, 48);
    patch_header(file, WALLS_ENTRY + COUNT, 1);
    ASSERT_EQ(load(file), 0);
    EXPECT_EQ(std::string(Current_level_name), std::string(35, 'n'));
    EXPECT_EQ(Objects[crate].polyobj.model_num, 2);
    EXPECT_EQ(std::tuple(Walls[0].type, Walls[1].type, Walls[1].clip),
              std::tuple(WALL_TYPE_DOOR, WALL_TYPE_NORMAL, -1));

    patch_header(file, WALLS_ENTRY + SIZE, -4);
    ASSERT_EQ(load(file), 0);
    EXPECT_EQ(Walls[0].type, WALL_TYPE_NORMAL);
}

TEST_F(LevelFile, TheNewerVariantWarnsOfTriggersThatItCannotExpress) {
    Level level = corridor(2);
    add_trigger(level, {0, FRONT}, {Trigger::SHIELD_DRAIN});
    testing::internal::CaptureStdout();
    EXPECT_EQ(load(write_level(level, {6, 26})), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: unknown trigger type 99 (0)\n");
    EXPECT_EQ(Triggers[0].flags, 0);
}

TEST_F(LevelFile, ImpossibleLevelsAreRefusedWithTheReason) {
    // The sizes pass a limit by one. Resizing to 23 cubes adds 20 copies of cube 1 and its robot
    // maker, which makes 21; resizing to 52 adds 49 copies of cube 2, which with the stations of
    // cubes 1 and 2 makes 51.
    const std::pair<const char*, void (*)(Level&)> damages[]{
        {"too many segments (901; at most 900)", [](Level& l) { l.segments.resize(901, l.segments[2]); }},
        {"too many vertices (3601; at most 3600)", [](Level& l) { l.vertices.resize(3601); }},
        {"the mine has no segments", [](Level& l) { l.segments.clear(); }},
        {"the level has no objects", [](Level& l) { l.objects.clear(); }},
        {"too many objects (351; at most 350)", [](Level& l) { l.objects.resize(351); }},
        {"too many walls (176; at most 175)", [](Level& l) { l.walls.resize(176); }},
        {"too many doors (51; at most 50)", [](Level& l) { l.open_doors.resize(51); }},
        {"too many triggers (101; at most 100)", [](Level& l) { l.triggers.resize(101); }},
        {"too many robot makers (21; at most 20)", [](Level& l) { l.makers.resize(21); }},
        {"too many robot makers (21; at most 20)", [](Level& l) { l.segments.resize(23, l.segments[1]); }},
        {"too many stations (51; at most 50)", [](Level& l) { l.segments.resize(52, l.segments[2]); }},
        {"a segment has vertex 16, which is not in the mine", [](Level& l) { l.segments[1].verts[3] = 16; }},
        {"a segment has neighbour 3, which is not in the mine",
         [](Level& l) {
             l.side({2, FRONT}).child = 3;
         }},
        {"a segment has neighbour -3, which is not in the mine",
         [](Level& l) {
             // A negative number alone is no reason to refuse, since -1 stands for no neighbour.
             l.side({2, FRONT}).child = -3;
         }},
        {"a side has wall 175, more than the game holds",
         [](Level& l) {
             l.side({2, FRONT}).wall = 175;
         }},
    };
    for (const auto& [reason, damage] : damages) {
        Level level = furnished_mine();
        damage(level);
        EXPECT_EQ(load(write_level(level)), 1) << reason;
        EXPECT_STREQ(level_refusal(), reason);
    }

    EXPECT_EQ(load(write_level(furnished_mine(), {1, 21})), 1);
    EXPECT_STREQ(level_refusal(), "the game data's version 21 is older than 22");
    Bytes file = write_level(furnished_mine());
    patch_header(file, WALLS_ENTRY + COUNT, -1);
    EXPECT_EQ(load(file), 1);
    EXPECT_STREQ(level_refusal(), "the level has -1 walls");
    // The cut falls one byte before the game data, so the mine data is short and the wall count of
    // -1 is not reached.
    file.resize(int_at(file, 12) - 1);
    EXPECT_EQ(load(file), 1);
    EXPECT_STREQ(level_refusal(), "the mine data is cut short");
    EXPECT_EQ(load(write_level(furnished_mine())), 0);
    EXPECT_STREQ(level_refusal(), "") << "a level that loads leaves no reason behind";
}

TEST_F(LevelFile, UnreadableFilesAreFatal) {
    const auto error_of = [](const Bytes& file) { return fatal_error_of([&] { load(file); }); };
    EXPECT_TRUE(contains(fatal_error_of([] { load_level("none.rkl"); }), "Can't open file <none.rkl>"));
    EXPECT_TRUE(contains(error_of(Bytes().u32(0).u32(1)), "Error reading int in gamesave.c"));
    // After the four ints of the header and a line of text come two ints that have to be 30 and
    // -1. This case fails at the first of them and the next case at the second.
    EXPECT_TRUE(contains(error_of(Bytes().u32(0).u32(2).zeros(8).text("a\n").u32(29)), "rl2 int 1 != 0x1e"));
    EXPECT_TRUE(contains(error_of(Bytes().u32(0).u32(2).zeros(8).text("a\n").u32(30).u32(0)), "rl2 int 2 != -1"));

    Bytes file = write_level(furnished_mine());
    // Thirty bytes hold the first wall whole and only part of the second, so the failure falls on
    // Walls[1].
    file.resize(int_at(file, int_at(file, 12) + WALLS_ENTRY) + 30);
    EXPECT_TRUE(contains(error_of(file), "Error reading Walls[1] in gamesave.c"));
    // Objects are read before walls, so this fault shows even though the file is still cut inside
    // the walls.
    patch_header(file, OBJECTS_ENTRY, 1'000'000);
    EXPECT_TRUE(contains(error_of(file), "Error seeking to object_offset in gamesave.c"));
}

TEST_F(LevelFile, NoSingleDamagedByteCrashesTheLoader) {
    const Bytes sound = write_level(furnished_mine());
    for (size_t at = 0; at < sound.size(); ++at) {
        Bytes file = sound;
        file[at] ^= 0xA5;
        // A refusal, a fatal error or a normal load will do here, so the outcome is dropped; what
        // counts is that the run goes on.
        fatal_error_of([&] { load(file); });
    }
    EXPECT_EQ(load(sound), 0);
}

// Without the tables there is no count to bring numbers into range with, and a remainder by zero
// has to be avoided: texture and robot become 0 and the door's clip -1.
TEST(LevelFileWithoutArchive, LoadsWithEveryNumberAtZero) {
    bm_init();
    init_objects();
    ASSERT_EQ(load(write_level(furnished_mine())), 0);
    EXPECT_EQ(std::tuple(Segments[2].sides[TOP].tmap_num, Walls[0].clip, Objects[2].id), std::tuple(0, -1, 0));
}

} // namespace
