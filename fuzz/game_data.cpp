// The game's data: its archives and tables, levels with their exit scenes, and a level's replacement files.
#include "core/byte_stream.h"
#include "core/cfile.h"
#include "core/scope_exit.h"
#include "datagen/format/archive.h"
#include "datagen/format/picture.h"
#include "datagen/format/texts.h"
#include "datagen/mine/builder.h"
#include "datagen/starter/catalog.h"
#include "main/ai/robot_info.h"
#include "main/data/archive_headers.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/text.h"
#include "main/game/screen.h"
#include "main/menus/message_box.h"
#include "main/render/game_fonts.h"
#include "main/world/effects.h"
#include "play.h"
#include "samples.h"
#include "support/test_screen.h"

using datagen::PigBitmap;
using namespace datagen::starter;

namespace {

// The input goes unused, as it has already been put in a file by the time this runs. The parameter
// lets the function serve as a format's use, and its default lets others call it bare.
void play_first_level(Input = {}) {
    reset_game();
    start_level(1);
    tour_mine();
    wreck_mine();
}

// ---- Archives

void use_hog(Input) {
    // Reading may end in an exception, and the archive must not stay in use after that.
    const ScopeExit forget([] { cfile_use_alternate_hogfile(nullptr); });
    cfile_use_alternate_hogfile("sample.hog");
    for (const char* name : {"one.txt", "two.bin"}) {
        cfload(name);
        if (const CFileHandle file = cfopen(name)) {
            char line[16];
            while (cfgets(line, sizeof line, *file)) {
            }
            cfseek(*file, -2, SEEK_END);
            cfread(line, 1, 2, *file);
        }
    }
}

// Only the tables and the directory are an input; the pixels and samples behind them would drown both.
Format pig_format() {
    const Bytes pig = contents_of("korvane.pig");
    ByteReader in(pig);
    // The first number is the directory's offset, and two counts stand there. With an offset of
    // 1000 the headers start at 1008, and the front ends after the last sound header.
    in.seek(in.read<uint32_t>());
    const auto [bitmaps, sounds] = in.read<std::array<uint32_t, 2>>();
    const auto front_end = pig.begin() + in.position() + bitmaps * BITMAP_HEADER_SIZE + sounds * SOUND_HEADER_SIZE;
    // Without this, put() would write through the link. pig already holds the contents.
    std::remove("korvane.pig"); // a link to the real one

    // The name is null so that feed() writes no file, since the fixed rest has to be joined on
    // first. It is captured by value because pig is gone when this runs.
    return {nullptr, {Bytes(pig.begin(), front_end)}, [rest = Bytes(front_end, pig.end())](Input front) {
                put("korvane.pig", Bytes().append(front).append(rest));
                piggy_close();
                bm_init();
                init_special_effects();
                play_first_level();
            }};
}

void use_texts(Input) {
    load_text();
    play_first_level();
    // The texts are input too, so this one goes through %s: as the format itself, a percent sign
    // in it would be taken for a conversion.
    nm_messagebox(txt(TXT_ERROR), {txt(TXT_YES), txt(TXT_NO)}, "%s", txt(TXT_LEAVE_GAME));
}

// ---- Levels

datagen::Level boss_hall() {
    datagen::Level level = datagen::hall(2, 1, 2, 50);
    datagen::Object boss = datagen::robot(ROBOT_OVERSEER);
    boss.model = ROBOT_OVERSEER;
    add_object(level, 3, boss);
    add_object(level, 2,
               {.movement = datagen::Movement::spinning, .render = datagen::Render::model, .spin_rate = {1, 0, 0}});
    add_object(level, 1, {.type = datagen::ObjectKind::light, .control = datagen::Control::light});
    const int door = add_wall(level, {0, datagen::FRONT}, datagen::door(DOOR_PLAIN));
    // add_wall returns the front wall's number, and the back wall comes right after it: if the
    // front is 4, the back is 5.
    level.open_doors = {{.front_walls = {door}, .back_walls = {door + 1}}};
    level.model_names = {"robot.svo"};
    return level;
}

void use_level(Input) {
    play_first_level();
    look_at_map();
    fly_out_of_mine();
}

void use_exit_scene(Input) {
    reset_game();
    start_level(1);
    fly_out_of_mine();
}

// ---- Replacements

std::vector<PigBitmap> replacement_bitmaps() {
    const datagen::Image image = sample_image(64, 64);
    std::vector<PigBitmap> bitmaps;
    // Indices and names come from the loaded tables, so these must be in place before the formats
    // are prepared.
    for (const int index :
         {Textures[TEX_GRANITE], Textures[TEX_LAMP_WHITE], ObjBitmaps[0], cockpit_bitmap[0], Gauges[1]})
        bitmaps.push_back({.name = std::string(piggy_get_bitmap_name(index)).substr(0, ARCHIVE_NAME_SIZE),
                           .flags = PigBitmap::RLE | PigBitmap::TRANSPARENT,
                           .data = *write_rle(image)});
    // Names the first bitmap a second time, now with 64 plain bytes for 8 by 8 pixels in place of
    // run-length data.
    bitmaps.push_back({.name = bitmaps[0].name, .width = 8, .height = 8, .data = Bytes(64, uint8_t{9})});
    return bitmaps;
}

// These name the bitmaps that they replace by number.
Bytes numbered_bitmaps() {
    const std::vector<PigBitmap> bitmaps = replacement_bitmaps();
    Bytes file = text("KPOG").u32(1).u32(std::ssize(bitmaps)), contents;
    // Six indices for six bitmaps: here the plain one at the end replaces Gauges[2] and not the
    // first bitmap again. The list must stay as long as the count in the header.
    for (const int index :
         {Textures[TEX_GRANITE], Textures[TEX_LAMP_WHITE], ObjBitmaps[0], cockpit_bitmap[0], Gauges[1], Gauges[2]})
        file.u16(index);
    for (const PigBitmap& bitmap : bitmaps) {
        file.text(bitmap.name, ARCHIVE_NAME_SIZE).u8(0).u8(bitmap.width).u8(bitmap.height).u8(0).u8(bitmap.flags).u8(9);
        // Offsets count from the start of the contents, so each is taken before its data is
        // appended: the first is 0, the second the length of the first bitmap's data.
        file.u32(std::ssize(contents));
        contents.append(bitmap.data);
    }
    return file.append(contents);
}

Bytes robot_record(int model) {
    Bytes record = Bytes().u32(model);
    for (int gun = 0; gun < MAX_ROBOT_GUNS; ++gun)
        record.fixed(1).fixed(0).fixed(2);
    record.u8(1).u8(2).zeros(6).u16(CLIP_SPARKS).u16(11).u16(CLIP_FIREBALL).u16(11);
    record.u8(5).u8(0).u8(2).u8(POWERUP_SHIELDS).u8(2).u8(16).u8(7).u8(0).u16(100).u16(0);
    record.fixed(0).fixed(30).fixed(4).fixed(0.03);
    for (const double value : {0.1, 0.3, 1.0, 0.5, 40.0, 20.0})
        for (int difficulty = 0; difficulty < 5; ++difficulty)
            record.fixed(value);
    record.append(Bytes(10, uint8_t{2})).u8(0).u8(0).u8(40).u8(41).u8(42).u8(0).u8(0).zeros(15);
    // The comparison is written as a number: the first 15 pairs are 1 and 0, the rest 0 and 0.
    for (int list = 0; list < (MAX_ROBOT_GUNS + 1) * NUM_ANIM_STATES; ++list)
        record.u16(list < 15).u16(0);
    return record.u32(0xABCD);
}

Bytes replacement_robots() {
    const datagen::ModelInfo model = sample_model();
    Bytes file = text("HMX!").u32(1);
    file.u32(1).u32(ROBOT_WELDER).append(robot_record(ROBOT_WELDER));
    file.u32(1).u32(0).u16(1).u16(100).u16(200).u16(300);
    // Must match the number of models in the loop below, or the sections after it would be read
    // from the wrong place.
    file.u32(2);
    for (const int replaced : {int{ROBOT_WELDER}, int{ROBOT_SURVEYOR}})
        file.u32(replaced).append(write_model_record(model, 0)).append(model.code).u32(-1).u32(-1);
    return file.u32(1).u32(0).u16(Textures[TEX_ICE]);
}

} // namespace

