/*
 * Runs the screens on which the player changes the bindings. Between kc_set_controls and
 * kc_store_controls the item tables hold the bindings being edited, and BindingEditor writes each
 * change straight into them, so closing a screen with Esc keeps what was changed. The editor's
 * loop serves one key and the pointer per pass. Changing an item starts a second loop inside it,
 * which polls a BindingCapture until a control is used or Esc is pressed.
 */
#include "main/menus/binding_screen.h"

#include "core/safe_file.h"
#include "graphics2d/blit.h"
#include "graphics2d/screen.h"
#include "main/game/controls.h"
#include "main/game/game_clock.h"
#include "main/game/screen.h"
#include "main/game/screenshot.h"
#include "main/menus/binding_capture.h"
#include "main/menus/binding_view.h"
#include "main/multi/multi_game.h"
#include "main/pilot/config.h"
#include "platform/keys.h"
#include "platform/timer.h"

namespace {

// A pause between two polls, so that the waiting loop does not keep the processor busy.
constexpr int CAPTURE_PASS_MILLISECONDS = 10;

// ---- A developer's aid: F12 writes the current bindings and the tables as source text

std::string settings_as_source() {
    std::string text = "ubyte default_kconfig_settings[CONTROL_MAX_TYPES][MAX_CONTROLS] = {\n";
    for (const BindingRow& row : kconfig_settings) {
        text += format_string("{0x%2x", row[0]);
        // The first value is written before the loop, so that commas come only between values.
        for (const uint8_t value : std::span(row).subspan(1))
            text += format_string(",0x%2x", value);
        text += "},\n";
    }
    return text + "};\n";
}

std::string table_as_source(std::string text, std::span<const kc_item> table) {
    // Indexed by an item's type, so the names have to stand in the order of the BT_ values.
    constexpr const char* TYPE_NAMES[] = {"BT_KEY",        "BT_MOUSE_BUTTON", "BT_MOUSE_AXIS",
                                          "BT_JOY_BUTTON", "BT_JOY_AXIS",     "BT_INVERT"};
    for (const kc_item& i : table)
        text += format_string("\t{ %2d,%3d,%3d,%3d,%3d,%3d,%3d,%3d,%3d,%c%s%c, %s, 255 },\n", i.id, i.x, i.y, i.label_w,
                              i.value_w, i.up, i.down, i.left, i.right, '"', kc_label(i), '"', TYPE_NAMES[i.type]);
    return text + "};";
}

void write_bindings_as_source() {
    (void)replace_file("kconfig.cod",
                       settings_as_source() +
                           table_as_source("\nkc_item kc_keyboard[NUM_ALL_KEY_CONTROLS] = {\n", kc_keyboard) +
                           table_as_source("\nkc_item kc_joystick[NUM_ALL_OTHER_CONTROLS] = {\n", kc_joystick) +
                           table_as_source("\nkc_item kc_mouse[NUM_OTHER_CONTROLS] = {\n", kc_mouse));
}

// ---- The screen

class BindingEditor {
public:
    // Items and defaults are only referred to, so both have to outlive the editor. An item's id
    // has to be its index in both.
    BindingEditor(BindingScreen screen, const char* title, std::span<kc_item> items, std::span<const uint8_t> defaults)
        : view_(screen, title), items_(items), defaults_(defaults) {}

    void run(bool game_runs) {
        game_runs_ = game_runs;
        draw_all();
        for (Pointer pointer;;) {
            gr_update();
            const int key = key_inkey_press();
            pointer.read();
            // multi_menu_poll is called only when a game runs behind the screen, and its -1 closes
            // the screen. Closing is tested first, so the key or click that closes the screen is
            // not also handled as a command.
            if ((game_runs_ && multi_menu_poll() == -1) || key == KEY_ESC ||
                (pointer.released && view_.is_over_close_box(pointer)))
                return;
            handle_key(key);
            handle_pointer(pointer);
        }
    }

private:
    kc_item& current() { return items_[current_]; }

    // The four directions follow the item's own links, which are indexes into the table. Other
    // keys do nothing.
    void handle_key(int key) {
        switch (key) {
        case KEY_UP:
        case KEY_PAD8: return move_to(current().up);
        case KEY_DOWN:
        case KEY_PAD2: return move_to(current().down);
        case KEY_LEFT:
        case KEY_PAD4: return move_to(current().left);
        case KEY_RIGHT:
        case KEY_PAD6: return move_to(current().right);
        case KEY_ENTER:
        case KEY_PAD_ENTER: return change_current();
        case KEY_SPACE: return kc_next_joyaxis();
        case KEY_D | KEY_CTRLED: return set_current(KC_UNBOUND);
        case KEY_R | KEY_CTRLED: return load_defaults();
        case KEY_F12: return write_bindings_as_source();
        case KEY_PRINT_SCREEN: return save_screen_shot(false);
        }
    }

    void handle_pointer(const Pointer& pointer) {
        // The selection follows the pointer while it is held down. Letting go over the selected
        // item then changes it, so a plain click does both.
        for (const kc_item& item : items_) {
            if (pointer.held && view_.is_over(item, pointer))
                move_to(item.id);
        }
        if (pointer.released && view_.is_over(current(), pointer))
            change_current();
    }

    // The old item is drawn unselected before current_ changes, since current() goes by it.
    void move_to(int index) {
        view_.kc_drawitem(current(), false);
        current_ = index;
        view_.kc_drawitem(current(), true);
    }

    void draw_all() {
        for (const kc_item& item : items_)
            view_.kc_drawitem(item, false);
        view_.kc_drawitem(current(), true);
    }

