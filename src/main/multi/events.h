// The senders that tell the other machines what happened here: ships, shots, deaths, doors, powerups, the reactor
// and the end of the level. Game code calls them where the event happens, in multiplayer games only.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"
#include "main/multi/messages.h"

#include <array>
#include <cstdint>

// The local player's last shot: written by the weapon code, sent by multi_send_fire.
extern int Network_laser_fired; // shots waiting to be announced
extern int Network_laser_gun;   // a primary weapon, or one of the gun codes of missiles, bombs and flares
extern int Network_laser_level;
extern int Network_laser_flags;
extern int16_t Network_laser_track; // the homing target; a peer's shot sets it too, just before it is repeated here

// The objects that the last drop made. The drop code appends; whoever announces a drop resets the count first.
constexpr int MAX_NET_CREATE_OBJECTS = 20;
extern int Net_create_loc;
extern std::array<int, MAX_NET_CREATE_OBJECTS> Net_create_objnums;

// Which kind of exit was taken first in this level.
enum FirstExit { FIRST_EXIT_NONE, FIRST_EXIT_SECRET, FIRST_EXIT_NORMAL };
extern FirstExit multi_goto_secret;

// Ships
void multi_send_position(int objnum); // serial and modem games only
void multi_send_reappear();
void multi_send_play_sound(int sound, fix volume);
void multi_send_cloak();
void multi_send_decloak();
void multi_send_create_explosion(int player);
void multi_send_fire(int target);                    // a player, or EVERYBODY
void multi_send_player_explode(NetMessageType type); // NETMSG_PLAYER_EXPLODE or NETMSG_PLAYER_DROP, after the drop
void multi_send_kill(int objnum);                    // the local ship has died; counts the kill here too
void multi_send_score();                             // co-operative games only

// The end of the level and the reactor
void multi_send_endlevel_start(bool secret);
void multi_send_observerghost(int target);                  // a player, or EVERYBODY; only an observer sends it
void multi_send_destroy_controlcen(int objnum, int player); // -1 for no object, or for no player
void multi_send_controlcen_fire(const vms_vector& direction, int gun, int objnum);

// The level's fittings
void multi_send_trigger(int trigger);
void multi_send_remobj(int objnum);
void multi_send_door_open(int segnum, int side);
void multi_send_hostage_door_status(int wall_number);
void multi_send_create_powerup(int powerup_id, int segnum, int objnum, const vms_vector& position);

// Powerup counts: what the local ship brings into the level, and the level's own, for a player who joins it late.
void multi_send_player_powerup_count();
void multi_send_start_powerup_count();
void multi_forget_powerup_counts(); // whose counts have been added to this level's
