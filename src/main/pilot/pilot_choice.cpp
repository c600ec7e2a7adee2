/*
 * Runs the menus that end with a pilot chosen and loaded. RegisterPlayer shows the list of pilots,
 * whose entry for a new one leads through a name and a control type to a freshly written pilot
 * file. Either way the name is set first and the file then read back through read_player_file, so
 * new and old pilots take the same path into the game.
 */
#include "main/pilot/pilot_choice.h"

#include "core/strings.h"
#include "graphics2d/screen.h"
#include "main/data/text.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/menus/bindings.h"
#include "main/menus/controls_menu.h"
#include "main/menus/file_selector.h"
#include "main/menus/message_box.h"
#include "main/pilot/config.h"
#include "main/pilot/pilot.h"
#include "main/pilot/player_file.h"

#include <algorithm>

namespace {

constexpr const char* playername_allowed_chars = FILE_NAME_CHARS;

// UNUSABLE makes the caller ask again; LEFT does so too, unless the caller allows leaving.
enum class NameEntry { GIVEN, UNUSABLE, LEFT };

NameEntry ask_for_name(std::span<char> name) {
    const AllowedChars limit(playername_allowed_chars);
    std::array items{menu_input(name)};
    if (newmenu_do(nullptr, txt(TXT_ENTER_PILOT_NAME), items) < 0)
        return NameEntry::LEFT;
    // The name that the box starts with was never typed, so it may hold anything.
    const std::string_view text = field_text(name);
    return !text.empty() && std::ranges::all_of(text, char_allowed) ? NameEntry::GIVEN : NameEntry::UNUSABLE;
}

bool hat_stick_confirmed() {
    // Only the first button, number 0, refuses; any other result counts as consent.
    return nm_messagebox(txt(TXT_IMPORTANT_NOTE), {"Choose another", txt(TXT_OK)}, "%s", txt(TXT_HAT_STICK_NOTE)) != 0;
}

void set_first_time_controls() {
    Config_mouse_sensitivity = Config_joystick_sensitivity = DEFAULT_SENSITIVITY;
    Config_control_type = CONTROL_KEYBOARD;
    kc_reset_settings();
    kc_set_controls();
}

void choose_pilot(bool allow_abort) {
    for (;;) {
        // Leaving the list without a name just brings it up again.
        const auto name = newmenu_get_filename(txt(TXT_SELECT_PILOT), PILOT_PATTERN, allow_abort);
        if (!name || name->empty())
            continue;
        // An entry starting with '<' is no pilot but the offer to create one. Leaving that
        // creation returns to the list.
        if (!name->starts_with('<'))
            return set_pilot_name(*name);
        if (MakeNewPlayerFile(allow_abort))
            return;
    }
}

} // namespace

void RegisterPlayer() {
    // Must be asked before choose_pilot, which sets the name.
    const bool first_time = !*pilot_name();
    if (first_time) {
        set_first_time_controls();
        copy_text(local_player().name, config_last_player); // the selector opens on it
    }
    // The first time, with no last player on record, there is nothing to fall back on, so leaving
    // is not offered.
    choose_pilot(!first_time || config_last_player[0]);

    read_player_file(); // a damaged file leaves the defaults
    // The leveling in use starts from the pilot's stored default, so this has to follow the
    // reading.
    Auto_leveling_on = Default_leveling_on;
    if (menu_use_game_res) {
        // The pilot's option file may have changed the resolution.
        gr_set_mode(make_screen_mode(VR_render_width, VR_render_height));
        set_screen_mode(SCREEN_MODE_GAME);
    }
    WriteConfigFile();
}

bool MakeNewPlayerFile(bool allow_abort) {
    char name[CALLSIGN_LEN + 1];
    copy_text(name, field_text(local_player().name));
    for (;;) {
        const NameEntry entry = ask_for_name(name);
        if (entry == NameEntry::LEFT && allow_abort)
            return false;
        if (entry != NameEntry::GIVEN)
            continue;
        // Tested before the controls are asked for, so a taken name costs no further menus.
        // Leaving the controls menu returns to the name.
        if (player_exists(name))
            nm_messagebox(nullptr, {txt(TXT_OK)}, "%s '%s' %s", txt(TXT_PILOT), name, txt(TXT_ALREADY_EXISTS));
        else if (new_player_config())
            break;
    }
    // The order matters: write_player_file names its files after the chosen pilot, and the
    // positions of a pilot loaded earlier must be cleared or they would be written into the new
    // file.
    set_pilot_name(name);
    init_game_list();
    write_player_file();
    return true;
}

bool new_player_config() {
    std::array<menu_item, CONTROL_MAX_TYPES> items;
    // The row number is used as the InputDevice itself, so the texts must follow that order.
    for (int type = 0; type < CONTROL_MAX_TYPES; ++type)
        items[type] = menu_entry(txt(TXT_CONTROL_KEYBOARD, type));

    do {
        const int type = newmenu_do1(nullptr, txt(TXT_CHOOSE_CONTROLS), items, nullptr, Config_control_type);
        if (type < 0)
            return false;
        // Set before the hat stick is confirmed, so after a refusal the menu opens on the type
        // just picked.
        Config_control_type = uint8_t(type);
        kc_reset_settings();
        kc_use_console_layout();
        kc_set_controls();
    } while (Config_control_type == CONTROL_HAT_STICK && !hat_stick_confirmed());

    if (is_stick_control(Config_control_type))
        joydefs_calibrate();
    set_new_pilot_defaults();
    return true;
}
