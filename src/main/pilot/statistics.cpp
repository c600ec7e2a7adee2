/*
 * Keeps two totals in a three-line text file and accepts them back only if the check line repeats
 * them. Saving writes each total in plain digits and then twice more in scrambled form, each time
 * with a different table. Reading decodes those four groups and compares them with the plain
 * numbers; a disagreement turns both totals into 0. The file is named after the current pilot, so
 * the pilot must be chosen first.
 */
#include "main/pilot/statistics.h"

#include "core/format.h"
#include "core/safe_file.h"
#include "core/strings.h"
#include "main/pilot/pilot.h"
#include "main/pilot/settings_text.h"

#include <array>

int multi_kills_stat = 0, multi_deaths_stat = 0;

namespace {

// One for each group of the check line. Files already written depend on them.
constexpr char effcode1[18] = "korvane-deep-core";
constexpr char effcode2[18] = "7Qm;xT2!vRz9#Lb4w";
constexpr char effcode3[18] = "pW5$hN8^cYj3*Ue6g";
constexpr char effcode4[18] = "Z1f+Ks0=qDa7@Mi5t";

// plyr_save_stats writes these two characters inside its own literal, so the two must change
// together.
constexpr std::string_view CHECK_FORM = "01";
constexpr size_t VALUE_BYTES = 4;

struct Totals {
    int kills = 0, deaths = 0;
};

std::string statistics_file() { return pilot_file_name(pilot_name(), ".eff"); }

// A letter for the sign and the length, then two letters for each scrambled byte of the magnitude.
std::string encode_stat(int value, const char* table) {
    const bool negative = value < 0;
    std::string group(1, negative ? 'a' : 'A');
    const char* key = table + negative;
    // Unsigned negation also covers INT_MIN. Low bytes go first and leading zero bytes are left
    // out, so 0 is just "A". With effcode1, 5 is scrambled by 'k' (0x6B) to 0x6E and becomes
    // "BGo".
    for (uint32_t magnitude = negative ? 0u - uint32_t(value) : value; magnitude != 0; magnitude >>= 8) {
        const uint8_t byte = uint8_t(magnitude ^ *key++);
        group += {char('A' + (byte >> 4)), char('a' + (byte & 15))};
        ++group[0];
    }
    return group;
}

std::optional<int> decode_stat(std::string_view group, const char* table) {
    if (group.empty())
        return std::nullopt;
    const bool negative = group[0] >= 'a';
    uint32_t magnitude = 0;
    // The length letter is not used: the letters present decide, and a lone last letter is
    // ignored. Four bytes at most keep the shift below 32.
    for (size_t i = 0; i < VALUE_BYTES && 2 * i + 2 < group.size(); ++i) {
        const int byte = (group[2 * i + 1] - 'A') * 16 + (group[2 * i + 2] - 'a');
        magnitude |= uint32_t(uint8_t(byte ^ table[i + negative])) << (8 * i);
    }
    return int(negative ? 0u - magnitude : magnitude);
}

int labelled_number(std::string line, std::string_view label) {
    return splitword(line, ':') == label ? parse_number(line) : 0;
}

bool check_line_agrees(std::string line, int kills, int deaths) {
    if (splitword(line, ':') != "key" || !line.starts_with(CHECK_FORM))
        return false;
    line.erase(0, CHECK_FORM.size() + 1);
    const auto next_is = [&](int value, const char* table) {
        return decode_stat(splitword(line, ' '), table) == value;
    };
    // Each call takes one group off the line, so the order here must match the order of writing.
    return next_is(kills, effcode1) && next_is(kills, effcode2) && next_is(deaths, effcode3) &&
           next_is(deaths, effcode4);
}

Totals plyr_read_stats_v() {
    enum { KILLS_LINE, DEATHS_LINE, CHECK_LINE, NUM_LINES };
    const auto lines = read_lines(statistics_file());
    if (!lines || lines->size() < NUM_LINES)
        return {};
    const Totals totals{labelled_number((*lines)[KILLS_LINE], "kills"),
                        labelled_number((*lines)[DEATHS_LINE], "deaths")};
    return check_line_agrees((*lines)[CHECK_LINE], totals.kills, totals.deaths) ? totals : Totals{};
}

} // namespace

void plyr_read_stats() {
    const Totals totals = plyr_read_stats_v();
    multi_kills_stat = totals.kills;
    multi_deaths_stat = totals.deaths;
}

void plyr_save_stats() {
    if (!*pilot_name())
        return;
    const int kills = multi_kills_stat, deaths = multi_deaths_stat;
    (void)replace_file(statistics_file(), format_string("kills:%i\ndeaths:%i\n", kills, deaths) + "key:01 " +
                                              encode_stat(kills, effcode1) + ' ' + encode_stat(kills, effcode2) + ' ' +
                                              encode_stat(deaths, effcode3) + ' ' + encode_stat(deaths, effcode4) +
                                              '\n');
}
