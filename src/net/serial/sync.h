// The synchronisations that both machines of a serial or modem game pass through together.
#pragma once

// On failure both show a message and leave through LeaveGame.
int com_level_sync(); // always 0
void com_endlevel(bool& secret);
