// Replacement bitmaps and sounds. The robots and models are in custom_robots.cpp.
#include "main/data/custom_data.h"

#include "core/bounds.h"
#include "graphics2d/rle.h"
#include "main/data/archive_headers.h"
#include "main/data/file_reading.h"
#include "main/data/piggy.h"
#include "sound/mixer.h"

#include <map>

namespace {

// The longest name change_ext returns, extension included.
constexpr size_t MAX_PATH_LENGTH = 63;
constexpr int32_t SPIG_SIGNATURE = signature_word("SPIG"), SPIG_VERSION = 2; // bitmaps by name
constexpr int32_t KPOG_SIGNATURE = signature_word("KPOG"), KPOG_VERSION = 1; // bitmaps by index
constexpr int LARGE_HEADER_SIZE = 18;
// Marks an entry whose name matches nothing in the game; load_pigpog passes over it.
constexpr int NO_TARGET = -1;

// The header of those two variants, which has four more bits each of width and height.
struct large_bitmap_header : bitmap_archive_header {
    // The low four bits extend the width, the high four the height.
    uint8_t size_extension;
};

// The stored order differs from the struct's: size_extension comes before flags, so the base's
// fields cannot simply be called first. With it a header takes 18 bytes instead of 17.
template <class Stream> void fields(Stream& s, large_bitmap_header& h) {
    s(h.name, h.dflags, h.width, h.height, h.size_extension, h.flags, h.avg_color, h.offset);
}

struct BitmapEntry {
    // An index into GameBitmaps, or NO_TARGET. From a file that lists by index it is the raw
    // number, checked only in load_pigpog.
    int target;
    // Counted from the start of the file; the directory's own offsets are converted when the list
    // is built.
    int32_t position;
    int width, height;
    uint8_t flags;
};

struct SoundEntry {
    int target;
    int32_t position;
    int32_t length;
};

// The whole directory is turned into this list before any pixels or samples are read, because that
// reading moves the file position from which the offsets are counted.
struct ReplacementList {
    std::vector<BitmapEntry> bitmaps;
    std::vector<SoundEntry> sounds;
};

// What was replaced, with the memory of what replaces it.
struct SavedBitmap {
    // A copy of the game's own record, which custom_remove puts back.
    raster_bitmap record;
    int32_t archive_offset;
    // Owns the pixels that GameBitmaps points to, so it must live until the record is restored.
    std::vector<uint8_t> replacement;
};

struct SavedSound {
    game_sound record;
    std::vector<uint8_t> replacement;
};

std::map<int, SavedBitmap> BitmapOriginal;
std::map<int, SavedSound> SoundOriginal;

int bitmap_target(const bitmap_archive_header& header) {
    const std::string name = header.full_name();
    const int index = piggy_find_bitmap(name.c_str());
    // The search answers BOGUS_BITMAP for an unknown name too, so that answer counts as a match
    // only when the entry really bears that bitmap's name.
    return index != BOGUS_BITMAP || stricmp(name, piggy_get_bitmap_name(BOGUS_BITMAP)) == 0 ? index : NO_TARGET;
}

int sound_target(const sound_archive_header& header) {
    const int index = piggy_find_sound(std::string(field_text(header.name)).c_str());
    return index == NO_SOUND_FILE ? NO_TARGET : index;
}

std::optional<ReplacementList> load_pog(CFILE& file, bool by_index) {
    const int32_t count = read_int(file);
    const int entry_size = LARGE_HEADER_SIZE + (by_index ? sizeof(int16_t) : 0);
    // Dividing the bytes left, instead of multiplying the count, keeps a huge count from
    // overflowing. By index an entry takes 20 bytes, so 1000 bytes left allow at most 50 entries.
    const auto directory =
        count >= 0 && count <= bytes_left(file) / entry_size ? read_bytes(file, count * entry_size) : std::nullopt;
    if (!directory)
        return std::nullopt;

    ByteReader in(*directory);
    // All indices come first, ahead of the headers. Without them the vector is empty and nothing
    // is read here.
    std::vector<int16_t> indices(by_index ? count : 0);
    in(indices);
    ReplacementList list;
    for (int i = 0; i < count; ++i) {
        const auto header = in.read<large_bitmap_header>();
        // The file now stands at the end of the directory, where the offsets count from. A
        // size_extension of 0x21 adds 256 to the width (1 << 8) and 512 to the height (0x20 << 4).
        list.bitmaps.push_back({by_index ? indices[i] : bitmap_target(header), cftell(file) + header.offset,
                                header.width | (header.size_extension & 0x0F) << 8,
                                header.height | (header.size_extension & 0xF0) << 4, header.bitmap_flags()});
    }
    return list;
}

// Like the main archive: the first word is the directory's position, or the directory starts at once.
std::optional<ReplacementList> load_pig1(CFILE& file, int32_t first_word, int32_t second_word) {
    int32_t bitmap_count = first_word, sound_count = second_word;
    if (first_word < 0 || first_word > MAX_BITMAP_FILES) {
        // seek_within alone would accept the very end of the file, where read_int would end the
        // program.
        if (first_word >= cfilelength(file) || !seek_within(file, first_word))
            return std::nullopt;
        bitmap_count = read_int(file);
        sound_count = read_int(file);
    }
    // Checked before the multiplication below, which stays small with both counts in range.
    if (!in_range(bitmap_count, MAX_BITMAP_FILES) || !in_range(sound_count, MAX_SOUND_FILES))
        return std::nullopt;
    const auto directory = read_bytes(file, bitmap_count * BITMAP_HEADER_SIZE + sound_count * SOUND_HEADER_SIZE);
    if (!directory)
        return std::nullopt;

    ByteReader in(*directory);
    ReplacementList list;
    for (int i = 0; i < bitmap_count; ++i) {
        const auto header = in.read<bitmap_archive_header>();
        list.bitmaps.push_back({bitmap_target(header), cftell(file) + header.offset, header.full_width(), header.height,
                                header.bitmap_flags()});
    }
    for (int i = 0; i < sound_count; ++i) {
        const auto header = in.read<sound_archive_header>();
        list.sounds.push_back({sound_target(header), cftell(file) + header.offset, header.length});
    }
    return list;
}

std::optional<ReplacementList> read_list(CFILE& file) {
    const int32_t first_word = read_int(file);
    const int32_t second_word = read_int(file);
    if (first_word == SPIG_SIGNATURE && second_word == SPIG_VERSION)
        return load_pog(file, false);
    if (first_word == KPOG_SIGNATURE && second_word == KPOG_VERSION)
        return load_pog(file, true);
    // This variant has no signature, so both words are already data and are handed on.
    return load_pig1(file, first_word, second_word);
}

std::optional<std::vector<uint8_t>> read_block(CFILE& file, int32_t position, int32_t size) {
    return seek_within(file, position) ? read_bytes(file, size) : std::nullopt;
}

std::optional<std::vector<uint8_t>> read_pixels(CFILE& file, const BitmapEntry& entry) {
    if (!(entry.flags & BMF_RLE))
        return read_block(file, entry.position, entry.width * entry.height);
    if (!seek_within(file, entry.position))
        return std::nullopt;
    // A packed block begins with its own length, and that length counts the word itself. The word
    // is read first, then read_block seeks back so that the block includes it.
    auto block = read_block(file, entry.position, read_int(file));
    return block && gr_rle_block_is_valid(*block, entry.width, entry.height) ? block : std::nullopt;
}

bool replace_bitmap(CFILE& file, const BitmapEntry& entry) {
    // Read before anything is changed, so that a damaged entry leaves the bitmap as it was.
    auto pixels = read_pixels(file, entry);
    if (!pixels)
        return false;
    raster_bitmap& bitmap = GameBitmaps[entry.target];
    // try_emplace keeps the first saved record. When "pg1" and "qtx" replace the same bitmap,
    // custom_remove still returns to the game's own and not to the "pg1" one.
    SavedBitmap& saved =
        BitmapOriginal.try_emplace(entry.target, SavedBitmap{bitmap, GameBitmapOffset[entry.target], {}}).first->second;
    saved.replacement = std::move(*pixels);

    // The pixels no longer come from the archive. The former offset is kept in the saved entry.
    GameBitmapOffset[entry.target] = 0;
    gr_init_bitmap(bitmap, BM_INDEX8, 0, 0, entry.width, entry.height, entry.width, saved.replacement.data());
    bitmap.flags = entry.flags;
    bitmap.avg_color = 0;
    return true;
}

bool replace_sound(CFILE& file, const SoundEntry& entry) {
    auto samples = read_block(file, entry.position, entry.length);
    if (!samples)
        return false;
    game_sound& sound = GameSounds[entry.target];
    const auto [slot, is_first] = SoundOriginal.try_emplace(entry.target, SavedSound{sound, {}});
    // A second replacement frees the samples of the first, which a channel may still be playing.
    // The first one frees nothing.
    if (!is_first)
        digi_stop_all_channels();
    slot->second.replacement = std::move(*samples);
    // Taken after the move, since the map entry now owns the buffer.
    sound.data = slot->second.replacement.data();
    sound.length = entry.length;
    return true;
}

} // namespace

