// The ten best results of the built-in mission: their file and their screen.
#pragma once

constexpr int SCORES_NO_HIGHLIGHT = -1; // as from the main menu, which may also reset the table

// Offers the local player's result and shows the table. With `abort_flag`, a result too low shows nothing.
void scores_maybe_add_player(bool abort_flag);

// `highlight` is the place that glows, or SCORES_NO_HIGHLIGHT.
void scores_view(int highlight);
