/*
 * Runs the network menus: one picks a driver, the next hosts or joins through it, and another asks
 * for an address to connect to. They share repeat_menu, which shows a menu until it is left or
 * Game_mode changes. Choices are turned into main menu options and handed to do_option, so the
 * entries and options of a menu must stay in the same order.
 */
#include "main/menus/multiplayer_menus.h"

#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/menus/main_menu.h"
#include "main/menus/menu.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/joining.h"

#include <array>

namespace {

constexpr int MAX_ADDRESS_LENGTH = 127;

// Shows the menu again and again, until it is left or an action has started a game.
void repeat_menu(const char* subtitle, std::span<menu_item> items, FunctionRef<void(int choice)> act) {
    const int old_game_mode = Game_mode;
    for (int choice = 0; Game_mode == old_game_mode;) {
        // The last choice goes back in as the starting line, so the menu reopens where the user
        // left it.
        choice = newmenu_do1(nullptr, subtitle, items, nullptr, choice);
        if (choice < 0)
            return;
        act(choice);
    }
}

void host_or_join(const char* driver, MenuOption join) {
    // A driver that cannot be set ends the matter here, before a menu is shown.
    if (ipx_set_driver(driver) != 0)
        return;
    std::array items{menu_entry(txt(TXT_HOST_NETGAME)), menu_entry(txt(TXT_JOIN_NETGAME))};
    const std::array options{OPTION_HOST_NETGAME, join};
    repeat_menu(txt(TXT_MULTIPLAYER), items, [&](int choice) { do_option(options[choice]); });
}

} // namespace

void do_multi_player_menu() {
    std::array items{menu_entry("IPX"), menu_entry("udp/ip"), menu_entry("Kalinix")};
    const std::array options{OPTION_IPX_MENU, OPTION_UDP_MENU, OPTION_KALI_MENU};
    repeat_menu(txt(TXT_MULTIPLAYER), items, [&](int choice) { do_option(options[choice]); });
}

void do_ipx_multi_player_menu() { host_or_join("ipx", OPTION_JOIN_NETGAME); }
void do_kali_multi_player_menu() { host_or_join("kali", OPTION_JOIN_NETGAME); }
void do_ip_multi_player_menu() { host_or_join("ip", OPTION_UDP_JOIN_ADDRESS); }

void do_ip_manual_join_menu() {
    // The buffer lives outside the loop, so after a failed connection the menu comes back with the
    // address still in it.
    char address[MAX_ADDRESS_LENGTH + 1] = "";
    std::array items{menu_input(address)};
    repeat_menu("ENTER IP OR HOSTNAME", items, [&](int) { ip_connect_manual(address); });
}
