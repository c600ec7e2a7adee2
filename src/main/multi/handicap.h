// The handicap: the shields with which a player's new ships start. Anybody may take fewer than the usual 100; more
// need the master's leave.
#pragma once

void request_handicap(int shields);                   // the chat command
void receive_handicap_grant(int sender, int shields); // "name:handicap 150" from another player
