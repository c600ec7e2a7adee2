// The table of the game's texts, read at start-up from "korvane.tex" or its encoded form "korvane.txb".
#pragma once

#include "main/data/text_ids.h"

#include <array>

constexpr int N_TEXT_STRINGS = 621;

// Never null: every entry is empty until load_text has run. The wording comes from a file, so an entry is never a
// printf format; the few that take arguments go through core/format.h.
extern std::array<const char*, N_TEXT_STRINGS> Text_string;

inline const char* txt(TextId id) { return Text_string[id]; }

// An entry of a run of related ones, such as the names of the five difficulty levels.
inline const char* txt(TextId first, int offset) { return Text_string[first + offset]; }

void load_text();
void free_text();
