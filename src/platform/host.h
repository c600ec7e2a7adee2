// What the platform layer needs from the program that runs on it.
#pragma once

// The user has closed the window. Ends the program.
void quit_request();

// The progress line that a verbose start prints before the joysticks are opened.
const char* host_joystick_progress_text();

// Opens the port for serial and modem games; a failure is the program's to report.
void host_open_serial_port();
