// The serial device: opened once at start-up, raw, at 38400 baud. While it is closed every call fails or does nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

extern bool serial_active;       // false with "-noserial"
extern bool commlib_initialised; // the device is open

// Opens "-serialdevice" (default /dev/modem), and "-serialread" if input comes from elsewhere. Returns 0 or -1.
int com_init();
void com_done();

// The system's results; a read gives 0 when nothing came in time.
int com_read(std::span<uint8_t> buffer, int timeout_ms);
int com_write(std::span<const uint8_t> data);
int com_write(std::string_view text);

// Stores the printable characters up to a line feed and returns their number. A line that fills the buffer has no
// terminator; one that stalls ends with what has come.
int com_readline(int timeout_ms, std::span<char> buffer);

void com_flushbuffers(); // discards what is queued, after giving the output a moment to leave
void com_port_hangup();  // takes a second
void com_setbaudrate(int speed);

enum Carrier { CARRIER_UNKNOWN = -1, CARRIER_OFF, CARRIER_ON };
Carrier com_getdcd();

// Gives the modem's status lines (TIOCM_*), or -1. A pseudo-terminal has none, so tests supply their own.
extern int (*com_query_modem_lines)(int descriptor);
