/*
 * Shows the weapons as menu lines in order of rank, lets Shift with an arrow swap neighbouring
 * lines, and turns the final positions back into ranks. A divider line moves like a weapon:
 * weapons above it get positive ranks, those below it negative ones. Each line carries its weapon
 * in `value`, so text and value must move together.
 */
#include "main/menus/weapon_order_menu.h"

#include "main/data/text.h"
#include "main/game/player.h"
#include "main/menus/menu.h"
#include "main/pilot/weapon_order.h"
#include "platform/key_codes.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int DIVIDER = -1; // in place of a weapon

constexpr const char* LASER_LEVEL_NAMES[] = {"Laser L1",      "Laser L2",      "Laser L3",      "Laser L4",
                                             "Quad Laser L1", "Quad Laser L2", "Quad Laser L3", "Quad Laser L4"};

// An entry carries its weapon in `value`, which the menu leaves alone.
menu_item entry_for(int weapon, TextId first_name) {
    // The laser names follow the ordinary primary weapons: weapon MAX_PRIMARY_WEAPONS is "Laser
    // L1", and the eight names allow for an order of at most MAX_PRIMARY_WEAPONS + 8 entries.
    menu_item entry = menu_entry(weapon == DIVIDER              ? "--- Never autoselect below ---"
                                 : weapon < MAX_PRIMARY_WEAPONS ? txt(first_name, weapon)
                                                                : LASER_LEVEL_NAMES[weapon - MAX_PRIMARY_WEAPONS]);
    entry.value = weapon;
    return entry;
}

// Swaps the current entry with a neighbour, and lets a plain arrow key take the highlight along.
void reorder_poll(std::span<menu_item> items, int& key, int current) {
    const bool up = key == (KEY_UP | KEY_SHIFTED) || key == (KEY_PAD8 | KEY_SHIFTED);
    const bool down = key == (KEY_DOWN | KEY_SHIFTED) || key == (KEY_PAD2 | KEY_SHIFTED);
    // Any other key gives current + 0 - 0, and the test below then leaves the menu alone.
    const int other = current + down - up;
    if (other == current || other < 0 || other >= int(items.size()))
        return;
    std::swap(items[current].text, items[other].text);
    std::swap(items[current].value, items[other].value);
    items[current].redraw = items[other].redraw = true;
    key = up ? KEY_UP : KEY_DOWN;
}

void reorder(const char* subtitle, std::span<int> order, TextId first_name) {
    std::vector<menu_item> items;
    for (int weapon = DIVIDER; weapon < int(order.size()); ++weapon)
        items.push_back(entry_for(weapon, first_name));
    // Highest rank first, with the divider at 0. An order of {2, -1, 1} gives weapon 0, weapon 2,
    // the divider, weapon 1.
    std::ranges::sort(items, std::greater(),
                      [&](const menu_item& item) { return item.value == DIVIDER ? 0 : order[item.value]; });

    newmenu_do(nullptr, subtitle, items, reorder_poll);

    // The divider's index is the number of weapons above it, and so the rank of the top line. With
    // the divider third of four lines, the ranks run 2, 1, 0, -1, and the 0 is not stored.
    int rank = int(std::ranges::find(items, DIVIDER, &menu_item::value) - items.begin());
    for (const menu_item& item : items) {
        if (item.value != DIVIDER)
            order[item.value] = rank;
        --rank;
    }
    count_autoselect_weapons();
}

} // namespace

void reorder_primary() { reorder("Reorder primary\nShift+Up/Down to move item", primary_order, TXT_PRIMARY_LASER); }

void reorder_secondary() {
    reorder("Reorder secondary\nShift+Up/Down to move item", secondary_order, TXT_SECONDARY_STANDARD);
}
