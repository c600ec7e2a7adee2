/*
 * Opens the archive, reads its game tables and directory, and keeps bitmaps and sounds in tables
 * indexed by file number. piggy_init must run first; piggy_read_sounds then fills one block with
 * samples, while the archive stays open so that piggy_bitmap_page_in can fetch pixels on demand.
 * The cache is filled from front to back and only ever emptied as a whole, which moves
 * Piggy_bitmap_cache_next back to 0. A bitmap with offset 0 has its pixels elsewhere and takes no
 * part in paging.
 */
#include "main/data/piggy.h"

#include "core/args.h"
#include "core/error.h"
#include "graphics2d/palette.h"
#include "graphics2d/rle.h"
#include "graphics2d/screen.h"
#include "graphics2d/texture_cache.h"
#include "main/data/archive_headers.h"
#include "main/data/custom_data.h"
#include "main/data/disk_error.h"
#include "main/data/file_reading.h"
#include "main/data/game_tables.h"
#include "main/data/paging.h"
#include "main/data/piggy_names.h"
#include "main/data/texmerge.h"
#include "main/data/text.h"
#include "main/game/game_clock.h"
#include "main/render/game_fonts.h"
#include "sound/mixer.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

std::array<raster_bitmap, MAX_BITMAP_FILES> GameBitmaps;
std::array<int32_t, MAX_BITMAP_FILES> GameBitmapOffset;
std::array<uint8_t, MAX_BITMAP_FILES> GameBitmapFlags;
std::array<uint16_t, MAX_BITMAP_FILES> GameBitmapXlat;
std::array<game_sound, MAX_SOUND_FILES> GameSounds;

int Num_bitmap_files;
int Num_sound_files;
int Num_bitmap_files_new;
int Num_sound_files_new;

// The cache and its fill level: bytes before Piggy_bitmap_cache_next are taken, and the next
// bitmap goes there.
uint8_t* Piggy_bitmap_cache_data;
int Piggy_bitmap_cache_size;
int Piggy_bitmap_cache_next;

bool BigPig;
bool piggy_low_memory;
bool digi_lomem;
int piggy_page_flushed;

