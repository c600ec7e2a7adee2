// The game's fixed data, read from the front of "korvane.pig". Tables with a record of their own (clips, effects,
// robots, weapons...) are declared with that record; these are the plain tables of numbers.
#pragma once

#include "core/fix.h"

#include <array>
#include <cstdint>

class ByteReader;

constexpr int MAX_TEXTURES = 800;
constexpr int MAX_SOUNDS = 250;
constexpr int MAX_GAUGE_BITMAPS = 80;
constexpr int MAX_OBJ_BITMAPS = 210;
constexpr int N_COCKPIT_BITMAPS = 4;
constexpr int MAX_OBJTYPE = 100;

extern int NumTextures;
extern std::array<std::uint16_t, MAX_TEXTURES> Textures; // wall texture number to bitmap index

constexpr bool is_valid_texture(int texture) { return texture >= 0 && texture < MAX_TEXTURES; }

constexpr int SILENT_SOUND = 255;
extern std::array<std::uint8_t, MAX_SOUNDS> Sounds;    // game sound number to GameSounds index, or SILENT_SOUND
extern std::array<std::uint8_t, MAX_SOUNDS> AltSounds; // game sound number to its "-lowmem" substitute, likewise

extern std::array<std::uint16_t, MAX_GAUGE_BITMAPS> Gauges; // bitmap indices; 0 for none

extern int Num_cockpits;
extern std::array<std::uint16_t, N_COCKPIT_BITMAPS> cockpit_bitmap; // bitmap index per cockpit mode

// Texture i of a model is the bitmap ObjBitmaps[ObjBitmapPtrs[first_texture_slot + i]].
extern std::array<std::uint16_t, MAX_OBJ_BITMAPS> ObjBitmaps;
extern std::array<std::uint16_t, MAX_OBJ_BITMAPS> ObjBitmapPtrs;

// Ship colour n (from 1) uses the ObjBitmaps slots First_multi_bitmap_num + 2 (n - 1) and the next.
extern int First_multi_bitmap_num;

// The object-type table. Only its reactor row is used: ObjId is the model, ObjStrength the shields.
constexpr int OBJTYPE_ROW_REACTOR = 4;
extern int Num_total_object_types;
extern std::array<std::int8_t, MAX_OBJTYPE> ObjType;
extern std::array<std::int8_t, MAX_OBJTYPE> ObjId;
extern std::array<fix, MAX_OBJTYPE> ObjStrength;

extern int exit_modelnum;
extern int destroyed_exit_modelnum;

// Loads all game data at start-up. Needs the texts, the palette and the fonts.
void bm_init();

// Fills every table, those of the other headers too. Damage is fatal, and blamed on the archive of this name.
void bm_read_all(ByteReader& in, const char* archive_name);
