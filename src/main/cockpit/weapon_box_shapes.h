// Where the weapon boxes lie on the screen, and which of their pixels show through the cockpit art.
#pragma once

#include "main/cockpit/readout.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

// The first and last visible pixel of a row, counted from the box's left edge.
struct BoxSpan {
    int8_t first, last;
};

struct BoxShape {
    PixelRect rect;
    std::span<const BoxSpan> rows{}; // empty for a plain rectangle
};

struct RepeatedBoxSpan {
    int8_t first, last;
    int rows = 1;
};

consteval auto expand_box_spans(std::initializer_list<RepeatedBoxSpan> runs) {
    constexpr int COCKPIT_BOX_ROWS = 43;
    std::array<BoxSpan, COCKPIT_BOX_ROWS> spans{};
    size_t row = 0;
    for (const RepeatedBoxSpan& run : runs)
        for (int i = 0; i < run.rows; ++i)
            spans.at(row++) = {run.first, run.last};
    return spans;
}

// clang-format off
inline constexpr auto weapon_window_left = expand_box_spans({
    {8, 51}, {6, 53}, {5, 54}, {3, 55}, {3, 56, 2}, {2, 56, 9}, {1, 56, 9}, {0, 56}, {0, 55, 12}, {0, 54, 2}, {1, 53},
    {2, 52}, {3, 50}, {5, 48}});
inline constexpr auto weapon_window_right = expand_box_spans({
    {6, 53}, {4, 55}, {3, 56}, {2, 57}, {1, 58, 5}, {1, 59, 9}, {1, 60, 8}, {2, 61, 12}, {3, 61}, {4, 60}, {5, 59},
    {6, 58}, {9, 53}});
// clang-format on

inline constexpr BoxShape COCKPIT_PRIMARY_BOX{{63, 151, 121, 193}, weapon_window_left};
inline constexpr BoxShape COCKPIT_SECONDARY_BOX{{202, 151, 264, 193}, weapon_window_right};
inline constexpr BoxShape STATUS_BAR_PRIMARY_BOX{{34, 154, 87, 195}};
inline constexpr BoxShape STATUS_BAR_SECONDARY_BOX{{169, 154, 223, 196}};
