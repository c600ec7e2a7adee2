/*
 * Brings up the serial link by modem or by cable, and records success as a bit in Game_mode. A
 * modem call sends its commands and then sits in a menu whose poll function reads the modem's
 * answers and ends the wait by setting `key` to a WAIT_ value. After the modem reports a
 * connection, com_connect still has to succeed; otherwise com_abort closes the link again.
 * enable_link must come before any of this.
 */
#include "net/serial/connecting.h"

#include "core/format.h"
#include "main/game/boxed_message.h"
#include "main/game/game_mode.h"
#include "main/menus/message_box.h"
#include "net/serial/link.h"
#include "net/serial/phone_book.h"
#include "net/serial/port.h"
#include "net/serial/settings.h"
#include "net/serial/sync.h"
#include "net/serial/waiting_menu.h"
#include "sound/effects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int com_baud_rate = 0;

namespace {

constexpr int LONGEST_ANSWER = 80;
constexpr int POLL_TIMEOUT_MS = 500;
constexpr int SLOWEST_USABLE_SPEED = 9600;
constexpr std::array FAILURE_ANSWERS{"NO DIAL TONE", "BUSY", "NO ANSWER", "NO CARRIER", "VOICE"};

bool carrier_on = false; // it has been seen since this call began

std::string read_answer(int timeout_ms) {
    char line[LONGEST_ANSWER];
    return {line, static_cast<size_t>(com_readline(timeout_ms, line))};
}

// The two answers that are waited for come from the text table.
bool begins_like(const std::string& answer, TextId expected, size_t length) {
    return !answer.empty() && std::strncmp(answer.c_str(), txt(expected), length) == 0;
}

// Tells the player when serial play is disabled, but returns false in silence when the link does
// not open; a caller that wants a message for that adds its own.
bool enable_link() {
    if (!serial_active) {
        nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "%s", txt(TXT_SERIAL_DISABLED));
        return false;
    }
    com_enable();
    return com_open;
}

void link_made(int game_mode_bit) {
    Game_mode |= game_mode_bit;
    digi_play_sample(SOUND_NOTICE, FIX_ONE);
}

void initialise_modem() {
    com_write(format_line("\r\n%s\r\n", Serial_settings.modem_init_string).c_str());
    // The answers are dropped, so that they are not taken for the reply to a later command. The
    // timeouts add up to four seconds.
    for (const int timeout_ms : {1000, 1000, 2000})
        read_answer(timeout_ms);
}

int judge_connection(const std::string& answer) {
    // Stays 0 when no number follows, so a bare CONNECT counts as too slow, as does CONNECT 2400,
    // while CONNECT 14400 passes. The limit of nine digits keeps the value within an int.
    int speed = 0;
    std::sscanf(answer.c_str(), "CONNECT %9d", &speed);
    if (speed < SLOWEST_USABLE_SPEED) {
        tell_player(TXT_LINE_TOO_SLOW);
        return WAIT_FAILED;
    }
    com_baud_rate = speed;
    return WAIT_SUCCEEDED;
}

void com_wait_for_connect(std::span<menu_item>, int& key, int) {
    const Carrier carrier = com_getdcd();
    // Having no carrier is normal until the modems have met, so its absence ends the call only
    // after it has been seen.
    if (carrier == CARRIER_OFF && carrier_on) {
        tell_player(TXT_CARRIER_LOST);
        key = WAIT_FAILED;
        return;
    }
    carrier_on |= carrier == CARRIER_ON;

    const std::string answer = read_answer(POLL_TIMEOUT_MS);
    if (std::ranges::any_of(FAILURE_ANSWERS, [&](const char* failure) { return answer.starts_with(failure); })) {
        nm_messagebox(nullptr, {txt(TXT_OK)}, "%s %s", txt(TXT_MODEM_ANSWERS), answer.c_str());
        key = WAIT_FAILED;
    } else if (begins_like(answer, TXT_MODEM_CONNECT, std::strlen("CONNECT"))) {
        key = judge_connection(answer);
    }
}

void com_wait_for_ring(std::span<menu_item>, int& key, int) {
    if (begins_like(read_answer(POLL_TIMEOUT_MS), TXT_MODEM_RING, std::strlen("RING")))
        key = WAIT_SUCCEEDED;
}

// Any key that closes the menu gives up the call, Enter too.
void complete_call(TextId waiting_text, bool dialled) {
    // Left over from an earlier call, a true value could make the first poll report a lost
    // carrier.
    carrier_on = false;
    std::array items{menu_text(txt(TXT_ESC_TO_LEAVE))};
    if (newmenu_do(nullptr, txt(waiting_text), items, com_wait_for_connect) == WAIT_SUCCEEDED && com_connect(dialled))
        link_made(GAME_MODE_MODEM);
    else
        com_abort();
}

std::optional<std::string> choose_number() {
    for (;;) {
        auto number = modem_dial_menu();
        if (!number)
            return std::nullopt;
        show_boxed_message(txt(TXT_RESETTING_MODEM));
        clear_boxed_message();
        // An empty number leads back to the book; cancelling there is the way out without one.
        if (!number->empty())
            return number;
        tell_player(TXT_NO_PHONE_NUMBER);
    }
}

} // namespace

void modem_dialout() {
    const auto number = enable_link() ? choose_number() : std::nullopt;
    if (!number)
        return;

    show_boxed_message(format_line("%s\n%s", txt(TXT_DIALLING), number->c_str()).c_str());
    initialise_modem();
    com_write("ATDT" + *number + "\r\n");
    clear_boxed_message();
    complete_call(TXT_WAITING_FOR_ANSWER, true);
}

void modem_answer() {
    if (!enable_link())
        return;

    show_boxed_message(txt(TXT_RESETTING_MODEM));
    initialise_modem();
    // A reply that comes in during the wait for a ring is ignored there, as it does not begin like
    // one.
    com_write("AT\r\n");
    clear_boxed_message();

    if (wait_in_menu(TXT_WAITING_FOR_CALL, com_wait_for_ring) != WAIT_SUCCEEDED) {
        com_abort();
        return;
    }
    com_write("ATA\r\n");
    complete_call(TXT_WAITING_FOR_CARRIER, false);
}

void serial_link_start() {
    if (!enable_link()) {
        // The disabled case has already had its message from enable_link.
        if (serial_active)
            nm_messagebox(nullptr, {txt(TXT_OK)}, "Failed to open com port.");
    } else if (com_connect(std::nullopt)) {
        link_made(GAME_MODE_SERIAL);
    } else {
        nm_messagebox(nullptr, {txt(TXT_OK)}, "%s\n%s", txt(TXT_ERROR), txt(TXT_CABLE_LINK_FAILED));
    }
}
