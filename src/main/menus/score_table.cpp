/*
 * Keeps the high score table in a file and builds a new entry from the local player's totals.
 * Reading and writing go through the same fields templates, so both follow one layout. scores_read
 * checks and tidies the data before handing it out by value, and changes reach the file only
 * through scores_write.
 */
#include "main/menus/score_table.h"

#include "core/byte_stream.h"
#include "core/safe_file.h"
#include "core/strings.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/menus/message_box.h"

#include <algorithm>

// The order here is the order in the file. If it changes, the signature's version must change too,
// or old files of the same length would be read into the wrong fields.
template <class Stream> void fields(Stream& s, score_entry& e) {
    s(e.name, e.score, e.starting_level, e.ending_level, e.difficulty, e.kill_percent, e.hostage_percent, e.seconds);
}

template <class Stream> void fields(Stream& s, score_table& t) { s(t.saying, t.entries); }

namespace {

constexpr const char* SCORES_FILE = "korvane.hi";

using Signature = std::array<char, 4>;
constexpr Signature SIGNATURE{'K', 'H', 'S', 1}; // the last byte is the version

constexpr const char* DEFAULT_PILOTS[MAX_HIGH_SCORES] = {"KESTREL", "FLINT", "MAGPIE", "COBALT", "WICK",
                                                         "TALLOW",  "SHALE", "PIPIT",  "GRIT",   "CANARY"};
constexpr int DEFAULT_SCORE_STEP = 1000;
constexpr int SECONDS_PER_HOUR = 3600;

score_table default_table() {
    score_table table{};
    copy_text(table.saying, txt(TXT_DEFAULT_SAYING));
    for (int place = 0; place < MAX_HIGH_SCORES; ++place) {
        copy_text(table.entries[place].name, DEFAULT_PILOTS[place]);
        // Runs from 10000 for the first place down to 1000 for the tenth, which keeps the table
        // sorted best first.
        table.entries[place].score = (MAX_HIGH_SCORES - place) * DEFAULT_SCORE_STEP;
    }
    return table;
}

// The fraction is dropped: 7 of 9 gives 700 / 9 = 77. A level set without robots or hostages gives
// 0 instead of a division by zero.
int16_t percent(int part, int whole) { return int16_t(whole > 0 ? part * 100 / whole : 0); }

} // namespace

score_table scores_read() {
    const auto bytes = read_file(SCORES_FILE);
    if (!bytes)
        return default_table();

    ByteReader file(*bytes);
    const auto signature = file.read<Signature>();
    auto table = file.read<score_table>();
    // Bytes left over count as damage just as missing ones do.
    if (!file.ok() || file.remaining() != 0 || signature != SIGNATURE)
        return {};
    // The text comes from the file as raw characters, terminated or not, so it is rewritten before
    // it is used as a string.
    copy_text(table.saying, field_text(table.saying));
    for (score_entry& entry : table.entries) {
        copy_text(entry.name, field_text(entry.name));
        // The score screen picks the difficulty's name by this number, so it must stay within the
        // known levels.
        entry.difficulty = std::clamp<int8_t>(entry.difficulty, 0, NUM_DIFFICULTY_LEVELS - 1);
    }
    return table;
}

void scores_write(const score_table& table) {
    ByteWriter file;
    file(SIGNATURE, table);
    if (!replace_file(SCORES_FILE, file.bytes()))
        nm_messagebox(txt(TXT_WARNING), {txt(TXT_OK)}, "%s\n'%s'", txt(TXT_CANNOT_WRITE), SCORES_FILE);
}

// With the file gone, the next scores_read returns the default table.
void scores_reset() { std::remove(SCORES_FILE); }

score_entry scores_fill_struct() {
    const player& pilot = local_player();
    // Whole hours and the remaining time are joined into seconds: 1 hour and 125 seconds become
    // 3725.
    score_entry entry{.name = "",
                      .score = pilot.score,
                      .starting_level = pilot.start_level,
                      .ending_level = pilot.level,
                      .difficulty = int8_t(Difficulty_level),
                      .kill_percent = percent(pilot.total_robot_kills, pilot.total_robots),
                      .hostage_percent = percent(pilot.total_hostages_rescued, pilot.total_hostages),
                      .seconds = pilot.total_hours * SECONDS_PER_HOUR + f2i(pilot.total_time)};
    copy_text(entry.name, field_text(pilot.name));
    return entry;
}
