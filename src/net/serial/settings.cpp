/*
 * Keeps Serial_settings in step with its file and its menu. Reading and writing share
 * settings_fields, so the layout is described once and cannot differ between the two.
 * com_load_settings starts from the defaults and replaces them only with a record that passes its
 * tests, while com_param_setup shows the menu until it is accepted or left and then saves.
 */
#include "net/serial/settings.h"

#include "core/byte_stream.h"
#include "core/format.h"
#include "core/safe_file.h"
#include "core/strings.h"
#include "net/serial/link.h"
#include "net/serial/waiting_menu.h"

#include <algorithm>

SerialSettings Serial_settings;

namespace {

constexpr const char* SETTINGS_FILE = "serial.cfg";
// Tells the two layouts apart by length. With four bytes for each integer, the fields take 29 + 8
// * (16 + 13) = 261 bytes with old numbers and 29 + 8 * (33 + 13) = 397 with present ones.
constexpr size_t LONGEST_OLD_FILE = 273;
constexpr size_t OLD_NUMBER_SIZE = 16;
constexpr size_t NUMBER_SIZE = sizeof PhoneBookEntry::phone_num;

constexpr std::array SPEEDS{9600, 19200, 38400};
constexpr int PORTS = 4;
constexpr int DEFAULT_PORT = 2;
constexpr size_t LONGEST_COMMAND_TO_COMPLETE = 17;

// Positions in the items array of show_settings_menu, counting its two text lines at 4 and 8.
enum SettingsItem {
    ITEM_FIRST_PORT = 0,
    ITEM_FIRST_SPEED = 5,
    ITEM_INIT_STRING = 9,
    ITEM_ACCEPT = 10,
};
enum RadioGroup { GROUP_PORT, GROUP_SPEED };

template <class Stream> void text_field(Stream& s, std::span<char> text) {
    s(text);
    // A file may hold a field without a terminator, so the last character is given up for one.
    if constexpr (Stream::reading)
        text.back() = '\0';
}

template <class Stream> void settings_fields(Stream& s, SerialSettings& settings, size_t number_size) {
    s(settings.com_speed, settings.com_port_num);
    text_field(s, settings.modem_init_string);
    for (PhoneBookEntry& entry : settings.phone_book) {
        // An old number fills only the first 16 characters of its field; the rest stays zero from
        // the initialisation.
        text_field(s, {entry.phone_num, number_size});
        text_field(s, entry.phone_name);
    }
}

SerialSettings default_settings() {
    SerialSettings settings{.com_port_num = DEFAULT_PORT};
    for (PhoneBookEntry& entry : settings.phone_book)
        copy_text(entry.phone_name, txt(TXT_EMPTY));
    return settings;
}

// The items' own choice counts too: Enter on a radio ends the menu without switching it on.
void take_settings(std::span<const menu_item> items, int choice) {
    for (int port = 1; port <= PORTS; port++)
        if (items[ITEM_FIRST_PORT + port - 1].value)
            Serial_settings.com_port_num = port;

    const auto wants = [&](int speed) {
        return items[ITEM_FIRST_SPEED + speed].value || choice == ITEM_FIRST_SPEED + speed;
    };
    Serial_settings.com_speed = wants(0) ? SPEEDS[0] : wants(1) ? SPEEDS[1] : SPEEDS[2];

    const std::string_view typed = items[ITEM_INIT_STRING].text;
    // "Z" becomes "ATZ", while "atz" stays as it is. Seventeen characters and the prefix make 19,
    // which fits the field's 20 and its terminator.
    const bool as_typed = strnicmp(typed, "AT", 2) == 0 || typed.size() > LONGEST_COMMAND_TO_COMPLETE;
    format_into(Serial_settings.modem_init_string, as_typed ? "%s" : "AT%s", items[ITEM_INIT_STRING].text);
}

int show_settings_menu(std::span<char> init_string) {
    const int port = Serial_settings.com_port_num;
    const int speed = Serial_settings.com_speed;
    std::array items{
        menu_radio("COM1", GROUP_PORT, port == 1),
        menu_radio("COM2", GROUP_PORT, port == 2),
        menu_radio("COM3", GROUP_PORT, port == 3),
        menu_radio("COM4", GROUP_PORT, port == 4),
        menu_text(txt(TXT_BAUD_RATE)),
        menu_radio("9600", GROUP_SPEED, speed == SPEEDS[0]),
        menu_radio("19200", GROUP_SPEED, speed == SPEEDS[1]),
        menu_radio("38400", GROUP_SPEED, speed == SPEEDS[2]),
        menu_text(txt(TXT_MODEM_INIT_STRING)),
        menu_input(init_string),
        menu_entry(txt(TXT_ACCEPT_AND_SAVE)),
    };
    const int choice = newmenu_do1(nullptr, txt(TXT_SERIAL_SETTINGS), items, {}, ITEM_ACCEPT);
    if (choice >= 0)
        take_settings(items, choice);
    return choice;
}

} // namespace

void com_load_settings() {
    Serial_settings = default_settings();
    const auto file = read_file(SETTINGS_FILE);
    if (!file)
        return;

    SerialSettings stored;
    ByteReader in(*file);
    settings_fields(in, stored, file->size() <= LONGEST_OLD_FILE ? OLD_NUMBER_SIZE : NUMBER_SIZE);
    // Since the port must be 1 to 4 here, and the defaults have one too, loaded() is true after
    // any call.
    if (in.ok() && std::ranges::count(SPEEDS, stored.com_speed) && stored.com_port_num >= 1 &&
        stored.com_port_num <= PORTS)
        Serial_settings = stored;
    else
        tell_player(TXT_SERIAL_SETTINGS_DAMAGED);
}

void com_save_settings() {
    ByteWriter out;
    // Writes the present number size, so saving also converts an old file.
    settings_fields(out, Serial_settings, NUMBER_SIZE);
    if (!replace_file(SETTINGS_FILE, out.bytes()))
        tell_player(TXT_SERIAL_SAVE_FAILED);
}

void com_param_setup() {
    const bool was_enabled = com_open;
    if (was_enabled)
        com_disable();

    // Lives outside the loop, so typed text survives when Enter on a radio shows the menu again.
    char init_string[sizeof Serial_settings.modem_init_string];
    copy_text(init_string, Serial_settings.modem_init_string);
    bool changed = false;
    for (int choice = 0; choice >= 0 && choice != ITEM_ACCEPT;) {
        choice = show_settings_menu(init_string);
        // A pass that ended with a choice has already changed Serial_settings, so it is saved even
        // if the player then backs out. Edits made in the pass that is left are dropped.
        changed |= choice >= 0;
    }

    if (was_enabled)
        com_enable();
    if (changed)
        com_save_settings();
}
