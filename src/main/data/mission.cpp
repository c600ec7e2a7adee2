/*
 * Lists the missions that can be played and makes one of them current. build_mission_list fills
 * Mission_list with the built-in mission and the mission files it finds, and load_mission takes an
 * index into that list, so the list must be built first. Loading fills the shared level names,
 * secret levels and text file names, from constants for the built-in mission and otherwise line by
 * line from the mission file through apply_line. load_mission_by_name rebuilds the list and then
 * loads the match.
 */
#include "main/data/mission.h"

#include "core/bounds.h"
#include "core/cfile.h"
#include "core/strings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

std::array<mission_entry, MAX_MISSIONS> Mission_list;

int Current_mission_num = BUILT_IN_MISSION;
// After a successful load these two point into Mission_list, so rebuilding the list changes the
// text they show.
const char* Current_mission_filename = "";
const char* Current_mission_longname = "";

int Last_level;
// Zero or negative: -3 means that there are three secret levels.
int Last_secret_level;
char Level_names[MAX_LEVELS_PER_MISSION][MISSION_MEMBER_NAME_SIZE];
char Secret_level_names[MAX_SECRET_LEVELS_PER_MISSION][MISSION_MEMBER_NAME_SIZE];
// For each secret level a number of a normal level, from 1 to Last_level.
std::array<int, MAX_SECRET_LEVELS_PER_MISSION> Secret_level_table;

char Briefing_text_filename[MISSION_MEMBER_NAME_SIZE] = "briefing.tex";
char Ending_text_filename[MISSION_MEMBER_NAME_SIZE] = "endreg.tex";

namespace {

constexpr const char* BUILT_IN_TITLE = "Korvane: Amber Harbor";
constexpr int BUILT_IN_LEVELS = 27;
constexpr std::array BUILT_IN_SECRET_EXITS{10, 21, 24};

constexpr size_t MAX_LINE_LENGTH = 79;
constexpr size_t MAX_FILE_NAME_LENGTH = MISSION_MEMBER_NAME_SIZE - 1;
constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";

using MaybeText = std::optional<std::string>;

// A line without its newline, cut to length. Nothing at the end of the file.
MaybeText mfgets(std::FILE* file) {
    // Only an end of file before the first character gives nothing. A blank line gives an empty
    // string, so callers that loop until nothing comes back do not stop at it.
    int c = std::getc(file);
    if (c == EOF)
        return std::nullopt;
    std::string line;
    // The rest of an overlong line is read and dropped, so that it is not taken for the next line.
    for (; c != EOF && c != '\n'; c = std::getc(file))
        if (line.size() < MAX_LINE_LENGTH)
            line += static_cast<char>(c);
    return line;
}

// Compares only the start of the line, ignoring case, so "num_levels = 5" and "NUM_LEVELS=5" both
// match the key "num_levels".
bool istok(std::string_view line, std::string_view key) { return stricmp(line.substr(0, key.size()), key) == 0; }

// What follows the first "=" and the blanks after it; nothing when that is empty.
MaybeText get_value(const std::string& line, std::string_view blanks = WHITE_SPACE) {
    const size_t equals = line.find('=');
    const size_t start = equals == line.npos ? line.npos : line.find_first_not_of(blanks, equals + 1);
    return start == line.npos ? MaybeText() : line.substr(start);
}

std::string add_term(const std::string& text) { return text.substr(0, text.find_first_of(WHITE_SPACE)); }

// Reads a line, and gives its value if it has this key.
MaybeText get_parm_value(std::string_view key, std::FILE* file) {
    // The line is used up even when the key does not match, so the caller cannot try another key
    // on it.
    const MaybeText line = mfgets(file);
    return line && istok(*line, key) ? get_value(*line) : std::nullopt;
}

// Text that does not start with a number gives 0, and the clamp keeps the cast to int in range.
int number_in(const char* text) { return static_cast<int>(std::clamp(std::strtol(text, nullptr, 10), -9999L, 9999L)); }

bool ml_sort_func(const mission_entry& a, const mission_entry& b) { return std::strcmp(a.name, b.name) < 0; }

std::optional<mission_entry> read_list_entry(const std::string& path) {
    const std::string base_name = path.substr(path.rfind('/') + 1);
    // A name too long for the entry is skipped without opening the file.
    const FileHandle file = base_name.size() <= MAX_FILE_NAME_LENGTH ? open_file(path, "r") : nullptr;
    MaybeText title = file ? get_parm_value("name", file.get()) : std::nullopt;
    if (!title)
        return std::nullopt;
    // Cuts a comment and then the blanks before it: "Foo  ; by hand" becomes "Foo". A title of
    // blanks only becomes empty, since npos + 1 is 0.
    title = title->substr(0, title->find(';'));
    title->erase(title->find_last_not_of(WHITE_SPACE) + 1);

    mission_entry entry{};
    copy_text(entry.file_name, base_name.substr(0, base_name.find('.')));
    copy_text(entry.name, *title);
    // The type is looked for on the second line only; when it is missing there, the mission counts
    // as a normal one.
    entry.anarchy_only = istok(get_parm_value("type", file.get()).value_or(""), "anarchy");
    return entry;
}

void load_built_in_mission() {
    Last_level = BUILT_IN_LEVELS;
    for (int i = 0; i < BUILT_IN_LEVELS; ++i)
        std::snprintf(Level_names[i], MISSION_MEMBER_NAME_SIZE, "level%02d.rkl", i + 1);
    Last_secret_level = -static_cast<int>(BUILT_IN_SECRET_EXITS.size());
    for (int i = 0; i < std::ssize(BUILT_IN_SECRET_EXITS); ++i) {
        std::snprintf(Secret_level_names[i], MISSION_MEMBER_NAME_SIZE, "levels%1d.rkl", i + 1);
        Secret_level_table[i] = BUILT_IN_SECRET_EXITS[i];
    }
    copy_text(Briefing_text_filename, "briefing.tex");
    copy_text(Ending_text_filename, "endreg.tex");
    cfile_use_alternate_hogfile(nullptr);
}

// False, leaving the field alone, for a name that is too long.
bool store_file_name(std::span<char> field, const std::string& text) {
    const std::string name = add_term(text);
    if (name.size() > MAX_FILE_NAME_LENGTH)
        return false;
    copy_text(field, name);
    return true;
}

void read_level_names(std::FILE* file, int count) {
    // Last_level is itself the loop counter, so it equals the number of names stored whenever the
    // loop stops: if the third of five names is too long, it stays at 2.
    for (Last_level = 0; Last_level < std::min(count, MAX_LEVELS_PER_MISSION); ++Last_level) {
        const MaybeText line = mfgets(file);
        if (!line || !store_file_name(Level_names[Last_level], *line))
            return;
    }
}

void read_secret_level_names(std::FILE* file, int count) {
    Last_secret_level = 0;
    for (int i = 0; i < std::min(count, MAX_SECRET_LEVELS_PER_MISSION); ++i) {
        const std::string line = mfgets(file).value_or("");
        const size_t comma = line.find(',');
        if (comma == line.npos || !store_file_name(Secret_level_names[i], line.substr(0, comma)))
            return;
        Secret_level_table[i] = number_in(line.c_str() + comma + 1);
        // Last_level must be known by now, so num_levels has to come before num_secrets in the
        // file; otherwise it is 0 and the first entry is rejected. An entry counts only after this
        // check.
        if (Secret_level_table[i] < 1 || Secret_level_table[i] > Last_level)
            return;
        --Last_secret_level;
    }
}

void apply_line(const std::string& line, std::FILE* file) {
    const MaybeText value = get_value(line);
    if (!value)
        return;
    const int count = number_in(value->c_str());
    if (istok(line, "hog"))
        cfile_use_alternate_hogfile(get_value(line, " ")->c_str());
    else if (istok(line, "briefing"))
        store_file_name(Briefing_text_filename, *value);
    else if (istok(line, "ending"))
        store_file_name(Ending_text_filename, *value);
    else if (istok(line, "num_levels") && count > 0)
        read_level_names(file, count);
    else if (istok(line, "num_secrets") && count > 0)
        read_secret_level_names(file, count);
}

bool load_mission_file(const std::string& base_name) {
    // The archive with the mission's own name is the default; a "hog" line in the file can replace
    // it.
    cfile_use_alternate_hogfile((base_name + ".hog").c_str());
    FileHandle file = open_file(base_name + ".msn", "r");
    if (!file && AltHogdir_initialized)
        file = open_file(AltHogDir + base_name + ".msn", "r");
    if (!file)
        return false;

    // Cleared so that a mission without these lines does not keep the texts or levels of the last
    // one.
    Briefing_text_filename[0] = Ending_text_filename[0] = '\0';
    Last_level = Last_secret_level = 0;
    // apply_line may read further lines from the same file, so level names are taken there and do
    // not come back here as keys.
    while (const MaybeText line = mfgets(file.get()))
        apply_line(*line, file.get());
    return Last_level > 0;
}

} // namespace

