/*
 * Runs the serial menu as a loop in which each pass builds its entries from the link bits in
 * Game_mode: ways to connect without a link, ways to use or end it with one. The pass ends by a
 * choice of this player, by leaving, or because com_menu_poll closed the menu; in the last case
 * other_menu_choice says what the other player wants. com_main_menu goes round until the player
 * leaves or Function_mode shows a running game.
 */
#include "net/serial/serial_menu.h"

#include "core/format.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/chat.h"
#include "main/multi/multi_game.h"
#include "net/serial/connecting.h"
#include "net/serial/link.h"
#include "net/serial/serial_game.h"
#include "net/serial/settings.h"
#include "net/serial/waiting_menu.h"

#include <vector>

namespace {

// The position in the list is also the position in the menu, so a choice can index the actions
// directly.
struct Action {
    TextId label;
    void (*run)();
};

void send_a_message() {
    multi_send_message_dialog();
    multi_send_message();
    multi_sending_message = false;
}

std::vector<Action> available_actions() {
    if (!is_serial_or_modem_game())
        return {{TXT_DIAL_MODEM, modem_dialout},
                {TXT_ANSWER_MODEM, modem_answer},
                {TXT_CABLE_LINK, serial_link_start},
                {TXT_COM_SETTINGS, com_param_setup}};
    return {{TXT_START_SERIAL_GAME, com_start_game},
            {TXT_SEND_A_MESSAGE, send_a_message},
            {Game_mode & GAME_MODE_MODEM ? TXT_HANG_UP_MODEM : TXT_CLOSE_CABLE_LINK, com_hangup}};
}

std::string state_of_link() {
    const char* other = Players[OtherPlayer].name;
    if (Game_mode & GAME_MODE_SERIAL)
        return format_string("%s %s\n%s", txt(TXT_CABLE), txt(TXT_LINK_TO), other);
    if (Game_mode & GAME_MODE_MODEM)
        return format_string("%d %s %s %s\n%s", com_baud_rate, txt(TXT_BAUD), txt(TXT_MODEM), txt(TXT_LINK_TO), other);
    return txt(TXT_NOT_CONNECTED);
}

void com_process_other_menu_choice() {
    if (other_menu_choice == CHOICE_ASK_TO_START) {
        com_ready_to_start();
    } else if (other_menu_choice == CHOICE_HANG_UP) {
        tell_player(TXT_PEER_HUNG_UP);
        com_hangup();
    }
}

// Leaving the menu ends the link, so it must be confirmed.
bool leave_menu() {
    if (!is_serial_or_modem_game()) {
        com_disable();
        return true;
    }
    const int answer = ask_yes_or_no(TXT_CONFIRM_HANG_UP, com_menu_poll);
    if (answer == ANSWER_YES) {
        // Has to be sent while the link still exists.
        com_send_choice(CHOICE_HANG_UP);
        com_hangup();
    } else if (answer == MENU_CLOSED) {
        // The question was cut short by the other side, so its choice is handled first. The result
        // is then false and the menu goes on, unless a game has begun meanwhile.
        com_process_other_menu_choice();
    }
    return answer == ANSWER_YES;
}

// False when the player has left the menu.
bool show_menu_once() {
    const std::vector<Action> actions = available_actions();
    std::vector<menu_item> items;
    for (const Action& action : actions)
        items.push_back(menu_entry(txt(action.label)));
    const std::string subtitle = format_string("%s\n\n", txt(TXT_SERIAL_GAME)) + state_of_link();

    draw_serial_background();
    com_process_mode = LINK_IN_MENUS;
    multi_leave_menu = false;
    const int choice = newmenu_do(nullptr, subtitle.c_str(), items, com_menu_poll);
    if (choice == MENU_LEFT)
        return !leave_menu();

    // A negative choice other than MENU_LEFT means that the menu was closed for the player.
    if (choice >= 0) {
        actions[choice].run();
    } else {
        com_process_other_menu_choice();
        if (!com_open)
            Game_mode = GAME_MODE_GAME_OVER;
    }
    return true;
}

} // namespace

void com_main_menu() {
    if (!Serial_settings.loaded())
        com_load_settings();

    for (bool stay = true; stay && Function_mode != FUNCTION_MODE_GAME;) {
        try {
            stay = show_menu_once();
        } catch (const LeaveGame&) { // the first level could not be started
            // Adds the bit instead of replacing the mode, so the link bits remain and the next
            // pass still offers a game.
            Game_mode |= GAME_MODE_GAME_OVER;
            Function_mode = FUNCTION_MODE_MENU;
        }
    }
}
