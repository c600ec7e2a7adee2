/*
 * Saves kill and death counts to a pilot's text file and reads them back, with a key line that
 * ties the numbers to the file. The helpers pass values through the two global counters: saved()
 * sets them and returns the file's text, and read_back() puts a text on disk and returns what was
 * loaded. A text whose key does not match must give zeros.
 */
#include "main/pilot/statistics.h"

#include "main/pilot/pilot.h"
#include "support/front_end.h"

#include <climits>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string saved(int kills, int deaths) {
    set_pilot_name("Ray");
    multi_kills_stat = kills;
    multi_deaths_stat = deaths;
    plyr_save_stats();
    return file_contents("ray.eff");
}

// Relies on an earlier saved() having named the pilot, since it writes to ray.eff directly.
std::pair<int, int> read_back(const std::string& file) {
    put_file("ray.eff", file);
    // With 99 beforehand, a refusal that sets zeros differs from one that leaves the counters
    // alone.
    multi_kills_stat = multi_deaths_stat = 99;
    plyr_read_stats();
    return {multi_kills_stat, multi_deaths_stat};
}

TEST(Statistics, SurviveTheFile) {
    EXPECT_EQ(saved(0, 0), "kills:0\ndeaths:0\nkey:01 A A A A\n");
    for (const auto& values : {std::pair{-3, 70000}, {INT_MIN, INT_MAX}, {0, 256}})
        EXPECT_EQ(read_back(saved(values.first, values.second)), values);
}

TEST(Statistics, CountAsZeroWhenTamperedWith) {
    std::string kills, deaths, key, a, b, c, d;
    std::istringstream(saved(-3, 70000)) >> kills >> deaths >> key >> a >> b >> c >> d;
    const std::string numbers = kills + '\n' + deaths + '\n';
    // In turn: another number under the old key, no key line, the second and fourth parts of the
    // key swapped, a key cut short, an empty key, and one far too long.
    for (const std::string& file :
         {"kills:4\n" + deaths + "\nkey:01 " + a + ' ' + b + ' ' + c + ' ' + d, numbers,
          numbers + "key:01 " + a + ' ' + d + ' ' + c + ' ' + b, numbers + "key:01 " + a + ' ' + b + " DA",
          numbers + "key:01", numbers + "key:01 " + std::string(500, 'z')})
        EXPECT_EQ(read_back(file), std::pair(0, 0)) << file;
}

} // namespace
