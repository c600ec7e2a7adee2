/*
 * Passes the sequencer's opening, requests and writes straight to the system calls on one
 * descriptor, which is -1 while closed.
 */
#include "sound/sequencer_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

bool SystemSequencer::open() {
    seqfd = ::open("/dev/sequencer", O_WRONLY | O_CLOEXEC);
    return seqfd >= 0;
}

bool SystemSequencer::request(oss::Request request, void* argument) { return ioctl(seqfd, request, argument) >= 0; }

bool SystemSequencer::write(std::span<const uint8_t> events) {
    while (!events.empty()) {
        const ssize_t written = ::write(seqfd, events.data(), events.size());
        // The device may take part of the bytes; the loop sends the rest and retries after a
        // signal.
        if (written > 0)
            events = events.subspan(written);
        else if (written == 0 || errno != EINTR)
            return false;
    }
    return true;
}

void SystemSequencer::close() {
    // The exchange lets only one call close the descriptor, so the destructor may follow an
    // earlier close().
    if (const int descriptor = seqfd.exchange(-1); descriptor >= 0)
        ::close(descriptor);
}

// A reset empties the device's queue, which releases whoever waits for it.
void SystemSequencer::interrupt() { request(oss::REQUEST_RESET, nullptr); }
