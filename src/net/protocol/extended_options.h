// The menu of the options that only this program knows, edited in place in a profile.
#pragma once

#include "main/multi/profile.h"

// The player limit can be raised as far as `most_players`.
void network_get_q3v_params(MultiProfile& values, int most_players);