int build_mission_list(bool anarchy_mode) {
    Mission_list[BUILT_IN_MISSION] = {};
    copy_text(Mission_list[BUILT_IN_MISSION].name, BUILT_IN_TITLE);

    int count = 1;
    for (const std::string& path : find_files((AltHogdir_initialized ? AltHogDir : "./") + "*.msn")) {
        if (count == MAX_MISSIONS)
            break;
        if (const auto entry = read_list_entry(path); entry && (anarchy_mode || !entry->anarchy_only))
            Mission_list[count++] = *entry;
    }
    // The built-in mission stays in the first slot, outside the sort. Sorting moves the entries,
    // so it has to be done before a mission is loaded by index.
    std::stable_sort(Mission_list.begin() + 1, Mission_list.begin() + count, ml_sort_func);
    load_mission(BUILT_IN_MISSION);
    return count;
}

bool load_mission(int mission_num) {
    // Set first, so that a failed load leaves no mission current.
    Current_mission_num = NO_MISSION;
    if (mission_num == BUILT_IN_MISSION)
        load_built_in_mission();
    else if (!is_index_of(mission_num, Mission_list) || !load_mission_file(Mission_list[mission_num].file_name))
        return false;

    Current_mission_num = mission_num;
    Current_mission_filename = Mission_list[mission_num].file_name;
    Current_mission_longname = Mission_list[mission_num].name;
    return true;
}

bool load_mission_by_name(const char* file_name) {
    // The name may be Current_mission_filename, which points into the list that is about to be rebuilt.
    const std::string wanted = file_name;
    // Anarchy missions are included, so they can be found by name too. When nothing matches, the
    // built-in mission remains loaded by this call.
    const int count = build_mission_list(true);
    for (int i = 0; i < count; ++i)
        if (stricmp(Mission_list[i].file_name, wanted) == 0)
            return load_mission(i);
    return false;
}
