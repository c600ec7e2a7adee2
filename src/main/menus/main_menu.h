// The main menu and what its entries do.
#pragma once

enum MenuOption {
    OPTION_NEW_GAME = 0,
    OPTION_NOTHING = 1,
    OPTION_HIGH_SCORES = 3,
    OPTION_QUIT = 4,
    OPTION_RESTORE_GAME = 5,
    OPTION_PLAY_DEMO = 8,
    OPTION_HOST_NETGAME = 10,
    OPTION_JOIN_NETGAME = 11,
    OPTION_OPTIONS = 13,
    OPTION_SERIAL_MENU = 18,
    OPTION_HELP = 19,
    OPTION_CHOOSE_PILOT = 20,
    OPTION_MULTIPLAYER = 21,
    OPTION_CREDITS = 23,
    OPTION_IPX_MENU = 26,
    OPTION_KALI_MENU = 27,
    OPTION_UDP_MENU = 28,
    OPTION_UDP_SERVER = 29,
    OPTION_UDP_JOIN_ADDRESS = 30,
    OPTION_CPU_SPEED = 99,
};

constexpr const char* Menu_pcx_name = "menu.pcx";

// Runs until Function_mode changes; returns the entry chosen last.
int DoMenu();

// Carries out one MenuOption.
void do_option(int option);

void do_new_game_menu();
bool do_difficulty_menu();
