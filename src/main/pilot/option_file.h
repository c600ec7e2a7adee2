// The pilot's text option file: weapon keys and orders, dead zone, mouse sensitivity, window size and resolution.
// Other programs may keep sections in it, and writing preserves them.
#pragma once

#include <string>

// Sizes that the file does not give are 0.
struct DisplayOptions {
    int window_w = 0, window_h = 0;
    int render_width = 0, render_height = 0;
};

// Sets everything else at once, to its default where the file is silent. Also reads the pilot's statistics.
DisplayOptions read_player_q3v(const std::string& path);

// 0, or the system's error number.
int write_player_q3v(const std::string& path);
