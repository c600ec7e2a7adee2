/*
 * Gathers the player and weapon globals into one value by copy; only the game mode comes from the
 * caller.
 */
#include "main/demo/demo_format.h"

#include "main/weapons/weapon_select.h"

DemoStatus current_demo_status(int game_mode) {
    return {.game_mode = game_mode,
            .local = static_cast<uint8_t>(Player_num),
            .player_count = static_cast<uint8_t>(N_players),
            .players = Players,
            .primary = Primary_weapon,
            .secondary = Secondary_weapon};
}
