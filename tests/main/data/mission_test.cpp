/*
 * Writes mission descriptions and archives to the working directory and checks how they are listed
 * and loaded. build_mission_list fills Mission_list, with the built-in mission at index 0, and
 * loading a mission by name or index sets the globals for its level names, last level and secret
 * levels.
 */
#include "fixtures.h"

#include "core/cfile.h"
#include "datagen/format/archive.h"
#include "main/data/level.h"
#include "main/data/mission.h"
#include "main/world/object.h"
#include "main/world/segment.h"

#include <filesystem>

using namespace datagen;

namespace {

void write_text(const std::string& path, const std::string& text) { write_file(path, Bytes().text(text)); }

// The count is what build_mission_list returned and includes the built-in mission, so the titles
// start at 1.
std::vector<std::string> titles(int count) {
    std::vector<std::string> list;
    for (int i = 1; i < count; ++i)
        list.push_back(Mission_list[i].name);
    return list;
}

TEST(Missions, TheBuiltInOneIsAlwaysThere) {
    EXPECT_EQ(build_mission_list(false), 1);
    EXPECT_STREQ(Current_mission_longname, "Korvane: Amber Harbor");
    EXPECT_EQ(std::tuple(Last_level, Last_secret_level, Secret_level_table[2]), std::tuple(27, -3, 24));
    EXPECT_STREQ(level_file_name(7), "level07.rkl");
    EXPECT_STREQ(level_file_name(-3), "levels3.rkl");
    EXPECT_TRUE(load_mission_by_name(""));
}

TEST(Missions, AreFoundInTheMissionDirectoryWithTheirArchives) {
    std::filesystem::create_directory("extra");
    write_text("extra/arena.msn", "name = Arena\ntype = anarchy only\nnum_levels = 1\npit.rkl\n");
    // The 2 after hid.rkl lands in Secret_level_table[0]. Secret levels themselves are numbered
    // downwards from -1.
    write_text("extra/trek.msn", "NAME= Long trek  ; by us\r\ntype = normal\r\nbriefing = trek.tex ; first\r\n"
                                 "num_levels = 2\r\none.rkl\r\ntwo.rkl\r\nnum_secrets = 1\r\nhid.rkl,2\r\n");
    write_file("extra/trek.hog", Archive().add("one.rkl", write_level(corridor(5))).bytes());
    cfile_use_alternate_hogdir("extra");

    EXPECT_EQ(titles(build_mission_list(false)), (std::vector<std::string>{"Long trek"}));
    EXPECT_EQ(titles(build_mission_list(true)), (std::vector<std::string>{"Arena", "Long trek"}));
    ASSERT_TRUE(load_mission_by_name("TREK"));
    // The argument is itself a global that describes the current mission, so it may change while
    // the loader still needs the name.
    ASSERT_TRUE(load_mission_by_name(Current_mission_filename));
    EXPECT_EQ(std::tuple(Current_mission_num, Last_level, Last_secret_level, Secret_level_table[0]),
              std::tuple(2, 2, -1, 2));
    EXPECT_STREQ(Briefing_text_filename, "trek.tex");
    EXPECT_STREQ(Ending_text_filename, "");
    EXPECT_STREQ(level_file_name(-1), "hid.rkl");
    init_objects();
    EXPECT_EQ(load_level(level_file_name(1)), 0);
    EXPECT_EQ(Num_segments, 5);

    // A mission that is not found brings back the built-in one and closes the archive of the last.
    EXPECT_FALSE(load_mission_by_name("absent"));
    EXPECT_EQ(Current_mission_num, BUILT_IN_MISSION);
    EXPECT_EQ(cfexist("one.rkl"), FILE_MISSING);
}

TEST(Missions, AreListedByTitleIfTheirFilesBeginWithOne) {
    write_text("a.msn", "name=alpha\n");
    write_text("b.msn", "names = Beta, with a title that runs on");
    write_text("c.msn", "type = normal\nname = Late\n");
    write_text("d.msn", "name =  \n");
    write_text("ninechars.msn", "name = Long\n");
    // Two of the five files are listed. The third does not begin with a name, the fourth has an
    // empty one, and ninechars has more than eight characters before its extension. Titles are cut
    // to 21 characters, and capitals sort before small letters.
    EXPECT_EQ(titles(build_mission_list(true)), (std::vector<std::string>{"Beta, with a title th", "alpha"}));
    EXPECT_FALSE(load_mission(1)) << "it names no level";
    EXPECT_EQ(Current_mission_num, NO_MISSION);
}

TEST(Missions, ListsOfLevelsEndAtTheFirstLineThatDoesNotFit) {
    std::string many_levels = "num_levels = 40\n", many_secrets = "num_secrets = 9\n";
    for (int i = 0; i < 40; ++i) {
        many_levels += "l.rkl\n";
        many_secrets += "s.rkl,1\n";
    }
    // A list also ends where the file does. In the second case a name of 13 characters is too
    // long, in the fourth 3 is past the last level, and in the fifth the comma is missing. In the
    // sixth the text after the 79 semicolons still belongs to the comment. The last case runs into
    // the limits of 30 levels and 5 secret levels.
    const std::tuple<std::string, int, int> cases[]{
        {"num_levels = 3\na\nb", 2, 0},
        {"num_levels = 3\na\nthirteen.char\nc\n", 1, 0},
        {"num_levels\nnum_levels = 1\na\nnum_levels =\nbriefing =\nhog\n", 1, 0},
        {"num_levels = 2\na\nb\nnum_secrets = 3\ns,1\nt,3\nu,2\n", 2, -1},
        {"num_levels = 1\na\nnum_secrets = 2\ns 1\nt,1\n", 1, 0},
        {"num_levels = 1\na\n" + std::string(79, ';') + "num_levels = 2\nb\nc\n", 1, 0},
        {many_levels + many_secrets, 30, -5},
    };
    for (const auto& [lines, levels, secrets] : cases) {
        write_text("m.msn", "name = M\n" + lines);
        EXPECT_TRUE(load_mission_by_name("m")) << lines;
        EXPECT_EQ(std::tuple(Last_level, Last_secret_level), std::tuple(levels, secrets)) << lines;
    }
}

TEST(Missions, AHogLineNamesTheArchiveToItsVeryEnd) {
    write_file("other.hog", Archive().add("a", "x").bytes());
    // With the second ending the carriage return becomes part of the archive's name, and no such
    // file exists. The mission loads all the same, without the archive.
    for (auto [ending, where] : {std::pair{"\n", FILE_IN_ARCHIVE}, {"\r\n", FILE_MISSING}}) {
        write_text("m.msn", std::string("name = M\nhog =  other.hog") + ending + "num_levels = 1\na\n");
        ASSERT_TRUE(load_mission_by_name("m"));
        EXPECT_EQ(cfexist("a"), where);
    }
}

} // namespace
