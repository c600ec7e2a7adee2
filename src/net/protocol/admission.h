// Letting a player into a game in progress: finding a slot, sending the objects one packet a frame, then the sync.
#pragma once

#include "main/multi/messages.h"
#include "net/protocol/records.h"

#include <optional>

extern bool Network_send_objects; // a transfer is running
extern int Network_send_objnum;   // the next object to look at
constexpr int RESTART_OBJECT_TRANSFER = -1;
// Nothing acknowledges the new-player notice, and a peer that misses it drops the newcomer's frames for as long as
// both play, so each peer of this version is sent it this often; any other, once.
constexpr int NEW_PLAYER_COPIES = 3;

struct AdmissionSlot {
    int player_num;
    bool is_new;        // false for a player coming back to the old slot
    bool again = false; // the player last admitted, whose objects did not arrive whole
};

// The slot that the requester could have. Without one, the request has been dealt with: ignored, or answered with a
// dump.
std::optional<AdmissionSlot> network_find_slot(const sequence_packet& request);

// Starts the transfer that brings the requester into that slot.
void network_admit_player(const sequence_packet& request, AdmissionSlot slot);

// The two steps above, with the announcement of a player who comes back.
void network_welcome_player(const sequence_packet& request);

// Sends the next packet of the running transfer.
void network_send_objects();

// A joiner stops asking once the opening entry of its transfer has come; asking again, it shows that the entry was
// lost, and the transfer starts over. Returns whether the request came from the player being admitted, and from its
// own machine: anybody can send a copy of a request.
bool network_hear_repeated_request(const sequence_packet& request);

// The player admitted last, for a short while after its sync: the others learn of it only then, and what they send
// before that reaches only the master, which passes on the wrappers of the acknowledged messages.
std::optional<int> network_newcomer_to_forward();

// Peers of this version send a kill unwrapped, and only to the players they know to be in the game. One that a peer
// sent before it knew of the newcomer, and that reached the master after the newcomer's sync had counted the kills,
// would never reach the newcomer: the master passes it on, until the peer's record (that of a player still playing,
// sent once it has taken the newcomer in, or back) says that the peer sends to the newcomer itself.
// Only to a peer that has shown, by such a record, that it is of this version: another copy of the game sends the kill
// to the newcomer as soon as it knows of it, and never says so.
void network_pass_on_kill(MessageBytes kill);
void network_hear_newcomer_known_to(int peer);

// Sends every other player a record of the local player still playing, which only this version sends and any copy of
// the game ignores during play: on entering a level, and on taking in a newcomer. From it the others learn that this
// machine takes a second copy of a notice as one and says when it knows of a newcomer, and the master that let the
// newcomer in that this machine now sends to it.
void network_show_this_version();

// To one peer: the one that sent a copy of a notice, which goes on sending copies until it hears that, since both
// records may have been lost.
// Only to a peer heard playing this level: one still at the last level's end would take the record for news of this
// player, and once the record has waited for such a frame it goes with it.
void network_show_this_version_to(int peer);

// A frame of this level has come from that peer, which is playing it.
void network_hear_peer_playing(int peer);
// A level starts, which nobody has yet been heard playing.
void network_forget_who_plays();

// The slot that the running transfer is filling.
std::optional<int> network_slot_being_admitted();

// A machine that is new to the slot, or that comes back and may have started afresh, has yet to show that; and to
// learn it of this machine, which answers its showing.
void network_forget_peer(int player_num);

// Whether the last newcomer's notice is worth sending this peer again: it is of this version, and has not yet said
// that it knows of the newcomer.
bool network_awaits_notice_copy(int peer);

// A new game: nothing is known yet of who takes what.
void network_forget_peers();

// The player being admitted has given up.
void network_stop_resync(const sequence_packet& notice);

// Whether the running transfer has already passed this object, so that a change to it must restart the transfer.
bool network_objnum_is_past(int objnum);
