// What the fuzzer can be pointed at. A target is a few related formats; the first byte of an input picks one of them,
// and the rest is its file, or its packets.
#pragma once

#include "datagen/format/bytes.h"

#include <functional>
#include <span>
#include <vector>

using datagen::Bytes;
using Input = std::span<const uint8_t>;

struct Format {
    const char* file; // where the input is put before `use` is called; null for nowhere
    std::vector<Bytes> seeds;
    std::function<void(Input)> use; // finds the game as earlier inputs have left it
};

// The game stops at its own data when that is damaged, as it must; what a player or a peer hands it may be anything,
// and stopping there is a fault.
enum class Source { game_data, outside };

// While one lives, an Error is taken as the game's answer to its own data even in a target of outside input. A mission
// names its levels and texts, and the game stops, with the file's name, on one that is missing or damaged.
struct ReadingGameData {
    ReadingGameData();
    ~ReadingGameData();
    ReadingGameData(const ReadingGameData&) = delete;
    ReadingGameData& operator=(const ReadingGameData&) = delete;
};

// Error ends the real program, so it may leave the game in a state from which no next input can be tried.
enum class AfterError { start_afresh, carry_on };

struct Target {
    const char* name;
    // Runs once, inside a game that is flying in the sample mine, and may take it elsewhere.
    std::vector<Format> (*prepare)();
    Source source;
    AfterError after_error = AfterError::start_afresh; // of the game's data
};

std::vector<Format> media_formats();
std::vector<Format> archive_formats();
std::vector<Format> level_formats();
std::vector<Format> replacement_formats();
std::vector<Format> mission_formats();
std::vector<Format> setting_formats();
std::vector<Format> pilot_formats();
std::vector<Format> save_formats();
std::vector<Format> demo_formats();
std::vector<Format> message_formats();
std::vector<Format> packet_formats();
std::vector<Format> serial_formats();
std::vector<Format> mapper_formats();
