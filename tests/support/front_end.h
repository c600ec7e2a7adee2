// For tests of menus and of the player's files: a game that waits in its main menu, and whole files as text.
#pragma once

#include "support/game_driver.h"

#include <cstdint>

struct GameInMenu : GameDriver {
    explicit GameInMenu(std::vector<std::string> options = {}) : GameDriver(std::move(options)) { reach_main_menu(); }

    void type_keys(std::initializer_list<int> key_codes);
};

std::vector<uint8_t> screen_pixels();

std::string file_contents(const std::string& path); // empty when there is no such file
void put_file(const std::string& path, std::string_view contents);

// While it lives, no file can grow: writes fail as on a full disk.
struct FullDisk {
    FullDisk();
    ~FullDisk();
};
