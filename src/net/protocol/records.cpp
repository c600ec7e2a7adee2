/*
 * Defines the game record, zeroed at start, and the driver flag.
 */
#include "net/protocol/records.h"

netgame_info Netgame{};
bool netgame_q3v_only = false;
