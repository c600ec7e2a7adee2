// The serial settings and the phone book, kept in "serial.cfg", and the menu for the settings. The speed and the port
// number are only remembered: the device is chosen on the command line and always runs at 38400 baud.
#pragma once

#include <array>
#include <cstdint>

constexpr int PHONE_BOOK_SIZE = 8;

struct PhoneBookEntry {
    char phone_num[33];
    char phone_name[13];
};

struct SerialSettings {
    int32_t com_speed = 19200;
    int32_t com_port_num = -1; // 1 to 4, once loaded
    char modem_init_string[21] = "ATZ";
    std::array<PhoneBookEntry, PHONE_BOOK_SIZE> phone_book{};

    bool loaded() const { return com_port_num != -1; }
};

extern SerialSettings Serial_settings;

void com_load_settings(); // the defaults when the file is missing; also, after a message, when it is damaged
void com_save_settings();
void com_param_setup();

// Through the terminal interface every port looks alike.
constexpr int com_type_detect() { return 16550; }
constexpr int detect_UART() { return 4; }
constexpr bool modem_verify() { return true; }
