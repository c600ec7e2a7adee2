/*
 * Writes replacement files for a level, loads them over the standard test data and checks what
 * changes, what is refused and what is put back. Bitmaps and sounds come from .pg1 and .qtx files
 * and last until other custom data is loaded; robots, joints, models and object bitmaps come from
 * .hx1 files and stay. The builders at the top lay the files out byte by byte, so a change in the
 * order of their calls changes the format. Plain test bitmaps are filled with their own number,
 * which tells whose pixels are showing.
 */
#include "fixtures.h"

#include "main/ai/robot_info.h"
#include "main/data/custom_data.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/polymodel.h"
#include "main/data/texmerge.h"

using namespace datagen;

namespace {

constexpr int ROCK_BITMAP = TEST_ROCK + 1, METAL_BITMAP = TEST_METAL + 1;

// With indices it is a "KPOG" file, and without a "SPIG" file.
Bytes large_header_file(const std::vector<PigBitmap>& bitmaps, const std::vector<int>& indices = {}) {
    Bytes file, contents;
    file.text(indices.empty() ? "SPIG" : "KPOG").u32(indices.empty() ? 2 : 1).u32(std::ssize(bitmaps));
    for (int index : indices)
        file.u16(index);
    for (const PigBitmap& b : bitmaps) {
        // The last byte holds the high bits of both sizes, width in the low half: 260 by 300 is
        // stored as 4, 44 and 1 | 1 << 4 = 17.
        file.text(b.name, 8).u8(0x80).u8(b.width & 255).u8(b.height & 255).u8(b.width >> 8 | b.height >> 8 << 4);
        // Offsets count from the start of the pixel data, so this must be written before the data
        // is appended.
        file.u8(b.flags).u8(9).u32(std::ssize(contents));
        contents.append(b.data);
    }
    return file.append(contents);
}

// The record is 480 bytes long. 0xEE and 0xEEEE fill bytes whose value should not matter, and the
// other values differ so that a shifted field is noticed.
Bytes robot_record(int model, int gun_count = 2) {
    Bytes r;
    r.u32(model).zeros(96 + 8).u16(1).u16(2).u16(3).u16(4).u8(100).u8(0xEE).u8(gun_count).u8(1).u8(2).u8(8).u8(7);
    r.u8(0xEE).u16(-500).u16(0xEEEE).fixed(0).fixed(77).fixed(5).fixed(0.5);
    for (int table = 1; table <= 6; ++table)
        for (int level = 0; level < 5; ++level)
            r.fixed(10 * table + level);
    r.text("\1\1\1\1\3\2\2\2\2\4").u8(2).u8(1).u8(40).u8(41).u8(42).u8(0xEE).u8(1).zeros(15 + 180).u32(0xABCD);
    return r;
}

// The two numbers at the end are the dying model, here none, and the dead one.
Bytes model_entry(int index, const ModelInfo& model) {
    return Bytes().u32(index).append(write_model_record(model, 0)).append(model.code).u32(-1).u32(2);
}

Bytes hxm_header() { return Bytes().text("HMX!").u32(1); }

class CustomData : public testing::Test {
protected:
    CustomData() { load_game_tables(); }