std::string change_ext(std::string_view file_name, std::string_view extension) {
    const std::string stem = removeext(file_name.substr(0, MAX_PATH_LENGTH));
    // The limit counts the dot: with "pg1" a stem of 59 characters still fits (59 + 1 + 3 = 63),
    // while one of 60 is returned without an extension.
    return stem.size() + 1 + extension.size() > MAX_PATH_LENGTH ? stem : stem + '.' + std::string(extension);
}

bool load_pigpog(const char* file_name) {
    const CFileHandle file = cfopen(file_name);
    const auto list = file ? read_list(*file) : std::nullopt;
    if (!list)
        return false;
    // The range check drops NO_TARGET and also bad indices taken straight from the file. The data
    // of a dropped entry is not read.
    for (const BitmapEntry& entry : list->bitmaps)
        if (in_range(entry.target, MAX_BITMAP_FILES) && !replace_bitmap(*file, entry))
            return false;
    for (const SoundEntry& entry : list->sounds)
        if (entry.target != NO_TARGET && !replace_sound(*file, entry))
            return false;
    return true;
}

void custom_remove() {
    for (const auto& [index, saved] : BitmapOriginal) {
        GameBitmaps[index] = saved.record;
        GameBitmapOffset[index] = saved.archive_offset;
        // A bitmap with an archive offset is marked as paged out, instead of relying on its pixels
        // still being at the saved address.
        if (saved.archive_offset != 0) {
            GameBitmaps[index].flags = BMF_PAGED_OUT;
            GameBitmaps[index].data = Piggy_bitmap_cache_data;
        }
    }
    // Frees the replacement pixels, so it has to follow the loop that points the records away from
    // them.
    BitmapOriginal.clear();

    // The channels must stop before their samples are freed below.
    if (!SoundOriginal.empty())
        digi_stop_all_channels();
    for (const auto& [index, saved] : SoundOriginal)
        GameSounds[index] = saved.record;
    SoundOriginal.clear();
}

void custom_close() { custom_remove(); }

void load_custom_data(const char* level_file_name) {
    // Noted first, because custom_remove empties the map.
    const bool had_bitmaps = !BitmapOriginal.empty();
    custom_remove();
    // The later file wins where both replace the same bitmap or sound. The results are ignored, as
    // a level need not have these files.
    load_pigpog(change_ext(level_file_name, "pg1").c_str());
    load_pigpog(change_ext(level_file_name, "qtx").c_str());
    load_hxm(change_ext(level_file_name, "hx1").c_str());

    // Merged and expanded textures, and the records of "-lowmem" substitutes, still show the former pixels.
    if (had_bitmaps || !BitmapOriginal.empty())
        piggy_bitmap_page_out_all();
}
