// Restricted joining: whoever asks to join a running network game waits until the master lets them in or refuses
// them with a key. One request waits at a time.
#pragma once

struct sequence_packet;

extern bool restrict_mode;

void lamer_do_restrict_frame(); // lets a forgotten request lapse
void lamer_accept_joining_player();
void lamer_dump_joining_player();

// Every join request that arrives during play in restricted mode.
void lamer_network_welcome_player_restricted(const sequence_packet& request);