    // Goes through the cache of merged textures, so it also shows whether a merge made from the
    // old pixels was thrown away.
    static uint8_t merged_pixel() { return texmerge_get_cached_bitmap(TEST_ROCK, TEST_GRATE).data[0]; }
};

TEST_F(CustomData, BitmapsAndSoundsLastForTheLevelAndRobotsAndModelsStay) {
    const Bytes long_sound(40000, uint8_t{7});
    write_file("a.pg1",
               write_pig_directory({plain_bitmap("TEX0", Image(64, 64, 50)), plain_bitmap("unknown", Image(2, 2))},
                                   {{"snd5", long_sound}, {"unknown", {1}}}));
    write_file("a.qtx", large_header_file({rle_bitmap("", Image(64, 64, 60))}, {ROCK_BITMAP}));
    Bytes hxm = hxm_header();
    // Each section begins with an index that does not exist: 30, -1, 85 and 210. Its entry is
    // passed over but must be read to its full length, or the valid one behind it would be
    // misread.
    hxm.u32(2).u32(30).zeros(480).u32(4).append(robot_record(40));
    hxm.u32(2).u32(-1).zeros(8).u32(599).u16(3).u16(1).u16(2).u16(3);
    hxm.u32(2).append(model_entry(85, jointed_model())).append(model_entry(40, jointed_model()));
    hxm.u32(2).u32(210).u16(0).u32(7).u16(METAL_BITMAP);
    write_file("a.hx1", hxm);

    EXPECT_EQ(merged_pixel(), 1);
    load_custom_data("a.rkl");
    // Both files replace this bitmap, the .pg1 with 50 and the .qtx with 60; the .qtx wins.
    EXPECT_EQ(merged_pixel(), 60);
    // Custom bitmaps stay in memory when the cache is emptied, since the archive has other pixels
    // for them.
    piggy_bitmap_page_out_all();
    EXPECT_EQ(std::tuple(GameBitmaps[ROCK_BITMAP].flags, GameBitmaps[ROCK_BITMAP].avg_color), std::tuple(BMF_RLE, 0));
    EXPECT_EQ(Bytes(GameSounds[5].data, GameSounds[5].data + GameSounds[5].length), long_sound);
    EXPECT_EQ(merged_pixel(), 60);

    // There are no files for "b", so this only takes back the bitmaps and sounds of "a".
    load_custom_data("b.rkl");
    EXPECT_EQ(GameBitmaps[ROCK_BITMAP].flags, BMF_PAGED_OUT);
    EXPECT_EQ(merged_pixel(), 1);
    EXPECT_EQ(std::tuple(GameSounds[5].length, GameSounds[5].data[0]), std::tuple(256, 160));

    const robot_info& r = Robot_info[4];
    EXPECT_EQ(std::tuple(r.model_num, r.death_sound, r.weapon_type, r.gun_count, r.contains_type),
              std::tuple(40, 4, 0, 2, 7));
    EXPECT_EQ(std::tuple(r.score_value, r.strength, r.firing_wait[1], r.turn_time[0], r.circle_distance[4]),
              std::tuple(-500, 77_fx, 21_fx, 40_fx, 64_fx));
    EXPECT_EQ(std::tuple(r.burst_count[4], r.evade_speed[4], r.cloak_mode, r.contact_sound, r.boss_kind, r.end_word),
              std::tuple(3, 4, 2, 42, 1, 0xABCD));
    EXPECT_EQ(Robot_joints[599].angles, (vms_angvec{1, 2, 3}));
    EXPECT_EQ(Polygon_models[40].data, jointed_model().code);
    EXPECT_EQ(std::tuple(Dead_modelnums[40], ObjBitmaps[7]), std::tuple(2, METAL_BITMAP));
}

TEST_F(CustomData, EveryVariantFindsItsBitmap) {
    const Image large = patterned_image(260, 300, 0), small = patterned_image(300, 3, 1);
    const std::pair<Bytes, const Image&> cases[]{
        {large_header_file({plain_bitmap("tex1", large)}), large},
        {large_header_file({plain_bitmap("", small), plain_bitmap("", small), plain_bitmap("", large)},
                           {-2, 1800, METAL_BITMAP}),
         large},
        {Bytes().u32(2000).zeros(1996).append(write_pig_directory({plain_bitmap("tex1", small)}, {})), small},
    };
    for (const auto& [file, image] : cases) {
        write_file("a.pg1", file);
        EXPECT_TRUE(load_pigpog("a.pg1"));
        EXPECT_EQ(GameBitmaps[METAL_BITMAP].w, image.width);
        EXPECT_EQ(pixels_of(GameBitmaps[METAL_BITMAP]), image.pixels);
        // Without this the next case would start from the pixels of this one.
        custom_remove();
    }
}

TEST_F(CustomData, ADamagedFileLeavesTheOldPixelsAndSamples) {
    // The copy is made before the size is damaged, so too_wide is wrong in its width alone: its
    // rows hold 64 pixels and not 32.
    PigBitmap oversized = rle_bitmap("tex1", Image(64, 64)), too_wide = oversized;
    oversized.data.patch_u32(0, 3 << 20);
    too_wide.width = 32;
    const auto cut = [](Bytes file) { return Bytes(file.begin(), file.end() - 1); };
    for (const Bytes& file :
         {large_header_file({oversized}), large_header_file({too_wide}), Bytes().text("SPIG").u32(2).u32(-1),
          Bytes().text("KPOG").u32(1).u32(1 << 28), Bytes().u32(1800).u32(0), Bytes().u32(0).u32(250),
          Bytes().u32(5000).u32(0), cut(write_pig_directory({plain_bitmap("tex1", Image(9, 9))}, {})),
          cut(write_pig_directory({}, {{"snd5", {1, 2}}}))}) {
        write_file("a.pg1", file);
        EXPECT_FALSE(load_pigpog("a.pg1"));
        EXPECT_EQ(piggy_resident_bitmap(METAL_BITMAP).data[0], METAL_BITMAP);
        EXPECT_EQ(GameSounds[5].length, 256);
    }
    // The file ends before its second number. That is a fatal error, while the damage above only
    // makes the load fail.
    write_file("a.pg1", Bytes().u32(0));
    EXPECT_EQ(fatal_error_of([] { load_pigpog("a.pg1"); }), "Error reading int in gamesave.c");
}

TEST_F(CustomData, ABadRobotOrModelEndsTheFileAndLeavesTheOldOne) {
    // Follows the bad entries to show that reading stops there: ObjBitmaps[7] must stay 0 and not
    // become 5.
    const Bytes last_section = Bytes().u32(1).u32(7).u16(5);
    const auto with_model = [](const ModelInfo& model) {
        // The eight zeros are the counts of an empty robot section and an empty joint section.
        return hxm_header().zeros(8).u32(1).append(model_entry(1, model));
    };
    Bytes cut_short = with_model(jointed_model());
    cut_short.resize(cut_short.size() - 20);
    // The zero offset leads back to the start of the same code, so following it without a check
    // would never end.
    const ModelInfo calls_itself{.code = Bytes().u16(6).zeros(18).u16(0)};

    for (const Bytes& file : {cut_short, with_model(calls_itself).append(last_section),
                              hxm_header().u32(1).u32(1).append(robot_record(0, 9)).zeros(8).append(last_section),
                              hxm_header().u32(1).u32(1).append(robot_record(85)).zeros(8).append(last_section),
                              hxm_header().zeros(12).u32(1).u32(7).u16(1800)}) {
        write_file("a.hx1", file);
        load_hxm("a.hx1");
        EXPECT_EQ(std::tuple(Polygon_models[1].radius, Polygon_models[1].data.size()), std::tuple(4_fx, 2u));
        EXPECT_EQ(std::tuple(Robot_info[1].strength, ObjBitmaps[7]), std::tuple(20_fx, 0));
    }
}

TEST(CustomDataInLowMemory, LeavesNoSubstitutePointingAtFreedPixels) {
    GameData data = test_game_data();
    data.low_memory_bitmaps = {{METAL_BITMAP, ROCK_BITMAP}};
    set_options({"-lowmem"});
    load_game_tables(data);
    write_file("a.pg1", write_pig_directory({plain_bitmap("tex0", Image(64, 64, 50))}, {}));
    load_custom_data("a");
    // Bitmap METAL borrows the pixels of ROCK, so it shows the custom ones too.
    EXPECT_EQ(piggy_resident_bitmap(METAL_BITMAP).data[0], 50);
    // Frees the custom pixels. METAL must let go of them as well and load the standard ones of
    // ROCK again.
    load_custom_data("b");
    EXPECT_EQ(piggy_resident_bitmap(METAL_BITMAP).data[0], ROCK_BITMAP);
}

TEST(CustomDataNames, KeepWithinTheirLimit) {
    EXPECT_EQ(change_ext("a.b.rkl", "hx1"), "a.b.hx1");
    // 59 characters and ".pg1" make 63, the longest result. With 60 it would be 64, so the name
    // comes back with no extension at all.
    EXPECT_EQ(change_ext(std::string(59, 'x'), "pg1").size(), 63u);
    EXPECT_EQ(change_ext(std::string(60, 'x') + ".r", "pg1"), std::string(60, 'x'));
}

} // namespace
