// The names of the archive's bitmaps and sounds. The look-ups by name are declared in piggy.h.
#pragma once

#include <string_view>

void piggy_init_names();
void piggy_free_names();
void piggy_name_bitmap(int index, std::string_view name);
void piggy_name_sound(int index, std::string_view name);
