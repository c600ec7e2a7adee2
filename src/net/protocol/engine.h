// The heart of a network game: its status and options, the frame step, and the dispatch of received packets.
#pragma once

#include "net/protocol/records.h"

#include <span>

extern int Network_status;
extern sequence_packet My_Seq; // this machine's callsign and address
extern PerNetPlayer<fix> LastPacketTime;
constexpr fix SILENCE_LIMIT = 10_fx; // after which a player counts as gone
extern int MaxNumNetPlayers;
extern bool Network_new_game; // the first level of the game is still to start
extern bool Network_rejoined; // this player came into a game in progress
extern bool I_am_observer;
extern int missed_packets;
// This build's additions to what a peer sends, and to how it takes what others send: repeated notices of a newcomer,
// kills passed on to it, a joiner asking again for objects that did not arrive whole. Off, the machine speaks only
// what every other copy of the game speaks; only the tests turn them off, to play such a peer.
extern bool Network_extras;

// The game's options.
extern int Network_pps;           // frame packets a second
extern int Network_short_packets; // the FrameFormat that this machine asks its peers for
extern bool Network_enable_ignore_ghost;
extern bool Network_allow_radar;

// Makes ready for hosting or joining.
void network_init();

// Moves to another socket (an offset from the default) and learns the node that this machine has there. False when
// it is on that socket already.
bool network_change_socket(int offset);

// Dispatches, or discards, every packet that is waiting.
void network_listen();
void network_flush();

// Sends the frame packet when it is due (or `force`); with `listen`, also times out silent players and receives.
void network_do_frame(bool force, bool listen);

// Appends in-game messages to the next frame packet.
void network_send_data(std::span<const uint8_t> messages, bool urgent);

// Sends one player a frame packet of its own, now: the local ship's position, and these in-game messages.
void network_send_frame_to(int player_num, std::span<const uint8_t> messages);

void network_read_pdata_packet(std::span<const uint8_t> packet);

// Drops the messages that wait for the next frame packet, when a level starts or ends.
void network_reset_frame();
