/*
 * Plays the cable or the pair of modems between two pseudo-terminals. Nothing happens on its own:
 * each step reads both terminals, and either relays the bytes to the other end or collects them
 * into modem commands. Dialling makes the other end ring, answering turns both ends to relaying,
 * and an escape followed by silence turns one end back to commands. Delays and faults are applied
 * while relaying.
 */
#include "phone_line.h"

#include "core/strings.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int ESCAPE_SILENCE_MS = 500;
constexpr int RING_INTERVAL_MS = 1000;

std::string framed(const char* answer) { return std::string("\r\n") + answer + "\r\n"; }

} // namespace

// The master end does not block, so reading an idle terminal or writing to a full one returns at
// once.
PseudoTerminal::PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK)) {
    if (master_ < 0 || grantpt(master_) < 0 || unlockpt(master_) < 0)
        std::abort();
    path_ = ptsname(master_);
    slave_ = open(path_.c_str(), O_RDWR | O_NOCTTY);
    termios settings{};
    tcgetattr(slave_, &settings);
    // Without raw mode the terminal would echo input back and translate line ends.
    cfmakeraw(&settings);
    tcsetattr(slave_, TCSANOW, &settings);
}

PseudoTerminal::~PseudoTerminal() {
    close(slave_);
    close(master_);
}

void PseudoTerminal::send(std::string_view bytes) {
    unsent_ += bytes;
    // Older bytes go first, which keeps the order. A full terminal gives -1 and leaves everything
    // queued.
    if (const ssize_t written = write(master_, unsent_.data(), unsent_.size()); written > 0)
        unsent_.erase(0, written);
}

std::string PseudoTerminal::receive() {
    std::string bytes;
    char chunk[1024];
    for (ssize_t size; (size = read(master_, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, size);
    return bytes;
}

PhoneLine::PhoneLine(Kind kind) : kind_(kind) { ends_[0].relaying = ends_[1].relaying = kind == CABLE; }

void PhoneLine::step(int milliseconds) {
    // True when the step crosses a whole second: from 900 by 200, 1100 / 1000 differs from 900 /
    // 1000.
    const bool time_to_ring = (now_ms_ + milliseconds) / RING_INTERVAL_MS != now_ms_ / RING_INTERVAL_MS;
    now_ms_ += milliseconds;

    for (const int side : {0, 1}) {
        End& end = ends_[side];
        End& other = ends_[1 - side];
        const std::string input = end.terminal.receive();
        end.silent_ms = input.empty() ? end.silent_ms + milliseconds : 0;
        // Sending nothing still matters, as it pushes out bytes left over from earlier.
        end.terminal.send(end.ringing && time_to_ring ? framed("RING") : "");

        if (end.relaying) {
            // Runs without input too, since both the end of an escape and the release of held data
            // come in silent steps.
            relay(end, other, input);
            continue;
        }
        for (const char character : input) {
            if (character == '\r')
                obey(end, other, upper_case(std::exchange(end.command, "")));
            else if (character != '\n')
                end.command += character;
        }
    }
}

void PhoneLine::relay(End& from, End& to, std::string data) {
    from.last_data += data;
    // Keeps the last three bytes, so an escape is found even when it arrives in pieces. The max
    // stops the subtraction from wrapping below zero.
    from.last_data.erase(0, std::max<size_t>(from.last_data.size(), 3) - 3);
    if (kind_ == MODEMS && from.last_data == "+++" && from.silent_ms >= ESCAPE_SILENCE_MS) {
        from.relaying = false;
        from.last_data.clear();
    }

    if (cut)
        return;
    for (char& byte : data)
        if (corrupt_one_byte_in > 0 && ++bytes_relayed_ % corrupt_one_byte_in == 0)
            byte ^= 0x24;
    from.held += data;
    if (!paused)
        to.terminal.send(std::exchange(from.held, ""));
}

void PhoneLine::obey(End& end, End& other, const std::string& command) {
    if (!command.starts_with("AT"))
        return;
    end.commands.push_back(command);

    if (command.starts_with("ATDT")) {
        end.terminal.send(answer_to_dialling);
        other.ringing = answer_to_dialling.empty();
    } else if (command == "ATA") {
        end.ringing = false;
        for (End* connected : {&end, &other}) {
            connected->terminal.send(framed("CONNECT 19200"));
            connected->relaying = true;
        }
    } else {
        end.terminal.send(framed("OK") + "\r\n"); // the game waits for three lines
        // Only an end that was still relaying hears of the lost carrier, so a second hang-up stays
        // silent.
        if (command == "ATH0" && std::exchange(other.relaying, false))
            other.terminal.send(framed("NO CARRIER"));
    }
}
