/*
 * Builds archives in memory with the datagen writer, lets the game load them, and compares the
 * game's global tables, bitmaps and sounds with what was put in. Loading reads tables, directory
 * and samples at once, while the pixels of a bitmap are read only when it is paged in, so damage
 * shows up at different moments. Bitmap 0 is the game's own stand-by, which moves the bitmaps of
 * the archive up by one: data.bitmaps[i] is GameBitmaps[i + 1]. The last tests cover the cache of
 * merged textures, which sits on top of the bitmap cache and has to cope when that is emptied.
 */
#include "fixtures.h"

#include "core/byte_stream.h"
#include "datagen/format/archive.h"
#include "main/ai/robot_info.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/polymodel.h"
#include "main/data/texmerge.h"
#include "main/render/render.h"
#include "main/weapons/powerup.h"
#include "main/world/effects.h"
#include "main/world/physics.h"
#include "main/world/reactor.h"
#include "main/world/wall.h"

using namespace datagen;

namespace {

// An empty answer means that the archive loaded. The tables are then filled in this process, and a
// test may go on to inspect them.
std::string error_loading(const Bytes& archive) {
    write_file("korvane.pig", archive);
    return fatal_error_of(bm_init);
}

// Texture i uses bitmap i + 1, whose pixels are made from the seed i. Each bitmap takes 64 * 64 =
// 4096 bytes, which the cache tests count on.
GameData data_with_textures(int count) {
    GameData data;
    for (int i = 0; i < count; ++i)
        data.textures.push_back({data.add_bitmap(plain_bitmap("t" + std::to_string(i), patterned_image(64, 64, i)))});
    return data;
}

TEST(Archive, GivesBackItsBitmapsAndSoundsFromInsideTheHog) {
    const Image images[]{patterned_image(64, 64, 1), patterned_image(40, 30, 2, 8), patterned_image(320, 53, 3),
                         patterned_image(8, 8, 4)};
    GameData data;
    data.bitmaps = {plain_bitmap("longname", images[0]), rle_bitmap("sprite", images[1]),
                    plain_bitmap("wide", images[2]), plain_bitmap("door", images[3]), plain_bitmap("WIDE", images[3])};
    // The extra bits 0x60 must not reach the game: after paging in, the flags are just RLE and
    // transparent.
    data.bitmaps[1].flags |= PigBitmap::TRANSPARENT | 0x60;
    data.bitmaps[3].frame = 3;
    data.bitmaps[3].average_color = 77;
    data.add_sound(17, {"bump", {1, 2, 3}});
    data.add_sound(200, {"cheat", {9, 8, 7, 6}});
    // The padding entry keeps the archive from starting at the front of the hog, so offsets have
    // to be taken from where the entry begins.
    write_file("korvane.hog", Archive().add("first.txt", "padding").add("KORVANE.PIG", write_pig(data)).bytes());
    bm_init();

    // Five bitmaps and the stand-by.
    EXPECT_EQ(Num_bitmap_files, 6);
    EXPECT_EQ(piggy_find_bitmap("DOOR#3"), 4);
    EXPECT_EQ(piggy_find_bitmap("LongName"), 1);
    EXPECT_EQ(piggy_find_bitmap("wide"), 3) << "the first of equal names";
    // A bitmap with a frame number is found only as "door#3"; a name that is not found gives the
    // stand-by.
    EXPECT_EQ(piggy_find_bitmap("door"), BOGUS_BITMAP);
    for (int i = 0; i < 4; ++i) {
        // Must come before piggy_resident_bitmap, which pages the bitmap in and so replaces these
        // flags.
        EXPECT_EQ(GameBitmaps[i + 1].flags, BMF_PAGED_OUT);
        EXPECT_EQ(piggy_resident_bitmap(i + 1).w, images[i].width);
        EXPECT_EQ(pixels_of(GameBitmaps[i + 1]), images[i].pixels);
    }
    EXPECT_EQ(GameBitmaps[2].flags, BMF_RLE | BMF_TRANSPARENT);
    EXPECT_EQ(GameBitmaps[4].avg_color, 77);

    // Sound numbers lead to samples: number 200 has the second sample, index 1. 255 stands for no
    // sample, both for an unknown name and for number 5, which was given none.
    EXPECT_EQ(std::tuple(piggy_find_sound("CHEAT"), piggy_find_sound("none"), Sounds[200], Sounds[5]),
              std::tuple(1, 255, 1, 255));
    EXPECT_EQ(Bytes(GameSounds[1].data, GameSounds[1].data + GameSounds[1].length), (Bytes{9, 8, 7, 6}));

    piggy_bitmap_page_out_all();
    EXPECT_EQ(GameBitmaps[2].flags, BMF_PAGED_OUT);
    EXPECT_TRUE(is_resident(BOGUS_BITMAP));
}

// The writer and the game's field lists were made apart, so a slip in either shifts these fields.
TEST(Archive, EveryTableIsReadAtItsPlace) {
    GameData data = test_game_data();
    // Clip 69 and weapon 29 are the last of their tables, since 70 and 30 are refused as bad
    // numbers. An error in the size of a record adds up on the way to them.
    data.clips[69] = {.frames = {3, 4}, .duration = 0.5, .rod = true, .sound = 31, .light = 2};
    data.effects = {{.clip = {{1}}, .wall_texture = 2, .destroyed_texture = 1, .destroyed_size = 7, .sound = 40}};
    data.wall_clips[2].close_sound = 41;
    data.robots[23] = {.guns = {{.submodel = 1}, {.point = {1, 2, 3}}},
                       .weapon = 6,
                       .score = 750,
                       .max_speed = ramp(10, 50),
                       .evade_speed = ramp(0, 4),
                       .boss_kind = 2,
                       .contact_sound = 42};
    data.robots[23].body_poses[4] = {{1, 0, 0, 0}, {2, 0, 0, 0.25}};
    data.weapons[29] = {.refire_delay = 1.5, .is_homing = true, .speed = ramp(20, 60), .gauge_picture = 5};
    data.powerups[28] = {.clip = 12, .light = 0.5};
    data.gauges = {0, 6};
    data.models[2].dead_model = 1;
    data.ship.max_rotational_thrust = 0.25;
    data.cockpits = {1, 2, 3};
    data.first_ship_color = 9;
    data.destroyed_exit_model = 2;
    Bytes archive = write_pig(data);
    // The first number of the file is the place of the directory. It lies behind tables of fixed
    // size and three models, each with a record of 734 bytes and 2 bytes of code: 68394 + 2208 =
    // 70602.
    EXPECT_EQ(int_at(archive, 0), 68394 + 3 * (734 + 2));
    // Sounds[11] is still expected to be 11 below, so the game must not take its numbers from this
    // copy.
    archive[22408 + 11] = 99; // the first copy of the sound numbers
    EXPECT_EQ(error_loading(archive), "");

    EXPECT_EQ(TmapInfo[TEST_LAVA].damage, 10_fx);
    // The interval is the duration shared among the frames: 0.5 / 2 = 0.25.
    EXPECT_EQ(std::tuple(Vclip[69].frame_interval, Vclip[69].frames[1], Vclip[69].sound, Vclip[69].light),
              std::tuple(0.25_fx, 4, 31, 2_fx));
    EXPECT_EQ(std::tuple(Effects[0].changing_wall_texture, Effects[0].destroyed_size, Effects[0].sound),
              std::tuple(2, 7_fx, 40));
    EXPECT_EQ(std::tuple(Num_wall_anims, WallAnims[2].close_sound, WallAnims[2].flags), std::tuple(3, 41, 5));
    const robot_info& boss = Robot_info[23];
    // A ramp spreads its ends evenly over five levels: 10 to 50 gives 10, 20, 30, 40, 50, so level
    // 3 is 40.
    EXPECT_EQ(std::tuple(boss.gun_points[1].z, boss.weapon_type, boss.score_value, boss.max_speed[3]),
              std::tuple(3_fx, 6, 750, 40_fx));
    EXPECT_EQ(std::tuple(boss.evade_speed[4], boss.boss_kind, boss.contact_sound), std::tuple(4, 2, 42));
    // The joints of the body come after those of the guns, so with two guns they are list 2. A
    // quarter turn is 0x4000, as a full turn is 0x10000.
    EXPECT_EQ(Robot_joints[boss.joint_lists[2][4].first_joint + 1].angles.heading, 0x4000);
    const weapon_info& weapon = Weapon_info[29];
    EXPECT_EQ(std::tuple(weapon.is_homing, weapon.refire_delay, weapon.speed[1], weapon.gauge_picture),
              std::tuple(1, 1.5_fx, 30_fx, 5));
    EXPECT_EQ(std::tuple(Powerup_info[28].powerup_clip, Powerup_info[28].powerup_light), std::tuple(12, 0.5_fx));
    EXPECT_EQ(std::tuple(Gauges[1], Dying_modelnums[2], Dead_modelnums[2], Player_ship->max_rotthrust),
              std::tuple(6, -1, 1, 0.25_fx));
    EXPECT_EQ(std::tuple(cockpit_bitmap[2], Sounds[11], First_multi_bitmap_num), std::tuple(3, 11, 9));
    EXPECT_EQ(std::tuple(N_controlcen_guns, controlcen_gun_dirs[3].x, destroyed_exit_modelnum),
              std::tuple(4, -FIX_ONE, 2));
}

TEST(Archive, WhenMissingLeavesOnlyTheStandByBitmap) {
    bm_init();
    EXPECT_EQ(std::tuple(Num_bitmap_files, NumTextures, GameBitmaps[0].w), std::tuple(1, 0, 64));
    // Asking for a number past the last bitmap must do no harm and load nothing.
    piggy_bitmap_page_in(1);
    EXPECT_FALSE(is_resident(1));
}

TEST(Archive, AnExactFitEmptiesTheCache) {
    load_game_tables(data_with_textures(600));
    for (int bitmap = 1; bitmap <= 600; ++bitmap) {
        piggy_bitmap_page_in(bitmap);
        // 511 bitmaps fit. The 512th would bring the total to exactly 512 * 4096 = 2097152 bytes,
        // and that already empties the cache. The flag then stays set for the rest of the loop.
        ASSERT_EQ(piggy_page_flushed, bitmap >= 512);
    }
    // Bitmaps 512 to 600 came in after the flush: 89 * 4096 = 364544.
    EXPECT_EQ(Piggy_bitmap_cache_next, 364544);
    EXPECT_FALSE(is_resident(511));
    EXPECT_EQ(pixels_of(GameBitmaps[512]), patterned_image(64, 64, 511).pixels);
}

TEST(Archive, LowMemoryLoadsSubstitutes) {
    GameData data;
    data.bitmaps = {plain_bitmap("a", patterned_image(4, 4, 1)), rle_bitmap("b", patterned_image(32, 8, 2, 8)),
                    plain_bitmap("c", patterned_image(6, 6, 3))};
    // The pairs form a chain from 1 to 2 to 3, to show that only one step of it is followed. 1700
    // is no bitmap of this archive.
    data.low_memory_bitmaps = {{1, 2}, {2, 3}, {3, 1700}};
    data.add_sound(10, {"big", {1, 1, 1}});
    data.add_sound(11, {"small", {2}});
    data.low_memory_sounds = {{10, 11}, {12, 252}};
    write_file("other.pig", write_pig(data));
    set_options({"-lowmem", "-piggy", "other.pig"});
    bm_init();

    EXPECT_EQ(pixels_of(piggy_resident_bitmap(2)), patterned_image(6, 6, 3).pixels);
    EXPECT_EQ(piggy_resident_bitmap(3).data, GameBitmaps[2].data) << "an unknown substitute counts as none";
    // Bitmap 2 holds the pixels of 3 at this point. Once all are paged out, bitmap 1 gets the
    // pixels of 2 itself and not those of 3.
    piggy_bitmap_page_out_all();
    EXPECT_EQ(pixels_of(piggy_resident_bitmap(1)), patterned_image(32, 8, 2, 8).pixels);
    // Sound 10 plays the sample of 11 instead, so its own sample is never loaded.
    EXPECT_EQ(GameSounds[0].data, nullptr);
    EXPECT_EQ(GameSounds[1].data[0], 2);
    EXPECT_EQ(AltSounds[12], SILENT_SOUND);
}

TEST(Archive, OddFramesInsideAnAnimationCanBeSpared) {
    GameData data;
    for (const char* name : {"fire", "gauge01"})
        for (int frame = 0; frame < 4; ++frame)
            data.add_bitmap({.name = name, .frame = frame, .width = 0});
    load_game_tables(data);
    EXPECT_EQ(piggy_is_substitutable_bitmap("fire#1").name, "fire#0");
    // Frame 2 is even, frame 3 is the last, the gauge is exempt although its frame 1 is odd and
    // inside, and a name without a frame is no animation.
    for (const char* name : {"fire#2", "fire#3", "gauge01#1", "fire"})
        EXPECT_FALSE(piggy_is_substitutable_bitmap(name).substitutable) << name;
}

TEST(Archive, ABadNumberInATableIsFatal) {
    const std::pair<const char*, void (*)(GameData&)> damages[]{
        {"textures", [](GameData& d) { d.textures[1].bitmap = 1800; }},
        {"textures", [](GameData& d) { d.textures[1].effect = 60; }},
        {"clips",
         [](GameData& d) {
             d.clips[3].frames = {1, 2000};
         }},
        {"effects", [](GameData& d) { d.effects = {{.wall_texture = 800}}; }},
        {"effects", [](GameData& d) { d.effects = {{.critical_clip = -2}}; }},
        {"wall clips", [](GameData& d) { d.wall_clips[0].frames[4] = -1; }},
        {"robots", [](GameData& d) { d.robots[0].model = 85; }},
        {"robots", [](GameData& d) { d.robots[0].weapon = 30; }},
        {"robots", [](GameData& d) { d.robots[0].guns[0].submodel = 10; }},
        {"robots", [](GameData& d) { d.robots[0].body_poses[1] = {{-1}}; }},
        {"weapons", [](GameData& d) { d.weapons[0].look = WeaponLook::model; }},
        {"powerups", [](GameData& d) { d.powerups[0].clip = 70; }},
        {"models", [](GameData& d) { d.models[0].textures = {210}; }},
        {"models", [](GameData& d) { d.models[0].dead_model = 85; }},
        {"cockpit pictures", [](GameData& d) { d.gauges = {1800}; }},
        {"ship", [](GameData& d) { d.first_ship_color = 197; }},
    };
    for (const auto& [table, damage] : damages) {
        // Fresh data each time, so that one number is bad per load and the message can name just
        // its table.
        GameData data = test_game_data();
        damage(data);
        EXPECT_EQ(error_loading(write_pig(data)), "Bad number in the " + std::string(table) + " of <korvane.pig>");
    }

    GameData data = test_game_data();
    data.clips[69].frames = {2000};
    data.robots[0].weapon = -1;
    Bytes archive = write_pig(data);
    // This makes clip 69 a record out of use: its frame 2000 passes, and the clip ends up with no
    // frames.
    archive.patch_u32(22908, 60);
    EXPECT_EQ(error_loading(archive), "") << "a record that is not in use, and a robot without a weapon";
    EXPECT_EQ(Vclip[69].frame_count, 0);
}

TEST(Archive, DamageToItsStructureIsFatal) {
    const GameData data = test_game_data();
    const Bytes sound = write_pig(data);
    const int directory = int_at(sound, 0);
    // The directory starts with two counts of 4 bytes, followed by 17 bytes for each bitmap and
    // then the sounds, whose length stands after a name of 8 bytes.
    const int first_sound = directory + 8 + 17 * int(data.bitmaps.size());
    // INT32_MAX is there for range checks that add to a value before comparing it, as such a sum
    // overflows.
    const std::pair<int, int> patches[]{
        {0, -5},           {0, 30000},           {0, INT32_MAX},        {4, 801},
        {38440, -1},       {61750, 86},          {61758, -2},           {61758, 1 << 30},
        {directory, 1800}, {directory + 4, 251}, {first_sound + 8, -1}, {first_sound + 8, INT32_MAX}};
    for (const auto& [offset, value] : patches) {
        Bytes archive = sound;
        archive.patch_u32(offset, value);
        EXPECT_TRUE(contains(error_loading(archive), "<korvane.pig>")) << value << " at " << offset;
    }
    // The cuts fall inside the first number, in the tables, between the two counts, before the
    // sounds and in the last sample.
    for (int length : {2, 5000, directory + 4, first_sound, int(sound.size()) - 1})
        EXPECT_TRUE(contains(error_loading(Bytes(sound.begin(), sound.begin() + length)), "<korvane.pig>")) << length;
}

TEST(Archive, ABitmapThatCannotBeReadIsFatalWhenItIsPagedIn) {
    GameData data;
    for (int size : {3 << 20, 3, 20}) {
        // The remainder keeps names short: 3 << 20 is 3145728, which gives "size28".
        data.add_bitmap(rle_bitmap("size" + std::to_string(size % 100), patterned_image(32, 32, 0, 8)));
        // The data of an RLE bitmap begins with its own size, and this makes that size false.
        data.bitmaps.back().data.patch_u32(0, size);
    }
    data.add_bitmap(plain_bitmap("cut", patterned_image(8, 8, 0)));
    Bytes archive = write_pig(data);
    // There are no sounds here, so the lost byte is the last pixel of "cut", and loading does not
    // notice.
    archive.pop_back();
    ASSERT_EQ(error_loading(archive), "");
    for (int bitmap = 1; bitmap <= 4; ++bitmap)
        EXPECT_TRUE(
            contains(fatal_error_of([=] { piggy_bitmap_page_in(bitmap); }), "<" + data.bitmaps[bitmap - 1].name + ">"));
}

TEST(MergedTextures, TurnTheOverlayAndCutHoles) {
    GameData data = data_with_textures(1);
    Image overlay(64, 64, TRANSPARENT);
    overlay.at(0, 0) = 252;
    overlay.at(1, 0) = SUPER_TRANSPARENT;
    // Texture 1 gets the overlay without the flag for holes, texture 2 gets the same pixels with
    // it.
    for (int flags : {0, PigBitmap::SUPER_TRANSPARENT}) {
        data.textures.push_back({data.add_bitmap(rle_bitmap("over", overlay))});
        data.bitmaps.back().flags |= flags;
    }
    load_game_tables(data);

    // Places are y * 64 + x after 0 to 3 quarter turns. One turn takes the top left corner to the
    // bottom left, 63 * 64, and the pixel to its right to the one above, 62 * 64.
    constexpr int CORNER[]{0, 63 * 64, 63 * 64 + 63, 63}, NEXT_TO_IT[]{1, 62 * 64, 63 * 64 + 62, 64 + 63};
    for (int texture : {1, 2}) {
        for (int turns = 0; turns < 4; ++turns) {
            auto expected = patterned_image(64, 64, 0).pixels;
            expected[CORNER[turns]] = 252;
            // Only the flagged overlay cuts a hole; otherwise the value is copied like a colour.
            expected[NEXT_TO_IT[turns]] = texture == 2 ? TRANSPARENT : SUPER_TRANSPARENT;
            const raster_bitmap& merged = texmerge_get_cached_bitmap(0, texture | turns << 14);
            EXPECT_EQ(pixels_of(merged), expected) << texture << " turned " << turns;
            EXPECT_EQ(merged.flags, texture == 2 ? BMF_TRANSPARENT : 0);
        }
    }
}

TEST(MergedTextures, ReplaceTheLeastRecentlyUsed) {
    load_game_tables(data_with_textures(5));
    texmerge_init(3);
    // With three places, 1, 2 and 3 miss, 1 hits, 4 misses and replaces 2, and then 1 and 3 hit: 3
    // hits, 4 misses.
    for (int overlay : {1, 2, 3, 1, 4, 1, 3}) {
        // Age is measured in frames, so each use needs a frame of its own.
        ++FrameCount;
        texmerge_get_cached_bitmap(0, overlay);
    }
    EXPECT_EQ(std::tuple(cache_hits, cache_misses), std::tuple(3, 4));
    piggy_bitmap_page_out_all();
    // A merged texture does not outlive the bitmaps it was made from, so this is a fifth miss.
    texmerge_get_cached_bitmap(0, 1);
    EXPECT_EQ(cache_misses, 5);
}

TEST(MergedTextures, SurviveAFlushBetweenTheirTwoPageIns) {
    GameData data = data_with_textures(512);
    // The first row of the overlay is see-through, and there the bottom texture has to show.
    std::fill_n(data.bitmaps[510].data.begin(), 64, TRANSPARENT);
    load_game_tables(data);
    // Leaves room for one more bitmap. Of the two that the merge needs, the second empties the
    // cache and takes the first with it, so the first must be loaded again. Both are there at the
    // end, 2 * 4096 bytes.
    for (int bitmap = 1; bitmap <= 510; ++bitmap)
        piggy_bitmap_page_in(bitmap);

    auto expected = patterned_image(64, 64, 510).pixels;
    std::copy_n(data.bitmaps[511].data.begin(), 64, expected.begin());
    EXPECT_EQ(pixels_of(texmerge_get_cached_bitmap(511, 510)), expected);
    EXPECT_EQ(Piggy_bitmap_cache_next, 2 * 4096);
}

} // namespace
