// The palette colours that tell players and teams apart.
#pragma once

// The palette colour of an entry of player_rgb.
int player_rgb_color(int color_number);

// The entry of player_rgb that a player wears: the team's in a team game, else the player's own.
int worn_color_number(int player_num);

// The palette colour that a player wears.
int worn_color(int player_num);
