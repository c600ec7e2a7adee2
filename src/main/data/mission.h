// Missions: the built-in one and those described by ".msn" files, and the level names of the one that is loaded.
#pragma once

#include <array>

constexpr int MAX_MISSIONS = 5000;
constexpr int MAX_LEVELS_PER_MISSION = 30;
constexpr int MAX_SECRET_LEVELS_PER_MISSION = 5;
constexpr int MISSION_FILE_NAME_SIZE = 9;
constexpr int MISSION_NAME_SIZE = 22;
constexpr int MISSION_MEMBER_NAME_SIZE = 13;
constexpr int BUILT_IN_MISSION = 0;
constexpr int NO_MISSION = -1;

struct mission_entry {
    char file_name[MISSION_FILE_NAME_SIZE]; // without extension; empty for the built-in mission
    char name[MISSION_NAME_SIZE];
    bool anarchy_only;
};

extern std::array<mission_entry, MAX_MISSIONS> Mission_list;

extern int Current_mission_num;              // NO_MISSION after a failed load
extern const char* Current_mission_filename; // never null
extern const char* Current_mission_longname;

// Levels are numbered 1 to Last_level, secret levels -1 down to Last_secret_level.
extern int Last_level;
extern int Last_secret_level;
extern char Level_names[MAX_LEVELS_PER_MISSION][MISSION_MEMBER_NAME_SIZE];
extern char Secret_level_names[MAX_SECRET_LEVELS_PER_MISSION][MISSION_MEMBER_NAME_SIZE];
extern std::array<int, MAX_SECRET_LEVELS_PER_MISSION> Secret_level_table; // whose secret exit leads to level -(i + 1)

extern char Briefing_text_filename[MISSION_MEMBER_NAME_SIZE]; // empty for none
extern char Ending_text_filename[MISSION_MEMBER_NAME_SIZE];

inline bool mission_has_level(int level_num) {
    return level_num != 0 && level_num >= Last_secret_level && level_num <= Last_level;
}

// The file of a level that the mission has.
inline const char* level_file_name(int level_num) {
    return level_num < 0 ? Secret_level_names[-level_num - 1] : Level_names[level_num - 1];
}

// Fills Mission_list, sorted by title after the built-in mission, which it loads. Returns the number of entries.
int build_mission_list(bool anarchy_mode);

bool load_mission(int mission_num);

// Rebuilds the list, so a name that is not found leaves the built-in mission loaded.
bool load_mission_by_name(const char* file_name);
