// The texts drawn over the 3D view: chat input, demo status, countdown, cruise speed, frame rate and network figures.
#pragma once

#include "core/fix.h"

#include <span>
#include <string_view>

extern bool framerate_on;
extern bool netplayerinfo_on;

void game_draw_hud_stuff();

void game_draw_multi_message();
void render_countdown_gauge();
void show_framerate();
void show_netplayerinfo();

// Writes the value with two decimals.
void ftoa(std::span<char> buffer, fix value);
// Breaks the text into two lines when it is too wide for the canvas.
void draw_centered_text(int y, const char* text);
// Width of the first n characters in the current font.
int string_width(std::string_view text, int n);
