/*
 * Wraps the system's socket calls around one owned descriptor, with -1 standing for closed.
 */
#include "net/drivers/socket.h"

#include <poll.h>
#include <unistd.h>

Socket& Socket::operator=(Socket&& other) noexcept {
    close();
    descriptor_ = std::exchange(other.descriptor_, -1);
    return *this;
}

// The descriptor is forgotten before the system call, so the destructor does not repeat a close
// that failed.
bool Socket::close() { return descriptor_ < 0 || ::close(std::exchange(descriptor_, -1)) == 0; }

bool Socket::allow_broadcast() const {
    const int on = 1;
    return ::setsockopt(descriptor_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

bool Socket::is_readable(int wait_milliseconds) const {
    pollfd request{descriptor_, POLLIN, 0};
    return descriptor_ >= 0 && ::poll(&request, 1, wait_milliseconds) > 0 && (request.revents & POLLIN);
}
