/*
 * Builds the tables of bindable items and the default settings at compile time, then copies values
 * between tables and settings at run time. An item's index is also its position in the settings
 * row, which ties the layouts, the enums and the stored bytes together. Resetting or switching to
 * the console layout changes only the settings, so kc_set_controls must follow before the tables
 * show it. Edits made in the tables reach the settings only through kc_store_controls, which picks
 * its tables by the control type in force at that moment.
 */
#include "main/menus/bindings.h"

#include "main/data/text.h"
#include "main/pilot/config.h"
#include "platform/key_codes.h"

#include <algorithm>
#include <span>

namespace {

// One label for each pair of items in kc_q3v, in the order of WeaponControl.
constexpr const char* WEAPON_KEY_LABELS[] = {
    "WEAPON 1", "WEAPON 2", "WEAPON 3", "WEAPON 4",    "WEAPON 5",      "WEAPON 6",         "WEAPON 7",
    "WEAPON 8", "WEAPON 9", "WEAPON 0", "CYC PRIMARY", "CYC SECONDARY", "TOGGLE PRIM AUTO", "TOGGLE SEC AUTO"};

// ---- The screens' layouts, in 320x200 units

constexpr int VALUE_WIDTH = 26;
constexpr int INVERT_WIDTH = 8;
// Measured from the left edge of the first box, so it must exceed VALUE_WIDTH: 29 less 26 leaves a
// gap of 3 units.
constexpr int SECOND_BOX_OFFSET = 29;
constexpr int INVERT_BOX_OFFSET = 48;

struct Place {
    int x, y, label_w;
};

// A second box is made by widening the label: with a label_w of 71 at x 15 the first box starts at
// 86, and an offset of 29 puts the second at 115. Both items then share one label at one place.
// The id and the links stay zero until linked() fills them in.
constexpr kc_item make_item(int label, BindingType type, Place place, int box_offset = 0) {
    kc_item item{};
    item.x = int16_t(place.x);
    item.y = int16_t(place.y);
    item.label_w = int16_t(place.label_w + box_offset);
    item.value_w = type == BT_INVERT ? INVERT_WIDTH : VALUE_WIDTH;
    item.label = int16_t(label);
    item.type = type;
    item.value = KC_UNBOUND;
    return item;
}

// The item whose value box comes next in the order of `position`, wrapping round.
constexpr int16_t next_item(std::span<const kc_item> items, const kc_item& from, auto position) {
    // Unsigned wrap-around does the cycling. From position 100, an item at 103 is at distance 2,
    // one at 90 wraps to 4294967285, and the item itself gets the largest value there is, so it is
    // chosen only when alone. From the last position, the lowest one of all wins.
    const auto distance = [&](const kc_item& item) { return unsigned(position(item) - position(from) - 1); };
    return std::ranges::min(items, {}, distance).id;
}

// Numbers the items and links them: Down walks the value boxes column by column, Right walks them row by row.
template <size_t Count> constexpr std::array<kc_item, Count> linked(std::array<kc_item, Count> items) {
    constexpr int LINE = 1024; // longer than any row or column
    // Both orders go by the left edge of the value box, not of the label, which paired items
    // share. The first keyboard item, with its box at 86 and y 49, gets 86 * 1024 + 49 = 88113
    // here and 49 * 1024 + 86 = 50262 by rows.
    const auto by_columns = [](const kc_item& item) { return (item.x + item.label_w) * LINE + item.y; };
    const auto by_rows = [](const kc_item& item) { return item.y * LINE + item.x + item.label_w; };
    // All ids must be set before any linking, because next_item returns an id that is then used as
    // an index.
    for (size_t i = 0; i < Count; ++i)
        items[i].id = int16_t(i);
    for (kc_item& item : items) {
        item.down = next_item(items, item, by_columns);
        item.right = next_item(items, item, by_rows);
        // Up and Left are the reverse of Down and Right. As long as no two boxes share a position,
        // each order is a single ring, so every item receives exactly one of each.
        items[item.down].up = items[item.right].left = item.id;
    }
    return items;
}

constexpr Place left_half(int y) { return {15, y, 71}; }
constexpr Place right_half(int y) { return {158, y, 83}; }

// One entry yields two adjacent items, the first key at an even index and the second key right
// after it.
struct KeyControl {
    TextId label;
    Place place;
    uint8_t key = KC_UNBOUND, second_key = KC_UNBOUND; // by default
};

// In the order of KeyboardControl.
constexpr KeyControl KEY_CONTROLS[NUM_ALL_KEY_CONTROLS / 2] = {
    {TXT_PITCH_FORWARD, left_half(49), KEY_UP, KEY_PAD8},
    {TXT_PITCH_BACKWARD, left_half(57), KEY_DOWN, KEY_PAD2},
    {TXT_TURN_LEFT, left_half(65), KEY_LEFT, KEY_PAD4},
    {TXT_TURN_RIGHT, left_half(73), KEY_RIGHT, KEY_PAD6},
    {TXT_SLIDE_ON, left_half(85), KEY_LALT},
    {TXT_SLIDE_LEFT, left_half(93), KC_UNBOUND, KEY_PAD1},
    {TXT_SLIDE_RIGHT, left_half(101), KC_UNBOUND, KEY_PAD3},
    {TXT_SLIDE_UP, left_half(109), KC_UNBOUND, KEY_PAD_MINUS},
    {TXT_SLIDE_DOWN, left_half(117), KC_UNBOUND, KEY_PAD_PLUS},
    {TXT_BANK_ON, left_half(129)},
    {TXT_BANK_LEFT, left_half(137), KEY_Q, KEY_PAD7},
    {TXT_BANK_RIGHT, left_half(145), KEY_E, KEY_PAD9},
    {TXT_FIRE_PRIMARY, right_half(49), KEY_LCTRL, KEY_RCTRL},
    {TXT_FIRE_SECONDARY, right_half(57), KEY_SPACE},
    {TXT_FIRE_FLARE, right_half(65), KEY_F},
    {TXT_ACCELERATE, right_half(105), KEY_A},
    {TXT_REVERSE, right_half(113), KEY_Z},
    {TXT_DROP_BOMB, right_half(73), KEY_B},
    {TXT_REAR_VIEW, right_half(85), KEY_R},
    {TXT_CRUISE_FASTER, right_half(125)},
    {TXT_CRUISE_SLOWER, right_half(133)},
    {TXT_CRUISE_OFF, right_half(141)},
    {TXT_AUTOMAP, right_half(93), KEY_TAB},
};

// Item i belongs to control i / 2, so item 25 is the second box of entry 12, the primary fire.
// This holds only while KEY_CONTROLS follows KeyboardControl; an entry out of place would bind the
// wrong control.
constexpr auto keyboard_table() {
    std::array<kc_item, NUM_ALL_KEY_CONTROLS> items{};
    for (int i = 0; i < NUM_ALL_KEY_CONTROLS; ++i)
        items[i] = make_item(KEY_CONTROLS[i / 2].label, BT_KEY, KEY_CONTROLS[i / 2].place, i % 2 * SECOND_BOX_OFFSET);
    return linked(items);
}

// The item names its own slot in the table, so these rows may stand in any order. Each has one
// place for the joystick screen and one for the mouse screen.
struct DeviceLayout {
    DeviceControl item;
    TextId label;
    Place joystick, mouse;
};

constexpr DeviceLayout DEVICE_BUTTONS[] = {
    {KC_BUTTON_FIRE_PRIMARY, TXT_FIRE_PRIMARY, {25, 46, 85}, {25, 46, 85}},
    {KC_BUTTON_FIRE_SECONDARY, TXT_FIRE_SECONDARY, {25, 54, 85}, {25, 54, 85}},
    {KC_BUTTON_FIRE_FLARE, TXT_FIRE_FLARE, {25, 62, 85}, {25, 62, 85}},
    {KC_BUTTON_DROP_BOMB, TXT_DROP_BOMB, {25, 70, 85}, {25, 70, 85}},
    {KC_BUTTON_ACCELERATE, TXT_ACCELERATE, {25, 82, 85}, {25, 85, 85}},
    {KC_BUTTON_REVERSE, TXT_REVERSE, {25, 90, 85}, {25, 93, 85}},
    {KC_BUTTON_REAR_VIEW, TXT_REAR_VIEW, {25, 102, 85}, {25, 109, 85}},
    {KC_BUTTON_SLIDE_ON, TXT_SLIDE_ON, {180, 46, 59}, {180, 46, 59}},
    {KC_BUTTON_SLIDE_LEFT, TXT_SLIDE_LEFT, {180, 54, 59}, {180, 54, 59}},
    {KC_BUTTON_SLIDE_RIGHT, TXT_SLIDE_RIGHT, {180, 62, 59}, {180, 62, 59}},
    {KC_BUTTON_SLIDE_UP, TXT_SLIDE_UP, {180, 70, 59}, {180, 70, 59}},
    {KC_BUTTON_SLIDE_DOWN, TXT_SLIDE_DOWN, {180, 78, 59}, {180, 78, 59}},
    {KC_BUTTON_BANK_ON, TXT_BANK_ON, {180, 90, 59}, {180, 90, 59}},
    {KC_BUTTON_BANK_LEFT, TXT_BANK_LEFT, {180, 98, 59}, {180, 98, 59}},
    {KC_BUTTON_BANK_RIGHT, TXT_BANK_RIGHT, {180, 106, 59}, {180, 106, 59}},
};

constexpr DeviceLayout DEVICE_AXES[] = {
    {KC_AXIS_PITCH, TXT_PITCH_AXIS, {22, 146, 51}, {103, 138, 58}},
    {KC_AXIS_TURN, TXT_TURN_AXIS, {22, 154, 51}, {103, 146, 58}},
    {KC_AXIS_SLIDE_SIDEWAYS, TXT_SLIDE_SIDEWAYS_AXIS, {164, 146, 58}, {103, 154, 58}},
    {KC_AXIS_SLIDE_VERTICAL, TXT_SLIDE_VERTICAL_AXIS, {164, 154, 58}, {103, 162, 58}},
    {KC_AXIS_BANK, TXT_BANK_AXIS, {164, 162, 58}, {103, 170, 58}},
    {KC_AXIS_THROTTLE, TXT_THROTTLE_AXIS, {164, 174, 58}, {103, 182, 58}},
};

// The pointer to member selects which of the two places is used. The 15 buttons and 6 axes, the
// latter with two items each, fill all 27 slots; a slot left out would stay a zeroed item in the
// top left corner.
constexpr auto device_table(Place DeviceLayout::*place, BindingType button_type, BindingType axis_type) {
    std::array<kc_item, NUM_OTHER_CONTROLS> items{};
    for (const DeviceLayout& button : DEVICE_BUTTONS)
        items[button.item] = make_item(button.label, button_type, button.*place);
    for (const DeviceLayout& axis : DEVICE_AXES) {
        items[axis.item] = make_item(axis.label, axis_type, axis.*place);
        // The invert box takes the slot right after its axis, as DeviceControl requires, and
        // repeats the axis's label at the same place.
        items[axis.item + 1] = make_item(axis.label, BT_INVERT, axis.*place, INVERT_BOX_OFFSET);
    }
    return linked(items);
}

constexpr auto weapon_key_table() {
    std::array<kc_item, NUM_WEAPON_CONTROLS> items{};
    for (int i = 0; i < NUM_WEAPON_CONTROLS; i += 2) {
        // Rows are 8 units apart, with 2 more before the cycling keys: item 18 is at y 121 and
        // item 20 at 131.
        const int y = 49 + 8 * (i / 2) + (i >= KC_CYCLE_PRIMARY ? 2 : 0);
        // 8 + 78 equals the 15 + 71 of left_half, so the boxes stay in the same columns and Down
        // still walks straight through them.
        const Place place = i >= KC_TOGGLE_PRIMARY_AUTOSELECT ? Place{8, y, 78} : left_half(y); // longer labels
        // Numbers from N_TEXT_STRINGS up tell kc_label to look in WEAPON_KEY_LABELS.
        items[i] = make_item(N_TEXT_STRINGS + i / 2, BT_KEY, place);
        items[i + 1] = make_item(N_TEXT_STRINGS + i / 2, BT_JOY_BUTTON, place, SECOND_BOX_OFFSET);
    }
    return linked(items);
}

// ---- The defaults

constexpr BindingRow default_keyboard_row() {
    BindingRow row{};
    // A row is longer than the table it serves, 60 bytes against 46 items here; the rest stays
    // unbound.
    row.fill(KC_UNBOUND);
    for (int i = 0; i < NUM_ALL_KEY_CONTROLS; i += 2) {
        row[i] = KEY_CONTROLS[i / 2].key;
        row[i + 1] = KEY_CONTROLS[i / 2].second_key;
    }
    return row;
}

enum DefaultAxes { NO_AXES, STEERING_AXES };

// Buttons are given by their stored number, which starts at 0.
constexpr BindingRow default_device_row(DefaultAxes axes,
                                        std::initializer_list<std::pair<DeviceControl, int>> buttons) {
    BindingRow row{};
    row.fill(KC_UNBOUND);
    // The invert slots hold a yes or no, so the fill value of KC_UNBOUND must be replaced there.
    for (const DeviceLayout& axis : DEVICE_AXES)
        row[axis.item + 1] = 0; // not inverted
    if (axes == STEERING_AXES) {
        row[KC_AXIS_TURN] = 0;
        row[KC_AXIS_PITCH] = 1;
    }
    for (const auto& [item, button] : buttons)
        row[item] = uint8_t(button);
    return row;
}

constexpr WeaponBindings default_weapon_keys() {
    WeaponBindings keys{};
    keys.fill(KC_UNBOUND);
    // Counts on KEY_1 to KEY_0 being consecutive codes with KEY_0 last. The keys land on the even
    // items, 1 on item 0 and 0 on item 18, while the joystick buttons in between stay unbound.
    for (int key = KEY_1; key <= KEY_0; ++key)
        keys[2 * (key - KEY_1)] = uint8_t(key);
    return keys;
}

void load_values(std::span<kc_item> items, std::span<uint8_t> settings) {
    for (kc_item& item : items) {
        // Any invert value other than 1, KC_UNBOUND included, becomes 0. The correction is written
        // to the settings too, so loading can change them.
        if (item.type == BT_INVERT && settings[item.id] != 1)
            settings[item.id] = 0;
        item.value = settings[item.id];
    }
}

// Writes only the bytes that have an item; the tail of the row keeps what it had.
void store_values(std::span<kc_item> items, std::span<uint8_t> settings) {
    for (const kc_item& item : items)
        settings[item.id] = item.value;
}

// Loading and storing share this one choice of tables, so they cover the same rows as long as the
// control type does not change in between. A device not in use keeps its old table values on
// loading and its old settings on storing.
void for_each_table_in_use(void (*transfer)(std::span<kc_item> items, std::span<uint8_t> settings)) {
    transfer(kc_keyboard, kconfig_settings[CONTROL_KEYBOARD]);
    if (controls_use_joystick())
        transfer(kc_joystick, kconfig_settings[CONTROL_JOYSTICK]);
    if (controls_use_mouse())
        transfer(kc_mouse, kconfig_settings[CONTROL_MOUSE]);
    transfer(kc_q3v, kconfig_q3v_settings);
}

} // namespace

