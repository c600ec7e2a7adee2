// Detail levels: the presets, the custom values, and their menus.
#pragma once

#include <array>
#include <cstdint>

constexpr int NUM_DETAIL_PRESETS = 5;
constexpr int DETAIL_HIGHEST = NUM_DETAIL_PRESETS - 1;
constexpr int DETAIL_CUSTOM = NUM_DETAIL_PRESETS;

extern int Detail_level;

// The custom values, each 0..DETAIL_HIGHEST.
extern uint8_t Object_complexity, Object_detail, Wall_detail, Wall_render_depth, Debris_amount, SoundChannels;

// In the order of the menu and of the configuration file.
inline constexpr std::array CUSTOM_DETAIL_VALUES{&Object_complexity, &Object_detail, &Wall_detail,
                                                 &Wall_render_depth, &Debris_amount, &SoundChannels};

// Applies a preset; does nothing for DETAIL_CUSTOM.
void set_detail_level_parameters(int level);
void set_custom_detail_vars();

void do_detail_level_menu();
void do_detail_level_menu_custom();
