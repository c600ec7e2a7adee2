// The dialog for a drive that fails while a bitmap is being read. No present platform reports such a failure.
#pragma once

extern bool korvane_critical_error;
extern int korvane_critical_errcode;
extern int korvane_critical_deverror; // the drive, counted from A

// Returns when the player wants to try again, and ends the program otherwise.
void piggy_critical_error();
