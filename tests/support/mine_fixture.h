// Small mines and game data, written by the data generator and read back by the game's own loaders:
//
//     datagen::Level level = datagen::corridor(4);
//     add_wall(level, {1, datagen::FRONT}, datagen::door(TEST_DOOR_CLIP, datagen::Key::blue));
//     load_mine(level);
#pragma once

#include "datagen/format/game_data.h"
#include "datagen/mine/builder.h"

// The textures of test_game_data(). Texture n is bitmap n + 1, named "texN", and filled with colour n + 1.
enum TestTexture {
    TEST_ROCK,
    TEST_METAL,
    TEST_LAVA,        // volatile, and does 10 damage a second
    TEST_GRATE,       // see-through: its left half is transparent
    TEST_CUT_OUT,     // an overlay: its left half cuts a hole, its right half is transparent
    TEST_DOOR_FRAMES, // the first of TEST_WALL_CLIP_FRAMES
};

// Each lasts one second and animates the base texture.
enum TestWallClip { TEST_DOOR_CLIP, TEST_BLAST_CLIP, TEST_EXPLODING_CLIP };
constexpr int TEST_WALL_CLIP_FRAMES = 5;

// Models that draw nothing, with the radii 4.5, 4 and 6.
enum TestModel { TEST_SHIP_MODEL, TEST_ROBOT_MODEL, TEST_REACTOR_MODEL };

// Full tables of plain entries, with the defaults of game_data.h: 70 one-second clips of one frame, 24 one-gun robots,
// 30 weapons, 29 powerups, and a short sound for every number. Change what a test needs.
datagen::GameData test_game_data();

// Writes "korvane.pig" into the working directory and loads it. Needs no screen.
void load_game_tables(const datagen::GameData& data = test_game_data());

// Loads the level, after test_game_data() unless tables have been loaded already. Object 0 is ConsoleObject.
void load_mine(const datagen::Level& level);
