/*
 * Keeps the names of bitmaps and sounds and finds an index from a name. Each kind has an array of
 * fixed-size slots, which holds the text, and a hash table, which leads from that text to the
 * slot's index. piggy_init_names has to run before a name is entered or looked up through the
 * tables; piggy_free_names ends the tables but leaves the slots filled.
 */
#include "main/data/piggy_names.h"

#include "core/hashtable.h"
#include "main/data/archive_headers.h"
#include "main/data/piggy.h"

#include <algorithm>
#include <cstdlib>

namespace {

using name_slot = std::array<char, 13>;

std::array<name_slot, MAX_BITMAP_FILES> AllBitmaps;
std::array<name_slot, MAX_SOUND_FILES> AllSounds;
hashtable AllBitmapsNames;
hashtable AllDigiSndNames;

constexpr std::array gauge_bitmap_names{"gauge01", "gauge02", "gauge06", "targ01", "targ02",
                                        "targ03",  "targ04",  "targ05",  "targ06", "gauge18"};

void enter_name(hashtable& table, name_slot& slot, std::string_view name, int index) {
    // The key given to the table is the slot's text, not the caller's view, which need not end in
    // a NUL, so the copy has to come first.
    copy_text(slot, name);
    hashtable_insert(table, slot.data(), index);
}

int find_name(const hashtable& table, std::string name, int otherwise) {
    const int index = hashtable_search(table, name.data());
    return index < 0 ? otherwise : index;
}

} // namespace

void piggy_init_names() {
    hashtable_init(AllBitmapsNames, MAX_BITMAP_FILES);
    hashtable_init(AllDigiSndNames, MAX_SOUND_FILES);
}

void piggy_free_names() {
    hashtable_free(AllBitmapsNames);
    hashtable_free(AllDigiSndNames);
}

void piggy_name_bitmap(int index, std::string_view name) {
    enter_name(AllBitmapsNames, AllBitmaps[index], name, index);
}
void piggy_name_sound(int index, std::string_view name) { enter_name(AllDigiSndNames, AllSounds[index], name, index); }

int piggy_find_bitmap(const char* name) { return find_name(AllBitmapsNames, name, BOGUS_BITMAP); }
int piggy_find_sound(const char* name) { return find_name(AllDigiSndNames, name, NO_SOUND_FILE); }

const char* piggy_get_bitmap_name(int index) { return AllBitmaps[index].data(); }

bool piggy_does_bitmap_exist_slow(const char* name) {
    return std::any_of(AllBitmaps.begin(), AllBitmaps.begin() + Num_bitmap_files,
                       [=](const name_slot& slot) { return stricmp(slot.data(), name) == 0; });
}

bool piggy_is_gauge_bitmap(const char* name) {
    return std::ranges::any_of(gauge_bitmap_names, [=](const char* gauge) { return stricmp(gauge, name) == 0; });
}

bitmap_substitute piggy_is_substitutable_bitmap(const char* name) {
    std::string number = name;
    const std::string base = splitword(number, '#');
    const int frame = std::atoi(number.c_str());
    // An odd frame gives way to the even one before it, provided the even one after it exists:
    // frame 3 becomes frame 2 if there is a frame 4. Text without digits counts as frame 0 and
    // keeps its name.
    if (frame % 2 != 0 && !piggy_is_gauge_bitmap(base.c_str()) &&
        piggy_does_bitmap_exist_slow(bitmap_archive_header::frame_name(base, frame + 1).c_str()))
        return {true, bitmap_archive_header::frame_name(base, frame - 1)};
    return {false, name};
}
