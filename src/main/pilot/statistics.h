// The pilot's lifetime multiplayer kills and deaths, kept in a text file with a check line against editing.
#pragma once

extern int multi_kills_stat, multi_deaths_stat;

// Both become 0 when the file is missing or does not add up.
void plyr_read_stats();
void plyr_save_stats();
