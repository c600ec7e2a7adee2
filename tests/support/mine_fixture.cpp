/*
 * Generates game data and levels, writes them to the working directory and reads them back through
 * the game's own loaders. Tables have to be loaded before a level; loading a mine supplies the
 * default ones if there are none, so a test with its own tables loads them first.
 */
#include "support/mine_fixture.h"

#include "main/data/game_tables.h"
#include "main/data/level.h"
#include "main/data/piggy.h"
#include "main/data/texmerge.h"
#include "main/world/object.h"

#include <stdexcept>

using namespace datagen;

namespace {

void fill_half(PigBitmap& bitmap, int first_column, uint8_t color) {
    for (int row = 0; row < TEXTURE_SIZE; ++row)
        std::fill_n(&bitmap.data[row * TEXTURE_SIZE + first_column], TEXTURE_SIZE / 2, color);
}

void add_textures(GameData& data) {
    // TEST_DOOR_FRAMES is 5, so it also counts the plain textures before it: ten are made, in
    // colours 1 to 10.
    for (int n = 0; n < TEST_DOOR_FRAMES + TEST_WALL_CLIP_FRAMES; ++n) {
        const Bytes pixels(TEXTURE_PIXELS, static_cast<uint8_t>(n + 1));
        data.textures.push_back(
            {data.add_bitmap({.name = "tex" + std::to_string(n), .average_color = n + 1, .data = pixels})});
    }
    data.textures[TEST_LAVA].is_volatile = true;
    data.textures[TEST_LAVA].damage = 10;

    // A texture's number serves as an index into the bitmaps only because the textures are added
    // before any other bitmap.
    data.bitmaps[TEST_GRATE].flags = PigBitmap::TRANSPARENT;
    fill_half(data.bitmaps[TEST_GRATE], 0, TRANSPARENCY_COLOR);
    data.bitmaps[TEST_CUT_OUT].flags = PigBitmap::TRANSPARENT | PigBitmap::SUPER_TRANSPARENT;
    fill_half(data.bitmaps[TEST_CUT_OUT], 0, SUPER_TRANSPARENCY_COLOR);
    fill_half(data.bitmaps[TEST_CUT_OUT], TEXTURE_SIZE / 2, TRANSPARENCY_COLOR);

    WallClipInfo clip{.flags = WallClipInfo::BASE_TEXTURE};
    // The clips share textures 5 to 9 as their frames.
    for (int frame = 0; frame < TEST_WALL_CLIP_FRAMES; ++frame)
        clip.frames.push_back(TEST_DOOR_FRAMES + frame);
    data.wall_clips.assign(3, clip);
    data.wall_clips[TEST_EXPLODING_CLIP].flags |= WallClipInfo::EXPLODES;
}

} // namespace

GameData test_game_data() {
    GameData data;
    add_textures(data);
    for (int number = 0; number < MAX_SOUNDS; ++number)
        data.add_sound(number, {"snd" + std::to_string(number), Bytes(256, uint8_t{160})});

    // Has to exist before the clips and weapons below, which refer to it by number.
    const int sprite = data.add_bitmap({.name = "sprite", .data = Bytes(TEXTURE_PIXELS, uint8_t{40})});
    data.clips.assign(70, {.frames = {sprite}});
    data.models = {{.radius = 4.5}, {.radius = 4}, {.radius = 6}};
    data.robots.assign(24, {.model = TEST_ROBOT_MODEL, .guns = {{.point = {0, 0, 3}}}});
    data.weapons.assign(30, {.blob_bitmap = sprite});
    data.powerups.resize(29);
    data.ship.model = TEST_SHIP_MODEL;
    data.ship.gun_points = {
        {{2, -1, 1}, {-2, -1, 1}, {3, 0, 0}, {-3, 0, 0}, {2, -2, 0}, {-2, -2, 0}, {0, -1, 3}, {0, -2, -1}}};
    data.reactor = {
        .model = TEST_REACTOR_MODEL,
        .guns = {{{0, 0, 4}, {0, 0, 1}}, {{0, 0, -4}, {0, 0, -1}}, {{4, 0, 0}, {1, 0, 0}}, {{-4, 0, 0}, {-1, 0, 0}}}};
    return data;
}

void load_game_tables(const GameData& data) {
    write_file("korvane.pig", write_pig(data));
    bm_init();
    texmerge_init(MAX_TEXMERGE_ENTRIES);
}

void load_mine(const Level& level) {
    // Tables that a test has loaded itself are kept.
    if (Num_bitmap_files == 0)
        load_game_tables();
    init_objects();
    // The file name is reused, so each mine overwrites the last one.
    write_file("test.rkl", write_level(level));
    if (load_level("test.rkl") != 0)
        throw std::runtime_error("the test's mine was refused");
}
