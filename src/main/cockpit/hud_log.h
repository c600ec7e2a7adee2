// Echoes every heads-up message on standard output and, on request, keeps them in a dated log file.
#pragma once

#include <string_view>

extern bool HUD_log_autostart;       // open a log at the first message
extern bool HUD_log_multi_autostart; // keep a log for as long as a multiplayer game runs

// Where the log files go. A name too long to be kept is ignored.
void hud_log_setdir(std::string_view directory);

void hud_log_message(const char* message);

void open_hud_log();
void close_hud_log();
void toggle_hud_log();

// In a multiplayer game, writes the kill matrix to the open log and, unless `log_only`, to standard output.
void kmatrix_log(bool log_only);
