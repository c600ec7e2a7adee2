// The readers of a level file's parts, for load_level and each other.
#pragma once

#include "main/data/polymodel.h"

#include <cstdint>
#include <span>
#include <string>

struct CFILE;
struct object;

// Notes why the file is refused, unless an earlier reason was noted, for level_refusal. Returns false.
bool refuse_level(std::string reason);
bool refuse_level_count(const char* things, int count, int capacity); // "too many THINGS (COUNT; at most CAPACITY)"

// Fills the vertex and segment tables and makes the stations. False for a block that is cut short or names things
// that cannot exist.
[[nodiscard]] bool load_mine_data_compiled_new(std::span<const uint8_t> block, int version);

enum GameDataResult { GAME_DATA_REFUSED = -1, GAME_DATA_CURRENT = 0, GAME_DATA_OLD = 1 };

// Reads the objects, walls, doors, triggers and robot makers from the block at the file's position.
GameDataResult load_game_data(CFILE& file);

void read_object(object& obj, CFILE& file, int version);

// Makes an object agree with the game data, which may have changed since the level was saved.
void verify_object(object& obj);

// The names that the models had when the level was saved, by their numbers then.
constexpr int MAX_SAVED_MODEL_NAMES = 167;
extern std::array<model_name, MAX_SAVED_MODEL_NAMES> Save_svo_names;
extern int N_save_svo_names;

// A number that a table of `count` entries does not have is wrapped into it.
constexpr int wrapped(int number, int count) { return number < count ? number : count > 0 ? number % count : 0; }
