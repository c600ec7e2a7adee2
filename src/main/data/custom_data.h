// Per-level replacement data: bitmaps and sounds ("pg1", "qtx"), which last for the level, and robots, joints, models
// and model textures ("hx1"), which stay until they are replaced again.
#pragma once

#include <string>
#include <string_view>

// Undoes the previous level's bitmaps and sounds, then applies whichever files lie beside this level.
void load_custom_data(const char* level_file_name);

void custom_remove();
void custom_close();

// False for a file that is absent, not recognised or damaged; what was applied up to the damage stays.
bool load_pigpog(const char* file_name);
void load_hxm(const char* file_name);

std::string change_ext(std::string_view file_name, std::string_view extension);
