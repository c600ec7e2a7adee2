// Sending to single peers, in the form that each one's version understands, and the acknowledged layer: an insured
// message is wrapped with an id and sent again every second until each peer has acknowledged it.
#pragma once

#include "main/multi/messages.h"

extern bool ackdebugmsg; // "-ackmsg": every step of the acknowledged layer shows on the HUD

// Once and unprotected; nothing when `player` is the local one.
void zoph_send_direct_packet(MessageBytes message, int player);

// Acknowledged, where the peer is new enough; else once and plain.
void zoph_send_direct_reg_data(MessageBytes message, int player);

using VersionTest = bool (*)(int peer_version, int version); // int32_greaterorequal or int32_lessthan

// Acknowledged, to every connected peer whose version passes the test.
void zoph_send_reg_data_needver(VersionTest test, int version, MessageBytes message);

// To every connected peer: acknowledged when the type is insured. The first form picks a message by peer version.
void zoph_send_broadcast_needver(int version, MessageBytes for_that_or_newer, MessageBytes for_older);
void zoph_send_direct_broadcast(MessageBytes message);

void zoph_resend_needack(); // once a frame
void zoph_forget_pending(); // so that nothing of an old game is sent into a new one
