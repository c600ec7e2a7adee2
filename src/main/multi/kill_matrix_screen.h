// The table of who killed whom, shown after each level of a game that is not co-operative.
#pragma once

// Shows it for up to a minute. With `poll_network`, late kills still appear and the others' progress can close it.
void kmatrix_view(bool poll_network);
void kmatrix_redraw();
