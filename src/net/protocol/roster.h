// Who is in the network game: players coming, leaving and being turned away, and the record that says so.
#pragma once

#include "net/protocol/records.h"

#include <optional>

struct object;

// The player's ship or its ghost; null when the level has none for that slot.
object* ship_of_player(int player_num);

// The callsign of the player whose ship that is; null for any other object.
const char* network_get_player_name(int objnum);

// The players below `N_players` whom this machine does not count gone; and those that the record shows connected.
int connected_player_count();
int count_connected_players(const netgame_info& game);

// Sets the slot's callsign and addresses, in `Players` and in `Netgame`.
void network_fill_slot(int player_num, const netplayer_info& who);

// The lowest-numbered player that `Netgame` shows as connected.
std::optional<int> network_whois_master();

// The lowest-numbered player that this machine still counts as connected, which is who may speak as the master. A
// player's leaving shows in `Players` at once and in `Netgame` only when the record is next brought up to date; a
// joiner knows the players only from the record until the sync.
std::optional<int> network_counted_master();

// The player whose machine sent the packet being handled: one of the game's `numplayers` entries, connected or not.
std::optional<int> network_sender();

// Whether the two entries have the same network and node; and the same callsign too.
bool same_machine(const netplayer_info& a, const netplayer_info& b);
bool same_player(const netplayer_info& a, const netplayer_info& b);

// A packet of that type that names the local player.
sequence_packet network_own_packet(PacketType type);

void network_dump_player(const NetworkNumber& network, const NodeAddress& node, DumpReason reason);
void network_process_dump(const sequence_packet& dump);

// Takes a notice of a new player from another player of the game, who stands in as master when it counts the master
// gone before this machine does: so only a notice that fills the next slot, or that of a player who is gone, evicts
// nobody, keeps to Max Players and names no machine already in the game. A copy of a notice already taken is no news.
// One that would evict a player whom this machine still counts, or give a second slot to a machine whose player it
// still counts, waits until that player counts gone here too, as it may already do for the sender; it is dropped if
// that player is heard meanwhile.
void network_hear_new_player(const sequence_packet& notice, int sender);
// Whether a notice waits for that slot, naming the machine that sent the packet being handled: the newcomer's frames
// come under a number that this machine has yet to take in.
bool network_holds_notice_naming_sender(int player_num);
// The notices waiting belong to the game, or the level, that is over.
void network_forget_held_notices();
// On the master, which has let the player in.
void network_new_player(const sequence_packet& notice);
// On the master, every frame: sends the last notice of a new player again, now and then for a short while.
void network_repeat_new_player_notice();
void network_disconnect_player(int player_num);

// A player thought gone has been heard from.
void network_reconnect_player(int player_num);
void network_announce_rejoin(int player_num);

// Times out the players who have fallen silent, and makes ghosts of those who are gone.
void network_check_for_absent_players();

// Starts the version exchange with a player who has just come in.
void network_get_player_settings(int player_num);

// Copies the state of play into `Netgame`.
void network_update_netgame();

// Describes the game to one who asked or, without a request, to everybody.
void network_send_game_info(const sequence_packet* request, bool lite);

// Broadcasts the game as having no players, which takes it off every list.
void network_withdraw_game();