std::vector<Format> archive_formats() {
    const Bytes hog = datagen::Archive().add("one.txt", "a line\r\nand another").add("two.bin", Bytes{1, 2, 3}).bytes();
    // The place in this list is the format's number, which write_seeds() puts before each seed and
    // feed() takes from the first byte. A changed order therefore changes what kept inputs mean.
    return {{"sample.hog", {hog}, use_hog}, {"korvane.tex", {contents_of("korvane.tex")}, use_texts}, pig_format()};
}

std::vector<Format> level_formats() {
    return {{SAMPLE_LEVEL_FILE,
             {write_level(sample_mine()), write_level(sample_mine(), {.header = 5, .game_data = 31}),
              write_level(boss_hall()), write_level(boss_hall(), {.game_data = 22})},
             use_level},
            {"level01.end", {contents_of("level01.end")}, use_exit_scene},
            {"heights.bbm", {write_iff(sample_image(8, 8), test_palette())}, use_exit_scene}};
}

std::vector<Format> replacement_formats() {
    // The files carry the name of level 1, so playing that level is the whole use of each.
    return {{"level01.pg1", {write_pig_directory(replacement_bitmaps(), {{"laser", {1, 2, 3}}})}, play_first_level},
            {"level01.qtx", {numbered_bitmaps()}, play_first_level},
            {"level01.hx1", {replacement_robots()}, play_first_level}};
}
