/*
 * Keeps the chosen pilot's name and builds file names in lower case from a given name, trying
 * first whether the plain name would open a terminal.
 */
#include "main/pilot/pilot.h"

#include "core/strings.h"
#include "main/game/player.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

char chosen_pilot[CALLSIGN_LEN + 1];

bool is_terminal(const std::string& path) {
    // O_NONBLOCK keeps the test from waiting on a device or pipe, and O_NOCTTY from acquiring a
    // controlling terminal.
    const int file = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (file < 0)
        return false;
    const bool terminal = isatty(file);
    close(file);
    return terminal;
}

} // namespace

const char* pilot_name() { return chosen_pilot; }

void set_pilot_name(std::string_view name) {
    copy_text(chosen_pilot, upper_case(name));
    copy_text(local_player().name, chosen_pilot);
}

std::string pilot_file_name(std::string_view name, std::string_view extension) {
    const std::string plain = lower_case(name).append(extension);
    return is_terminal(plain) ? '$' + lower_case(name.substr(0, CALLSIGN_LEN - 1)).append(extension) : plain;
}
