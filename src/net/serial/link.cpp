/*
 * Runs the serial link from the game loop and the menus. com_do_frame and com_menu_poll both lead
 * to com_process_input, which takes in finished frames and lets handle pass each message on
 * according to com_process_mode. Handling a message may change that mode, set other_menu_choice or
 * close the link, so the loop checks these before it reads further. com_enable has to come first:
 * while com_open is false, nothing is sent and no input is read.
 */
#include "net/serial/link.h"

#include "core/format.h"
#include "core/scoped_value.h"
#include "main/cockpit/exit_sequence.h"
#include "main/data/text.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/menus/message_box.h"
#include "main/multi/chat.h"
#include "main/multi/events.h"
#include "main/multi/message_io.h"
#include "main/multi/multi_game.h"
#include "main/multi/robots.h"
#include "main/render/render.h"
#include "main/world/object.h"
#include "main/world/reactor.h"
#include "net/serial/framing.h"
#include "net/serial/port.h"
#include "net/serial/sync.h"

#include <algorithm>
#include <string>

bool com_open = false;
LinkMode com_process_mode = LINK_IN_MENUS;
MenuChoice other_menu_choice = CHOICE_NONE;
int OtherPlayer = 1;

namespace {

constexpr fix SEND_INTERVAL = 8000; // about an eighth of a second
constexpr fix LONGEST_SILENCE = 10_fx;
// Adding LONGEST_SILENCE gives exactly FIX_MAX, which GameTime cannot exceed; the warning
// therefore stays away, without overflow, until something is heard again.
constexpr fix SILENCE_WAS_REPORTED = FIX_MAX - LONGEST_SILENCE;

fix SerialLastMessage = 0; // game time

const char* other_name() { return Players[OtherPlayer].name; }

// Under a menu this only closes the menu; the loss is met again in the first frame without one.
void com_carrier_lost() {
    if (multi_in_menu > 0) {
        multi_leave_menu = true;
        return;
    }
    Function_mode = FUNCTION_MODE_MENU;
    multi_quit_game = true;
    nm_messagebox(nullptr, {txt(TXT_OK)}, "%s", txt(TXT_CARRIER_LOST));
    com_abort();
}

void com_process_menu(MessageReader in) {
    if (in.type == NETMSG_SERIAL_SYNC) {
        serial_sync_abort(SYNC_ABORTED);
    } else if (in.type == NETMSG_SERIAL_MENU_CHOICE) {
        in(other_menu_choice);
    } else if (in.type == NETMSG_MESSAGE) {
        in.pad(1);
        const std::string text(in.text(CHAT_LINE_SIZE));
        nm_messagebox(nullptr, {txt(TXT_OK)}, "%s %s\n'%s'", other_name(), txt(TXT_SAYS), text.c_str());
    }
}

void handle(MessageBytes message) {
    // Game messages pass even during the exit sequence; in the other modes it blocks them.
    if (com_process_mode == LINK_PLAYING || com_process_mode == LINK_BETWEEN_LEVELS)
        multi_process_data(message);
    else if (Endlevel_sequence != ENDLEVEL_OFF)
        return;
    else if (com_process_mode == LINK_SYNCHRONISING)
        com_process_sync(message);
    else
        com_process_menu(MessageReader(message));
}

// The line is narrow, so the robots and the ship take turns. A shot goes at once, with the ship's position.
void send_when_due() {
    static fix since_last_send = 0;
    static bool robots_had_their_turn = false;

    // With a FrameTime of 2500 the sum reaches 10000 on the fourth frame, and that one sends. The
    // sum then restarts from zero.
    since_last_send += FrameTime;
    if (since_last_send <= SEND_INTERVAL && Network_laser_fired == 0)
        return;
    since_last_send = 0;

    // True if robots really went out and no shot is waiting. Otherwise the ship is sent in this
    // same turn, so without robots it goes out each time.
    robots_had_their_turn =
        has_multi_robots() && !robots_had_their_turn && multi_send_robot_frame(0) > 0 && Network_laser_fired == 0;
    if (!robots_had_their_turn) {
        multi_send_position(local_player().object_num);
        multi_send_fire(EVERYBODY);
    }
}

void report_silence() {
    if (Function_mode != FUNCTION_MODE_GAME || Fuelcen_control_center_destroyed ||
        SerialLastMessage + LONGEST_SILENCE >= GameTime)
        return;
    SerialLastMessage = SILENCE_WAS_REPORTED;
    nm_messagebox(txt(TXT_WARNING), {txt(TXT_OK)}, "%s", format_checked(txt(TXT_PEER_SILENT), {other_name()}).c_str());
}

} // namespace

