// The link between the two machines of a serial or modem game: every message travels in a frame of its own, with a
// sequence number and a checksum.
#pragma once

#include "main/multi/messages.h"

// Sends the frame 1 + `priority` times. False when the link is not open.
bool com_send_data(MessageBytes message, int priority);

void com_do_frame();
void serial_leave_game();
