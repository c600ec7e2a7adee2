// Small sound files for the fuzzer to start from, and ways to move files about.
#pragma once

#include "datagen/art/image.h"
#include "datagen/format/game_data.h"
#include "datagen/format/level.h"
#include "target.h"

constexpr const char* SAMPLE_LEVEL_FILE = "level01.rkl";
constexpr int SAMPLE_EXIT_SEGMENT = 9; // the first of the exit tunnel

// A dozen segments with one of everything, for the starter data.
datagen::Level sample_mine();
// Three sub-models, with every kind of instruction and one texture.
datagen::ModelInfo sample_model();
datagen::Image sample_image(int width, int height);

void put(const std::string& path, Input contents);
Bytes contents_of(const std::string& name); // a loose file or a member of the archive
Bytes take(const std::string& path);        // and removes it
inline Bytes text(std::string_view text) { return Bytes().text(text); }

// A seed that takes a game to make is made in a copy of the process.
Bytes made_aside(const std::function<Bytes()>& make);
