// The host's choice of who plays, out of those who have asked to, and of their teams.
#pragma once

// Both return false when the host gives up.
bool network_select_players();
bool network_select_teams();
