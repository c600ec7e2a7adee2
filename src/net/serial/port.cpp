/*
 * Drives the serial line through the POSIX terminal interface. com_init opens the descriptors,
 * saves the device's settings in oldtio and raises commlib_initialised; the calls that touch the
 * device depend on that flag, and com_done clears it and puts the settings back. Output goes
 * through fd and input through rfd, which may belong to two different paths. Waits for input and
 * for the output queue run through wait_for, which gives up after a limit.
 */
#include "net/serial/port.h"

#include "core/args.h"
#include "platform/host.h"
#include "platform/timer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* DEFAULT_DEVICE = "/dev/modem";
constexpr int LONGEST_DRAIN_MS = 1000;
constexpr int HANG_UP_MS = 1000;
constexpr int MOST_CHARACTERS_A_LINE = 1024; // printable or not, so that noise cannot hold a line open

int fd = -1;
int rfd = -1; // the same, unless input comes from another path
termios oldtio;

int query_modem_lines(int descriptor) {
    int lines = 0;
    return ioctl(descriptor, TIOCMGET, &lines) < 0 ? -1 : lines;
}

// Does not wait for a carrier, whatever the device was last set to.
int open_device(const char* path, int access) {
    const int descriptor = open(path, access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        std::perror(path);
    return descriptor;
}

void set_speed(termios& settings, speed_t speed) {
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
}

// The condition is tested before the clock, so one that already holds succeeds even with a
// time-out of 0. Multiplying fixed-point seconds by the plain integer 1000 gives whole
// milliseconds: half a second becomes 500.
template <class Condition> bool wait_for(Condition condition, int timeout_ms) {
    const fix began = timer_get_fixed_seconds();
    while (!condition()) {
        if (fixmul(timer_get_fixed_seconds() - began, 1000) >= timeout_ms)
            return false;
        kv_delay(1);
    }
    return true;
}

// An error or a hang-up counts as well as data, since poll then gives something other than 0; the
// read that follows reports the outcome.
bool read_would_return() {
    pollfd input{rfd, POLLIN, 0};
    return poll(&input, 1, 0) != 0;
}

// Flow control can hold the output back for ever, so the system's own drain will not do.
bool drain_output() {
    const auto nothing_queued = [] {
        int queued = 0;
        // A device that cannot tell the length of its queue counts as drained, or each drain on it
        // would last the full limit.
        return ioctl(fd, TIOCOUTQ, &queued) < 0 || queued == 0;
    };
    return wait_for(nothing_queued, LONGEST_DRAIN_MS);
}

} // namespace

bool serial_active = false;
bool commlib_initialised = false;
int (*com_query_modem_lines)(int) = query_modem_lines;

void host_open_serial_port() { com_init(); }

int com_init() {
    if (commlib_initialised)
        return -1;
    const char* device = arg_value("-serialdevice");
    const char* input = arg_value("-serialread");

    if (input && (rfd = open_device(input, O_RDONLY)) < 0)
        return -1;
    fd = open_device(device ? device : DEFAULT_DEVICE, input ? O_WRONLY : O_RDWR);
    if (fd < 0) {
        if (input)
            close(rfd);
        return -1;
    }
    if (!input)
        rfd = fd;

    // With neither a minimum count nor a time-out, a read returns at once with what is there.
    termios newtio{};
    newtio.c_iflag = IGNPAR;
    // CLOCAL lets the line be used without a carrier, and CRTSCTS lets the other end hold the
    // output back.
    newtio.c_cflag = CS8 | CREAD | CLOCAL | CRTSCTS;
    set_speed(newtio, B38400);
    // Must come before the new settings are applied, because com_done restores what is saved here.
    tcgetattr(fd, &oldtio);
    tcflush(fd, TCIFLUSH);
    tcsetattr(fd, TCSANOW, &newtio);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK); // a frame must not be written in part

    std::atexit(com_done);
    commlib_initialised = true;
    return 0;
}

void com_done() {
    // Runs again at exit after an explicit call; the cleared flag then keeps it from using a
    // closed descriptor.
    if (!commlib_initialised)
        return;
    commlib_initialised = false;
    tcsetattr(fd, TCSANOW, &oldtio);
    close(fd);
}

int com_read(std::span<uint8_t> buffer, int timeout_ms) {
    if (!commlib_initialised)
        return -1;
    if (timeout_ms > 0 && !wait_for(read_would_return, timeout_ms))
        return 0;
    return static_cast<int>(read(rfd, buffer.data(), buffer.size()));
}

int com_write(std::span<const uint8_t> data) {
    return commlib_initialised ? static_cast<int>(write(fd, data.data(), data.size())) : -1;
}

int com_write(std::string_view text) { return com_write({reinterpret_cast<const uint8_t*>(text.data()), text.size()}); }

// The time-out applies to each character, not to the whole line. "OK\r\n" stores "OK" and returns
// 2, as the carriage return is dropped. With a buffer of four, "ABCD\n" returns 4 and leaves the
// line feed to be read by the next call.
int com_readline(int timeout_ms, std::span<char> buffer) {
    size_t stored = 0;
    uint8_t character = 0;
    for (int taken = 0; taken < MOST_CHARACTERS_A_LINE && stored < buffer.size(); taken++) {
        if (com_read({&character, 1}, timeout_ms) != 1 || character == '\n')
            break;
        if (std::isprint(character))
            buffer[stored++] = static_cast<char>(character);
    }
    if (stored < buffer.size())
        buffer[stored] = '\0';
    return static_cast<int>(stored);
}

void com_flushbuffers() {
    if (!commlib_initialised)
        return;
    if (!drain_output())
        tcflush(fd, TCOFLUSH);
    tcflush(rfd, TCIFLUSH);
}

// Both ways of telling a modem: the escape sequence with its command, and dropping "data terminal ready".
void com_port_hangup() {
    if (!commlib_initialised)
        return;
    com_write("+++");
    // The escape sequence has to leave before the speed of zero drops the line.
    drain_output();

    termios settings{};
    tcgetattr(fd, &settings);
    termios not_ready = settings;
    set_speed(not_ready, B0);
    tcsetattr(fd, TCSANOW, &not_ready);
    kv_delay(HANG_UP_MS);
    tcsetattr(fd, TCSANOW, &settings);

    com_write("ath0\r");
    com_flushbuffers();
}

void com_setbaudrate(int speed) {
    termios settings{};
    if (!commlib_initialised || tcgetattr(fd, &settings) < 0)
        return;
    // Any speed other than 9600 and 38400 becomes 19200.
    set_speed(settings, speed == 9600 ? B9600 : speed == 38400 ? B38400 : B19200);
    tcsetattr(fd, TCSANOW, &settings);
}

Carrier com_getdcd() {
    const int lines = commlib_initialised ? com_query_modem_lines(fd) : -1;
    if (lines < 0)
        return CARRIER_UNKNOWN;
    return lines & TIOCM_CAR ? CARRIER_ON : CARRIER_OFF;
}