namespace {

constexpr int SOUND_BITS = 8, SOUND_FREQUENCY = 11025;
constexpr int SOUND_SLACK = 16;
constexpr int LOADING_TEXT_RISE = 22; // above the bottom of the screen
constexpr int LOADING_TEXT_GRAY = 58; // light enough to read on any part of the title picture

std::string archive_name;
// Stays open after start-up, because bitmaps are read from it during play.
CFileHandle Piggy_fp;
std::unique_ptr<uint8_t[]> BitmapBits;
std::unique_ptr<uint8_t[]> SoundBits;
// Position of each sound in the archive; 0 for one that was registered from elsewhere.
std::array<int32_t, MAX_SOUND_FILES> SoundOffset;
// Lies outside the cache, so these pixels survive when the cache is emptied.
std::array<uint8_t, TEXTURE_PIXELS> bogus_data;

// As the directory gave them. Under "-lowmem" a record of GameBitmaps may have been overwritten with its substitute's.
struct StoredShape {
    int16_t w, h;
    uint8_t avg_color;
};
std::array<StoredShape, MAX_BITMAP_FILES> stored_shapes;

[[noreturn]] void damaged_archive(const char* part) {
    Error("Bad or incomplete %s in <%s>", part, archive_name.c_str());
}

// Overwrites the real flags, which remain in GameBitmapFlags. The data pointer is set to the start
// of the cache and is not null, so only BMF_PAGED_OUT tells that the pixels are absent.
void page_out(raster_bitmap& bitmap) {
    bitmap.flags = BMF_PAGED_OUT;
    bitmap.data = Piggy_bitmap_cache_data;
}

void clear_tables() {
    Num_bitmap_files = Num_sound_files = Num_bitmap_files_new = Num_sound_files_new = 0;
    GameSounds.fill({});
    SoundOffset.fill(0);
    GameBitmaps.fill({.flags = BMF_PAGED_OUT});
    GameBitmapOffset.fill(0);
    GameBitmapFlags.fill(0);
    // Makes each bitmap its own substitute until the archive supplies a table.
    std::iota(GameBitmapXlat.begin(), GameBitmapXlat.end(), 0);
}

// Blue, with a red cross.
void register_bogus_bitmap() {
    raster_bitmap bogus_bitmap;
    gr_init_bitmap(bogus_bitmap, BM_INDEX8, 0, 0, TEXTURE_SIZE, TEXTURE_SIZE, TEXTURE_SIZE, bogus_data.data());
    bogus_data.fill(static_cast<uint8_t>(gr_find_closest_color(0, 0, MAX_COLOR_COMPONENT)));
    const auto red = static_cast<uint8_t>(gr_find_closest_color(MAX_COLOR_COMPONENT, 0, 0));
    for (int i = 0; i < TEXTURE_SIZE; ++i)
        bogus_bitmap.row(i)[i] = bogus_bitmap.row(i)[TEXTURE_SIZE - 1 - i] = red;
    // Has to be the first bitmap registered, because BOGUS_BITMAP is index 0. It is passed as an
    // archive bitmap so that it is neither compressed nor counted as new, yet its offset stays 0
    // and it is never paged out.
    piggy_register_bitmap(bogus_bitmap, "bogus", true);
}

void read_options() {
    BigPig = FindArg("-bigpig");
    // "-nolowmem" wins when both options are given.
    piggy_low_memory = digi_lomem = FindArg("-lowmem") && !FindArg("-nolowmem");
    const char* named = arg_value("-piggy");
    archive_name = named ? named : "korvane.pig";
}

// Reads up to the directory, and leaves the file there.
void read_tables(CFILE& file) {
    int32_t data_start = 0;
    const auto tables =
        read_record<sizeof data_start>(file, data_start) ? read_bytes(file, data_start - cftell(file)) : std::nullopt;
    if (!tables)
        damaged_archive("tables");
    ByteReader in(*tables);
    bm_read_all(in, archive_name.c_str());
    // The substitutes are optional: when too few bytes are left for the whole table, each bitmap
    // keeps itself as substitute.
    if (in.remaining() >= sizeof GameBitmapXlat)
        in(GameBitmapXlat);
}

void show_loading_text() {
    // Does nothing when there is no screen or font yet, so the archive can be read without
    // graphics.
    if (!grd_curscreen || !Gamefonts[GFONT_SMALL])
        return;
    gr_set_current_canvas(nullptr);
    gr_set_curfont(Gamefonts[GFONT_SMALL]);
    gr_set_fontcolor(gr_find_closest_color_current(LOADING_TEXT_GRAY, LOADING_TEXT_GRAY, LOADING_TEXT_GRAY),
                     TRANSPARENT_BACKGROUND);
    gr_printf(TEXT_CENTERED, grd_curscreen->height - LOADING_TEXT_RISE, "%s...", txt(TXT_LOADING_DATA));
    gr_update();
}

// Registers a bitmap as paged out, without reading pixels. `data_area` is the file position from
// which the offsets in the directory are counted.
void register_archive_bitmap(const bitmap_archive_header& header, int32_t data_area) {
    raster_bitmap bitmap;
    gr_init_bitmap(bitmap, BM_INDEX8, 0, 0, header.full_width(), header.height, header.full_width(), nullptr);
    bitmap.avg_color = header.avg_color;
    page_out(bitmap);
    const int index = piggy_register_bitmap(bitmap, header.full_name(), true);
    // piggy_register_bitmap leaves flags and offset alone for archive bitmaps, so they are filled
    // in here.
    GameBitmapFlags[index] = header.bitmap_flags();
    GameBitmapOffset[index] = data_area + header.offset;
    stored_shapes[index] = {bitmap.w, bitmap.h, bitmap.avg_color};
    // An offset of 0 would mark the bitmap as never paged, and its pixels would never be loaded.
    if (GameBitmapOffset[index] <= 0)
        damaged_archive("directory");
}

void register_archive_sound(const sound_archive_header& header, int32_t data_area) {
    const int index = piggy_register_sound({SOUND_BITS, SOUND_FREQUENCY, header.length}, field_text(header.name), true);
    SoundOffset[index] = data_area + header.offset;
}

void read_directory(CFILE& file) {
    std::array<uint32_t, 2> counts{};
    // Bound by reference before the counts are read, so both names see the values that read_record
    // stores; copies would stay 0.
    const auto& [bitmap_count, sound_count] = counts;
    // One bitmap slot already belongs to the bogus bitmap, so at most 1799 can come from the
    // archive, while sounds may fill all 250 places.
    if (!read_record<sizeof counts>(file, counts) || bitmap_count >= MAX_BITMAP_FILES || sound_count > MAX_SOUND_FILES)
        damaged_archive("directory");
    show_loading_text();

    const auto headers = read_bytes(file, bitmap_count * BITMAP_HEADER_SIZE + sound_count * SOUND_HEADER_SIZE);
    if (!headers)
        damaged_archive("directory");
    ByteReader in(*headers);
    // Reading the headers has moved the file to the start of the data area. The loops only take
    // from memory, so cftell gives the same position each time.
    for (uint32_t i = 0; i < bitmap_count; ++i)
        register_archive_bitmap(in.read<bitmap_archive_header>(), cftell(file));
    for (uint32_t i = 0; i < sound_count; ++i)
        register_archive_sound(in.read<sound_archive_header>(), cftell(file));

    // Can only be checked now that the number of bitmaps is known. A substitute that does not
    // exist is replaced by the bitmap itself.
    for (int i = 0; i < MAX_BITMAP_FILES; ++i)
        if (GameBitmapXlat[i] >= Num_bitmap_files)
            GameBitmapXlat[i] = static_cast<uint16_t>(i);
}

void allocate_bitmap_cache() {
    // The nothrow form returns null on failure, which lets the message below appear in place of an
    // exception.
    BitmapBits.reset(new (std::nothrow) uint8_t[PIGGY_CACHE_SIZE]);
    if (!BitmapBits)
        Error("Not enough memory to load KORVANE.PIG bitmaps\n");
    Piggy_bitmap_cache_data = BitmapBits.get();
    Piggy_bitmap_cache_size = PIGGY_CACHE_SIZE;
    Piggy_bitmap_cache_next = 0;
}

// Adds up the lengths of all sounds, including those that "-lowmem" will leave out, so
// piggy_read_sounds cannot run past the block.
void allocate_sounds(const CFILE& file) {
    int32_t total = SOUND_SLACK;
    for (const game_sound& sound : GameSounds) {
        // The last test compares against the room left below INT32_MAX, so the sum itself cannot
        // overflow.
        if (sound.length < 0 || sound.length > cfilelength(file) || sound.length > INT32_MAX - total)
            damaged_archive("sounds");
        total += sound.length;
    }
    SoundBits.reset(new (std::nothrow) uint8_t[total]);
    if (!SoundBits)
        Error("Not enough memory to load KORVANE.PIG sounds\n");
}

// With little memory, only the sounds that some game sound is replaced by are loaded.
bool piggy_is_needed(int sound) {
    // AltSounds holds game sound numbers, which Sounds turns into file numbers. SILENT_SOUND is
    // ruled out first so that it is not used as an index.
    return !digi_lomem || std::ranges::any_of(AltSounds, [=](int substitute) {
        return substitute != SILENT_SOUND && Sounds[substitute] == sound;
    });
}

// An empty read succeeds once the position is found, without calling cfread.
bool read_at(int32_t position, uint8_t* buffer, int size) {
    return seek_within(*Piggy_fp, position) && (size == 0 || cfread(buffer, size, 1, *Piggy_fp) == 1);
}

// An RLE block begins with its size. -1 when that cannot be read or cannot be true.
int stored_size(int index) {
    if (!(GameBitmapFlags[index] & BMF_RLE))
        return stored_shapes[index].w * stored_shapes[index].h;
    int32_t size = 0;
    const bool was_read =
        seek_within(*Piggy_fp, GameBitmapOffset[index]) && read_record<RLE_SIZE_BYTES>(*Piggy_fp, size);
    return was_read && size >= RLE_SIZE_BYTES && size < Piggy_bitmap_cache_size ? size : -1;
}

bool read_into_cache(int index) {
    const int size = stored_size(index);
    if (size < 0)
        return false;
    // Must come before the address is worked out, because emptying the cache moves the fill level.
    // With 2097152 bytes in all and 2097000 taken, a bitmap of 200 does not fit, so everything is
    // paged out and it goes to the start.
    if (Piggy_bitmap_cache_next + size >= Piggy_bitmap_cache_size)
        piggy_bitmap_page_out_all();

    const auto [w, h, avg_color] = stored_shapes[index];
    const std::span pixels(Piggy_bitmap_cache_data + Piggy_bitmap_cache_next, size);
    if (!read_at(GameBitmapOffset[index], pixels.data(), size) ||
        ((GameBitmapFlags[index] & BMF_RLE) && !gr_rle_block_is_valid(pixels, w, h)))
        return false;
    // The record and the fill level change only after the data has been read and checked. After a
    // failure the bitmap is still paged out and its space is free for the next attempt.
    GameBitmaps[index] = {
        .w = w, .h = h, .flags = GameBitmapFlags[index], .rowsize = w, .data = pixels.data(), .avg_color = avg_color};
    Piggy_bitmap_cache_next += size;
    return true;
}

void load_bitmap(int index) {
    const TimeStopped disk_time;
    for (;;) {
        // Cleared before each attempt, so that the test below sees only errors of this read. After
        // a disk error the read is tried again when piggy_critical_error returns; data that is
        // merely wrong would not improve, so that ends in Error.
        korvane_critical_error = false;
        const bool was_read = read_into_cache(index);
        if (korvane_critical_error)
            piggy_critical_error();
        else if (was_read)
            return;
        else
            Error("Bad or incomplete bitmap <%s> in <%s>", piggy_get_bitmap_name(index), archive_name.c_str());
    }
}

} // namespace

