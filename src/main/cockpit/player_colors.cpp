/*
 * Turns a player or team number into a palette index by way of player_rgb, so that team mates in a
 * team game share one colour.
 */
#include "main/cockpit/player_colors.h"

#include "graphics2d/palette.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/ships.h"

int player_rgb_color(int color_number) {
    const auto& rgb = player_rgb[color_number];
    return gr_find_closest_color(rgb.r * 2, rgb.g * 2, rgb.b * 2);
}

int worn_color_number(int player_num) { return is_team_game() ? get_team(player_num) : player_num; }

int worn_color(int player_num) { return player_rgb_color(worn_color_number(player_num)); }
