// Saved games: ten slots a pilot, each holding either a whole level in progress or the start of the next one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct player;

constexpr int NUM_SAVE_SLOTS = 10;
constexpr int SAVE_DESCRIPTION_SIZE = 20; // with its terminator

extern int32_t state_game_id;

// Ask for a slot, then save or restore. All of these refuse in a multiplayer game.
bool state_save_all(bool between_levels);
bool state_restore_all(bool in_game);

bool state_save_all_sub(const char* file_name, const char* description, bool between_levels);
bool state_restore_all_sub(const char* file_name, bool keep_slot);

// Writes the current pilot's slot from a position kept in an old pilot file.
bool state_save_old_game(int slot, const char* description, const player& record, int difficulty, int primary,
                         int secondary, int next_level);

// The current pilot's file for a slot.
std::string save_slot_file(int slot, bool multi = false);

struct SaveSlot {
    int number;
    std::string file_name;
    std::string description;
};

// The slot choosers; empty when the user backs out.
std::optional<SaveSlot> state_get_save_file(bool multi);
std::optional<SaveSlot> state_get_restore_file(bool multi);