void piggy_init() {
    piggy_init_names();
    std::atexit(piggy_close);
    clear_tables();
    register_bogus_bitmap();
    read_options();

    Piggy_fp = cfopen(archive_name);
    // Leaves only the bogus bitmap registered, with no cache and no sound block.
    if (!Piggy_fp)
        return;
    // The order matters: read_tables leaves the file at the directory, and allocate_sounds needs
    // the lengths that the directory gives.
    read_tables(*Piggy_fp);
    allocate_bitmap_cache();
    read_directory(*Piggy_fp);
    allocate_sounds(*Piggy_fp);
    // Exit handlers run in reverse order, so the file is closed before piggy_close frees the
    // tables.
    std::atexit(piggy_close_file);
}

void piggy_read_sounds() {
    uint8_t* next = SoundBits.get();
    for (int i = 0; i < Num_sound_files; ++i) {
        // Sounds that are skipped keep a null data pointer.
        if (SoundOffset[i] <= 0 || !piggy_is_needed(i))
            continue;
        if (!read_at(SoundOffset[i], next, GameSounds[i].length))
            damaged_archive("sounds");
        GameSounds[i].data = next;
        next += GameSounds[i].length;
    }
}

void piggy_close() {
    digi_stop_all_channels(); // the mixer outlives the samples
    custom_close();
    // The records are reset before the memory they point to is freed.
    clear_tables();
    BitmapBits.reset();
    SoundBits.reset();
    Piggy_bitmap_cache_data = nullptr;
    piggy_free_names();
}