    void set_current(int value) {
        current().value = uint8_t(value);
        view_.kc_drawitem(current(), true);
    }

    void load_defaults() {
        // Matched by id and not by position; the changes show only once everything is redrawn.
        for (kc_item& item : items_)
            item.value = defaults_[item.id];
        draw_all();
    }

    void change_current() {
        // Without this the Enter or click that led here could be captured as the new binding.
        game_flush_inputs();
        // An inversion has nothing to capture and just flips: 1 becomes 0, and anything else
        // becomes 1.
        if (current().type == BT_INVERT)
            return set_current(current().value == 1 ? 0 : 1);

        view_.show_prompt(current().type);
        if (const std::optional<int> value = capture())
            bind_current(*value);
        view_.erase_prompt();
        draw_all();
        // Keeps the key that was just bound from being handled as a command by run.
        game_flush_inputs();
    }

    // Nothing after Esc.
    std::optional<int> capture() {
        // Made once per capture, because it compares with the state at its start; a new one on
        // each pass would lose the motion summed so far.
        for (BindingCapture devices(items_, current());;) {
            // Called for the sake of the running game. The answer is not used here; run asks again
            // on its next pass.
            if (game_runs_)
                multi_menu_poll();
            const int key = key_inkey();
            // Tested before the devices, so that Esc wins over a control held at the same time.
            if (key == KEY_ESC)
                return std::nullopt;
            if (key == KEY_PRINT_SCREEN && current().type != BT_KEY)
                save_screen_shot(false);
            if (const std::optional<int> value = devices.poll())
                return value;
            view_.kc_drawquestion(current());
            gr_update();
            kv_delay(CAPTURE_PASS_MILLISECONDS);
        }
    }

    // A key, button or axis does one thing in each table.
    void bind_current(int value) {
        // Also clears the current item when it already has this value, so the assignment has to
        // come after the loop. If button 3 belonged to another item, that item ends up unbound.
        for (kc_item& item : items_) {
            if (item.type == current().type && item.value == value)
                item.value = KC_UNBOUND;
        }
        current().value = uint8_t(value);
    }

    void kc_next_joyaxis() {
        // Tries the axes after the present one, wrapping round: from 1 it goes to 2, then 3. The
        // loop's condition makes this do nothing for items of other types. If every axis is taken,
        // the item stays as it is.
        for (int step = 1; current().type == BT_JOY_AXIS && step <= JOY_MAX_AXES; ++step) {
            const int axis = (current().value + step) % JOY_MAX_AXES;
            if (!is_bound_elsewhere(items_, current(), axis)) {
                set_current(axis);
                return game_flush_inputs();
            }
        }
    }

    BindingView view_;
    std::span<kc_item> items_;
    std::span<const uint8_t> defaults_;
    int current_ = 0;
    bool game_runs_ = false;
};

void kconfig_sub(BindingScreen screen, const char* title, std::span<kc_item> items, std::span<const uint8_t> defaults) {
    const bool game_runs = game_runs_behind_menus();
    // The clock is stopped only when no game has to go on behind the screen.
    const TimeStopped clock(!game_runs);
    const ModalInput input;
    // Old input must not reach the editor, and after it closes, the editor's input must not reach
    // the game.
    game_flush_inputs();
    BindingEditor(screen, title, items, defaults).run(game_runs);
    game_flush_inputs();
}

// The defaults are those of the control type; the combined type has none of its own.
const BindingRow& device_defaults(InputDevice device) {
    // The type serves as an index only below CONTROL_MAX_TYPES; for any other the device's own row
    // is used.
    return default_kconfig_settings[Config_control_type < CONTROL_MAX_TYPES ? Config_control_type : uint8_t(device)];
}

void run_screen(BindingScreen screen, const char* title) {
    switch (screen) {
    case BINDINGS_KEYBOARD: return kconfig_sub(screen, title, kc_keyboard, default_kconfig_settings[CONTROL_KEYBOARD]);
    case BINDINGS_JOYSTICK: return kconfig_sub(screen, title, kc_joystick, device_defaults(CONTROL_JOYSTICK));
    case BINDINGS_MOUSE: return kconfig_sub(screen, title, kc_mouse, device_defaults(CONTROL_MOUSE));
    case BINDINGS_WEAPON_KEYS: return kconfig_sub(screen, title, kc_q3v, default_kconfig_q3v_settings);
    case BINDINGS_JOYSTICK_THEN_MOUSE:
        // The mouse screen follows however the joystick screen was closed.
        run_screen(BINDINGS_JOYSTICK, "JOYSTICK");
        return run_screen(BINDINGS_MOUSE, "MOUSE");
    }
}

} // namespace

void kconfig(BindingScreen screen, const char* title) {
    // Comes before the copy below, which has to be of the screen in the mode that the editor draws
    // in.
    set_screen_mode(SCREEN_MODE_MENU);
    // Set before run_screen, since device_defaults chooses its row by this type.
    if (screen == BINDINGS_JOYSTICK_THEN_MOUSE)
        Config_control_type = CONTROL_JOYSTICK_AND_MOUSE;
    kc_set_controls();
    const OwnedBitmap covered = copy_of(grd_curscreen->canvas.bitmap);

    run_screen(screen, title);

    // Puts back the picture that the editor has drawn over.
    gr_bm_bitblt(covered.w, covered.h, 0, 0, 0, 0, covered, grd_curscreen->canvas.bitmap);
    // The switch to menu mode took the game's screen away, so the cockpit has to be set up again.
    reset_cockpit();
    kc_store_controls();
}
