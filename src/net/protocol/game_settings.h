// The menus in which the host chooses the mission, the level, the mode and the options of a new game.
#pragma once

#include "net/protocol/records.h"

#include <optional>

struct GameSettings {
    netgame_info game;
    int socket; // offset from the default
};

// Nothing when the host gives up. The chosen mission is left loaded.
std::optional<GameSettings> network_get_game_params();