void piggy_close_file() { cfclose(Piggy_fp); }

// Copies the record but not the pixels, so the memory behind `bitmap` must last as long as the
// entry. A bitmap from outside the archive may be compressed through the reference, which changes
// the caller's bitmap too.
int piggy_register_bitmap(raster_bitmap& bitmap, std::string_view name, bool in_archive) {
    if (Num_bitmap_files == MAX_BITMAP_FILES)
        Error("Too many bitmaps");
    const int index = Num_bitmap_files++;
    if (!in_archive) {
        if (!BigPig)
            gr_bitmap_rle_compress(bitmap);
        ++Num_bitmap_files_new;
        GameBitmapOffset[index] = 0;
        // Taken after compression, so that the flags match the pixels as they now are.
        GameBitmapFlags[index] = bitmap.flags;
    }
    piggy_name_bitmap(index, name);
    GameBitmaps[index] = bitmap;
    return index;
}

// As with bitmaps, the samples are not copied. For an archive sound the caller sets the offset.
int piggy_register_sound(const game_sound& sound, std::string_view name, bool in_archive) {
    if (Num_sound_files == MAX_SOUND_FILES)
        Error("Too many sounds");
    const int index = Num_sound_files++;
    if (!in_archive) {
        ++Num_sound_files_new;
        SoundOffset[index] = 0;
    }
    piggy_name_sound(index, name);
    GameSounds[index] = sound;
    return index;
}

void piggy_bitmap_page_in(int index) {
    // Keeps the low 16 bits, so -1 becomes 65535 and is turned away by the range check below.
    index = static_cast<uint16_t>(index);
    if (index >= Num_bitmap_files || GameBitmapOffset[index] == 0)
        return;
    const int shown = piggy_low_memory ? GameBitmapXlat[index] : index;
    if (GameBitmaps[shown].flags & BMF_PAGED_OUT)
        load_bitmap(shown);
    // Under "-lowmem" this gives the bitmap the pixels, size and flags of its substitute, and both
    // share one place in the cache. Otherwise the record is assigned to itself.
    GameBitmaps[index] = GameBitmaps[shown];
}

void piggy_bitmap_page_out_all() {
    ++piggy_page_flushed;
    Piggy_bitmap_cache_next = 0;
    // Both caches hold results made from bitmaps, and these must not outlive the pixels whose
    // memory is about to be reused.
    texmerge_flush();
    rle_cache_flush();
    for (int i = 0; i < Num_bitmap_files; ++i)
        if (GameBitmapOffset[i] > 0)
            page_out(GameBitmaps[i]);
}

void piggy_load_level_data() {
    // Starts from an empty cache, so that bitmaps of the previous level take no room from this
    // one.
    piggy_bitmap_page_out_all();
    paging_touch_all();
}