// constinit guarantees that the tables are complete before any code runs, so other static
// initialisers may use them. Every value is KC_UNBOUND until kc_set_controls copies the settings
// in.
constinit std::array<kc_item, NUM_ALL_KEY_CONTROLS> kc_keyboard = keyboard_table();
constinit std::array<kc_item, NUM_ALL_OTHER_CONTROLS> kc_joystick =
    device_table(&DeviceLayout::joystick, BT_JOY_BUTTON, BT_JOY_AXIS);
constinit std::array<kc_item, NUM_OTHER_CONTROLS> kc_mouse =
    device_table(&DeviceLayout::mouse, BT_MOUSE_BUTTON, BT_MOUSE_AXIS);
constinit std::array<kc_item, NUM_WEAPON_CONTROLS> kc_q3v = weapon_key_table();

// clang-format off
constexpr BindingRows default_kconfig_settings{
    default_keyboard_row(),
    // CONTROL_JOYSTICK
    default_device_row(STEERING_AXES, {{KC_BUTTON_FIRE_PRIMARY, 0}, {KC_BUTTON_FIRE_SECONDARY, 1}}),
    // CONTROL_FLIGHT_STICK
    default_device_row(STEERING_AXES, {{KC_BUTTON_FIRE_PRIMARY, 5}, {KC_BUTTON_FIRE_SECONDARY, 12},
                                       {KC_BUTTON_SLIDE_LEFT, 7}, {KC_BUTTON_SLIDE_RIGHT, 15},
                                       {KC_BUTTON_SLIDE_UP, 19}, {KC_BUTTON_SLIDE_DOWN, 11},
                                       {KC_BUTTON_BANK_LEFT, 6}, {KC_BUTTON_BANK_RIGHT, 8}}),
    // CONTROL_HAT_STICK
    default_device_row(STEERING_AXES, {{KC_BUTTON_FIRE_PRIMARY, 0}, {KC_BUTTON_FIRE_SECONDARY, 1},
                                       {KC_BUTTON_FIRE_FLARE, 2}, {KC_BUTTON_DROP_BOMB, 3},
                                       {KC_BUTTON_SLIDE_LEFT, 7}, {KC_BUTTON_SLIDE_RIGHT, 15},
                                       {KC_BUTTON_SLIDE_UP, 19}, {KC_BUTTON_SLIDE_DOWN, 11}}),
    // CONTROL_GAMEPAD
    default_device_row(STEERING_AXES, {{KC_BUTTON_FIRE_PRIMARY, 3}, {KC_BUTTON_FIRE_SECONDARY, 0},
                                       {KC_BUTTON_ACCELERATE, 1}, {KC_BUTTON_REVERSE, 2}}),
    // CONTROL_MOUSE
    default_device_row(STEERING_AXES, {{KC_BUTTON_FIRE_PRIMARY, 0}, {KC_BUTTON_FIRE_SECONDARY, 1}}),
    // CONTROL_MOTION_MOUSE
    default_device_row(NO_AXES, {{KC_BUTTON_FIRE_PRIMARY, 0}, {KC_BUTTON_FIRE_SECONDARY, 1},
                                 {KC_BUTTON_FIRE_FLARE, 2}}),
};
// clang-format on
constexpr WeaponBindings default_kconfig_q3v_settings = default_weapon_keys();

