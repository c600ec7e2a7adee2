/*
 * Lets the player edit the extended options of a profile in a menu. The menu works on local
 * copies, and it reopens until both typed numbers are in range; then the copies are written back
 * to the profile. The submenu of allowed objects is the exception, since it writes its part of the
 * profile as soon as it closes.
 */
#include "net/protocol/extended_options.h"

#include "core/format.h"
#include "main/data/text.h"
#include "main/menus/message_box.h"
#include "main/multi/allowed_powerups.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/records.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// These index the menu's item array, so their order must match the order in which
// network_get_q3v_params builds it, labels included.
enum Item {
    ITEM_SHORT_PACKETS,
    ITEM_RATE_LABEL,
    ITEM_RATE,
    ITEM_SOCKET_LABEL,
    ITEM_SOCKET,
    ITEM_EXTENDED_LABEL,
    ITEM_EXTENDED_ONLY,
    ITEM_MAX_PLAYERS,
    ITEM_ALLOWED_OBJECTS,
    ITEM_DROP_VULCAN_AMMO,
    ITEM_IGNORE_AND_GHOST,
    ITEM_RADAR,
    ITEM_ALTERNATE_VULCAN,
};

// Pairs each checkbox with the profile entry that takes its value when the menu is done. A new
// checkbox needs a pair here, or its change is lost.
constexpr std::pair<Item, ProfileEntry> CHECKBOXES[] = {
    {ITEM_SHORT_PACKETS, PROFILE_SHORT_PACKETS},
    {ITEM_EXTENDED_ONLY, PROFILE_EXTENDED_ONLY},
    {ITEM_DROP_VULCAN_AMMO, PROFILE_DROP_VULCAN_AMMO},
    {ITEM_IGNORE_AND_GHOST, PROFILE_IGNORE_AND_GHOST},
    {ITEM_RADAR, PROFILE_RADAR},
    {ITEM_ALTERNATE_VULCAN, PROFILE_ALTERNATE_VULCAN},
};

void network_get_allowed_objects(MultiProfile& values) {
    // A view into the profile itself, so the transform after the menu writes straight into
    // `values`.
    const auto allowed = std::span(values).subspan(PROFILE_FIRST_POWERUP_CLASS, POWERUP_CLASS_COUNT);
    std::array<menu_item, POWERUP_CLASS_COUNT> items;
    std::ranges::transform(multi_allow_powerup_text, allowed, items.begin(), menu_check);
    newmenu_do(nullptr, "Objects to allow", items);
    std::ranges::transform(items, allowed.begin(), &menu_item::value);
}

// A number out of range is complained about and replaced.
bool accept_number(std::span<char> text, int min, int max, int fallback, const char* complaint) {
    // Text without a leading number reads as 0. That is a valid socket offset, so an empty socket
    // field passes.
    const int number = std::atoi(text.data());
    if (number >= min && number <= max)
        return true;
    nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "%s", complaint);
    format_into(text, "%d", fallback);
    return false;
}

TextLine player_limit_label(int limit) { return format_line("Maximum players: %d", limit); }

} // namespace

void network_get_q3v_params(MultiProfile& values, int most_players) {
    char rate[sizeof "20"];
    char socket[sizeof "-99"];
    format_into(rate, "%d", values[PROFILE_PACKETS_PER_SECOND]);
    format_into(socket, "%d", values[PROFILE_SOCKET]);
    // Keeps a stored limit from starting the slider beyond its right end.
    int limit = std::min(values[PROFILE_MAX_PLAYERS], most_players);
    // The slider item points at this text, so the label must outlive the menu, and rewriting it
    // changes what the item shows.
    TextLine limit_label = player_limit_label(limit);

    std::array items{
        menu_check("Short packets", values[PROFILE_SHORT_PACKETS]),
        menu_text("Packets per second (2 to 20)"),
        menu_input(rate),
        menu_text("Network socket (-99 to 99)"),
        menu_input(socket),
        menu_text("Options below need Q3V only games"),
        menu_check("Q3V only game", values[PROFILE_EXTENDED_ONLY]),
        menu_slider(limit_label.c_str(), limit - MIN_NET_PLAYERS, 0, most_players - MIN_NET_PLAYERS),
        menu_entry("Set objects allowed..."),
        menu_check("Drop vulcan ammo", values[PROFILE_DROP_VULCAN_AMMO]),
        menu_check("Enable ignore/ghost", values[PROFILE_IGNORE_AND_GHOST]),
        menu_check("Enable radar", values[PROFILE_RADAR]),
        menu_check("Short Vulcanfire", values[PROFILE_ALTERNATE_VULCAN]),
    };
    const auto network_q3v_param_poll = [&](std::span<menu_item> shown, int&, int) {
        menu_item& slider = shown[ITEM_MAX_PLAYERS];
        // The slider counts from 0 at MIN_NET_PLAYERS. The exchange stores the new limit and
        // yields the old one, so the label is rebuilt just when the limit moved.
        if (std::exchange(limit, slider.value + MIN_NET_PLAYERS) != slider.value + MIN_NET_PLAYERS) {
            limit_label = player_limit_label(limit);
            slider.redraw = true;
        }
    };

    // `start` is both the item chosen and the one on which the menu reopens: the submenu returns
    // to its own entry, and a rejected number puts the cursor on its field.
    for (int start = ITEM_SHORT_PACKETS;;) {
        start = newmenu_do1(nullptr, "Q3V options", items, network_q3v_param_poll, start);
        if (start == ITEM_ALLOWED_OBJECTS)
            network_get_allowed_objects(values);
        else if (!accept_number(rate, MIN_PACKETS_PER_SECOND, MAX_PACKETS_PER_SECOND, DEFAULT_PACKETS_PER_SECOND,
                                "Invalid value for packets per second"))
            start = ITEM_RATE;
        else if (!accept_number(socket, -MAX_SOCKET_OFFSET, MAX_SOCKET_OFFSET, 0, "Invalid value for network socket"))
            start = ITEM_SOCKET;
        else
            break;
    }

    for (const auto& [item, entry] : CHECKBOXES)
        values[entry] = items[item].value;
    // Both texts passed accept_number on the way out of the loop, so they convert to numbers in
    // range.
    values[PROFILE_PACKETS_PER_SECOND] = std::atoi(rate);
    values[PROFILE_SOCKET] = std::atoi(socket);
    values[PROFILE_MAX_PLAYERS] = items[ITEM_MAX_PLAYERS].value + MIN_NET_PLAYERS;
}
