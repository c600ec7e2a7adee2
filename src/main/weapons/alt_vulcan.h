// Alternate vulcan fire for multiplayer games: players announce that they are firing instead of sending each
// shot, and every machine fires their cannons itself.
#pragma once

#include "core/fix.h"
#include "main/game/player.h"

#include <array>

struct vulcan_player {
    bool vulcan_firing;
    fix last_vulcan_shot;
    fix last_vulcan_info; // when the player's last announcement arrived
};

extern std::array<vulcan_player, MAX_PLAYERS> VulcanPlayers;

extern bool use_alt_vulcanfire;

// The game option by which spent rounds come back as powerups, in either fire mode.
extern bool Laser_drop_vulcan_ammo;

// Switches the mode off and forgets all fire.
void vulcan_init();

// To be called when the state of the fire control changes.
void do_vulcan_fire(bool pressed);

// To be called every frame while the mode is on, whichever weapon is selected.
void vulcanframe();

void got_vulcan_info(bool firing, int player_num);

// Sends NETMSG_VULCAN_ON or NETMSG_VULCAN_OFF to every player who understands it.
void send_vulcan_info(int message_type);
