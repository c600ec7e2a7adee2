/*
 * Runs the controls menu in a loop that reopens it after every choice until it is left. The radios
 * take effect through the callback joydef_menuset_1(), while the sliders are copied to the
 * settings each time the menu returns. The radio that is on also picks the binding screen and its
 * title, so the radios, RADIO_DEVICES and BindingScreen must keep the same order.
 */
#include "main/menus/controls_menu.h"

#include "main/data/text.h"
#include "main/menus/binding_screen.h"
#include "main/menus/bindings.h"
#include "main/menus/message_box.h"
#include "main/pilot/config.h"
#include "platform/joystick.h"

namespace {

// The first items, numbered like their BindingScreen.
constexpr std::array RADIO_DEVICES{CONTROL_KEYBOARD, CONTROL_JOYSTICK, CONTROL_MOUSE, CONTROL_JOYSTICK_AND_MOUSE};

// Positions in the items array of joydefs_config(), to be kept in step with it; 0 to 3 are the
// radios, 4 and 7 are plain text.
enum ControlsItem {
    ITEM_CUSTOMIZE_CHOSEN = 5,
    ITEM_CUSTOMIZE_KEYBOARD = 6,
    ITEM_MOUSE_SENSITIVITY = 8,
    ITEM_JOYSTICK_SENSITIVITY = 9,
    ITEM_DEAD_ZONE = 10,
    ITEM_WEAPON_KEYS = 11,
};

constexpr int SLIDER_MAX = 16;

// A type that has no radio of its own takes the one with its number, if any.
bool stands_for_current_type(int radio) {
    return RADIO_DEVICES[radio] == Config_control_type || radio == Config_control_type;
}

int radio_that_is_on(std::span<const menu_item> items) {
    // Searches from the last radio down, so the highest wins if two are on, and 0 is the result
    // when none is.
    int radio = int(RADIO_DEVICES.size()) - 1;
    while (radio > 0 && !items[radio].value)
        --radio;
    return radio;
}

void joydef_menuset_1(std::span<menu_item> items, int&, int) {
    const InputDevice device = RADIO_DEVICES[radio_that_is_on(items)];
    // A call that finds the same device leaves the controls alone.
    if (device != Config_control_type) {
        Config_control_type = device;
        kc_set_controls();
    }
}

} // namespace

void joydefs_config() {
    std::array items{menu_radio("KEYBOARD", 0, stands_for_current_type(0)),
                     menu_radio("JOYSTICK", 0, stands_for_current_type(1)),
                     menu_radio("MOUSE", 0, stands_for_current_type(2)),
                     menu_radio("JOYSTICK & MOUSE", 0, stands_for_current_type(3)),
                     menu_text(),
                     menu_entry(txt(TXT_CUSTOMIZE_CHOSEN)),
                     menu_entry(txt(TXT_CUSTOMIZE_KEYBOARD)),
                     menu_text(),
                     menu_slider("Mouse sensitivity", Config_mouse_sensitivity, 0, SLIDER_MAX),
                     menu_slider("Joystick sensitivity", Config_joystick_sensitivity, 0, SLIDER_MAX),
                     menu_slider("Joystick Deadzone", joy_deadzone, 0, SLIDER_MAX),
                     menu_entry("CUSTOMIZE WEAPON KEYS")};

    // Each round opens on the item chosen last. A negative choice ends the loop, but only after
    // the sliders have been stored, so their changes are kept even then.
    for (int choice = ITEM_CUSTOMIZE_CHOSEN; choice >= 0;) {
        choice = newmenu_do1(nullptr, txt(TXT_CONTROLS), items, joydef_menuset_1, choice);
        Config_mouse_sensitivity = uint8_t(items[ITEM_MOUSE_SENSITIVITY].value);
        Config_joystick_sensitivity = uint8_t(items[ITEM_JOYSTICK_SENSITIVITY].value);
        joy_deadzone = items[ITEM_DEAD_ZONE].value;

        const int radio = radio_that_is_on(items);
        if (choice == ITEM_CUSTOMIZE_CHOSEN)
            kconfig(BindingScreen(radio), items[radio].text);
        else if (choice == ITEM_CUSTOMIZE_KEYBOARD)
            kconfig(BINDINGS_KEYBOARD, "KEYBOARD");
        else if (choice == ITEM_WEAPON_KEYS)
            kconfig(BINDINGS_WEAPON_KEYS, "WEAPON KEYS");
    }
}

void joydefs_calibrate() {
    if (num_joysticks == 0)
        nm_messagebox(nullptr, {txt(TXT_OK)}, "%s", txt(TXT_NO_JOYSTICK));
}
