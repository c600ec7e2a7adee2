// The players' ships in a multiplayer game: teams, colours, and ghosts, the unseen ships of players who are dead,
// gone or waiting.
#pragma once

#include "main/game/player.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct object;

// Row n - 1 holds the bitmap indices of the ship's textures in colour n; colour 0 is the model's own.
constexpr int PLAYER_SHIP_TEXTURES = 6;
extern std::array<std::array<uint16_t, PLAYER_SHIP_TEXTURES>, MAX_PLAYERS - 1> multi_player_textures;

int get_team(int player); // 0 or 1; 0 for a number that is no player's

// What follows a colour code in a HUD message, to select the player's colour.
char hud_color_byte(int player);

// The text between the HUD codes that show it in the player's colour, and the same for the player's name.
std::string in_player_color(int player, std::string_view text);
std::string colored_name(int player);

// Gives a ship's model the textures of a colour, 0..7.
void multi_paint_ship(object& ship, int color);

void multi_reset_player_object(object& ship);

// Neither touches the local player, or a player who has no ship in this level.
void multi_make_player_ghost(int player);
void multi_make_ghost_player(int player);
