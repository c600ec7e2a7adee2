// The archive of bitmaps and sounds, "korvane.pig". Sounds are loaded at start-up; a bitmap is paged into one 2 MB
// cache when it is asked for, and when the cache is full every bitmap is paged out at once.
#pragma once

#include "graphics2d/bitmap.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int MAX_BITMAP_FILES = 1800;
constexpr int MAX_SOUND_FILES = 250;
constexpr int BOGUS_BITMAP = 0; // the stand-by bitmap, shown in place of whatever is missing
constexpr int NO_SOUND_FILE = 255;
constexpr int PIGGY_CACHE_SIZE = 2 * 1024 * 1024;

struct game_sound {
    std::int32_t bits = 0;
    std::int32_t freq = 0;
    std::int32_t length = 0;
    std::uint8_t* data = nullptr; // unsigned 8-bit mono samples; null when not loaded
};

extern std::array<raster_bitmap, MAX_BITMAP_FILES> GameBitmaps;
extern std::array<std::int32_t, MAX_BITMAP_FILES> GameBitmapOffset; // position in the archive; 0: never paged
extern std::array<std::uint8_t, MAX_BITMAP_FILES> GameBitmapFlags;  // the flags a bitmap has once it is paged in
extern std::array<std::uint16_t, MAX_BITMAP_FILES> GameBitmapXlat;  // its substitute under "-lowmem"
extern std::array<game_sound, MAX_SOUND_FILES> GameSounds;

extern int Num_bitmap_files;
extern int Num_sound_files;
extern int Num_bitmap_files_new; // of those, how many did not come from the archive
extern int Num_sound_files_new;

extern std::uint8_t* Piggy_bitmap_cache_data;
extern int Piggy_bitmap_cache_size;
extern int Piggy_bitmap_cache_next;

extern bool BigPig;
extern bool piggy_low_memory;
extern bool digi_lomem;

// Raised whenever the cache is emptied. Whoever needs several bitmaps at once clears it, pages them in, and pages
// them in again if it was raised meanwhile.
extern int piggy_page_flushed;

// Reads the game-data tables and the directory. A missing archive is no error: the tables stay empty.
void piggy_init();
void piggy_read_sounds();
void piggy_close();
void piggy_close_file();

// Does nothing for a bitmap that is resident, never paged or not registered.
void piggy_bitmap_page_in(int index);
void piggy_bitmap_page_out_all();

// Empties the cache and pages in what the current level can be expected to show.
void piggy_load_level_data();

// The bitmap with its pixels in memory, where they stay until another page-in empties the cache.
inline raster_bitmap& piggy_resident_bitmap(int index) {
    if (GameBitmaps[index].flags & BMF_PAGED_OUT)
        piggy_bitmap_page_in(index);
    return GameBitmaps[index];
}

// The flags of a bitmap, whether or not it is resident at the moment.
inline int piggy_bitmap_flags(int index) {
    return (GameBitmaps[index].flags & BMF_PAGED_OUT) ? GameBitmapFlags[index] : GameBitmaps[index].flags;
}

// Both return the new index.
int piggy_register_bitmap(raster_bitmap& bitmap, std::string_view name, bool in_archive);
int piggy_register_sound(const game_sound& sound, std::string_view name, bool in_archive);

// Names match in either case; frame n of an animation is "NAME#n". Unknown: BOGUS_BITMAP and NO_SOUND_FILE.
int piggy_find_bitmap(const char* name);
int piggy_find_sound(const char* name);

const char* piggy_get_bitmap_name(int index);
bool piggy_does_bitmap_exist_slow(const char* name);
bool piggy_is_gauge_bitmap(const char* name);

// An odd frame in the middle of an animation can be spared: `name` is then the frame before it.
struct bitmap_substitute {
    bool substitutable;
    std::string name;
};
bitmap_substitute piggy_is_substitutable_bitmap(const char* name);