void com_enable() { com_open = commlib_initialised; }

void com_disable() {
    com_port_hangup();
    com_open = false;
}

void com_flush() {
    if (com_open)
        com_flushbuffers();
}

bool com_send_data(MessageBytes message, int priority) {
    // A negative priority still sends one copy; priority 1 sends two.
    if (com_open)
        com_send_frame(message, 1 + std::max(priority, 0));
    return com_open;
}

void com_send_choice(MenuChoice choice) { com_send_data(Message(NETMSG_SERIAL_MENU_CHOICE).u8(choice), 1); }

void com_process_input() {
    if (!com_open)
        return;
    const LinkMode mode_at_entry = com_process_mode;
    const MenuChoice choice_at_entry = other_menu_choice;

    for (ReceivedFrame frame;;) {
        if ((Game_mode & GAME_MODE_MODEM) && com_getdcd() == CARRIER_OFF)
            com_carrier_lost();
        // The link was closed by the lost carrier above or by a message handled in the last round.
        // The flag makes the running menu or game leave as well.
        if (!com_open) {
            (multi_in_menu > 0 ? multi_leave_menu : multi_quit_game) = true;
            return;
        }
        // What follows a choice belongs to what the choice starts, and the menus would answer it with an abort.
        if (com_process_mode != mode_at_entry || other_menu_choice != choice_at_entry || !com_receive_frame(frame))
            return;

        // Even a damaged frame shows that the other side is alive.
        com_heard_from_peer();
        if (const MessageBytes message = com_check_message(frame); !message.empty())
            handle(message);
    }
}

void com_do_frame() {
    if (Endlevel_sequence != ENDLEVEL_OFF || com_process_mode == LINK_BETWEEN_LEVELS) {
        // Nothing is sent from this branch and silence is not reported; the sequence value is
        // replaced just while the input is handled.
        const ScopedValue only_what_still_matters(Endlevel_sequence, ENDLEVEL_FLYTHROUGH);
        com_process_input();
        return;
    }
    send_when_due();
    com_process_input();
    // Comes after the input, so that a message which has just arrived still counts.
    report_silence();
}

void com_heard_from_peer() { SerialLastMessage = GameTime; }

void com_menu_poll(std::span<menu_item>, int& key, int) {
    if (!is_serial_or_modem_game())
        return;
    const int mode_before = Game_mode;
    // Both are reset first, so that a difference after the input comes from this poll; the same
    // choice sent twice would otherwise look like no change. The choice stays set for the code
    // that opened the menu.
    com_process_mode = LINK_IN_MENUS;
    other_menu_choice = CHOICE_NONE;
    com_process_input();
    if (Game_mode != mode_before || other_menu_choice != CHOICE_NONE || com_process_mode != LINK_IN_MENUS ||
        multi_leave_menu)
        key = MENU_CLOSED;
}

void serial_leave_game() {
    serial_sync_abort(SYNC_ABORTED);
    // The serial or modem bit stays set, unlike in com_abort, which replaces the whole mode.
    Game_mode |= GAME_MODE_GAME_OVER;
    Function_mode = FUNCTION_MODE_MENU;
}

void com_abort() {
    com_disable();
    N_players = 0;
    change_playernum_to(0);
    Viewer = ConsoleObject = &Objects[0];
    Game_mode = GAME_MODE_GAME_OVER;
}

void com_hangup() {
    // Must precede com_abort, after which com_send_data sends nothing.
    com_send_choice(CHOICE_HANG_UP);
    com_abort();
}