// The settings start out as the defaults, so they are usable even before anything has been loaded.
BindingRows kconfig_settings = default_kconfig_settings;
WeaponBindings kconfig_q3v_settings = default_kconfig_q3v_settings;

void kc_set_controls() { for_each_table_in_use(load_values); }
void kc_store_controls() { for_each_table_in_use(store_values); }

// Resets the rows of all control types, not just the current one.
void kc_reset_settings() {
    kconfig_settings = default_kconfig_settings;
    kconfig_q3v_settings = default_kconfig_q3v_settings;
}

// Edits whatever settings are in place, so it belongs after kc_reset_settings, which would undo
// it. Except for the slide and bank keys cleared below, second keys are kept.
void kc_use_console_layout() {
    BindingRow& keys = kconfig_settings[CONTROL_KEYBOARD];
    keys[KC_KEY_FIRE_PRIMARY] = KEY_R;
    keys[KC_KEY_FIRE_SECONDARY] = KEY_L;
    keys[KC_KEY_ACCELERATE] = KEY_Y;
    keys[KC_KEY_REVERSE] = KEY_X;
    // A is the default key for accelerating, which has just moved to Y, so it is free here.
    keys[KC_KEY_BANK_ON] = KEY_A;
    // These defaults would act along with the diagonals, the fire button and the slide button.
    for (const int item : {KC_KEY_SLIDE_LEFT + 1, KC_KEY_SLIDE_RIGHT + 1, KC_KEY_BANK_LEFT + 1, KC_KEY_BANK_RIGHT + 1,
                           int(KC_KEY_REAR_VIEW), int(KC_KEY_AUTOMAP)})
        keys[item] = KC_UNBOUND;
}

const char* kc_label(const kc_item& item) {
    // For example, N_TEXT_STRINGS + 10 gives "CYC PRIMARY".
    return item.label < N_TEXT_STRINGS ? Text_string[item.label] : WEAPON_KEY_LABELS[item.label - N_TEXT_STRINGS];
}
