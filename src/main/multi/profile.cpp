/*
 * Moves the settings of a network game between netgame_info, a flat table of numbers and a text
 * file. putto_multivalues and putfrom_multivalues convert between the first two,
 * save_multi_profile and get_multi_profile between the last two, and do_multi_profile puts menus
 * in front of the file side. An entry's index is its key in the file, so renumbering entries
 * changes what saved profiles mean. The global restrict_mode lies outside netgame_info but travels
 * along.
 */
#include "main/multi/profile.h"

#include "core/args.h"
#include "core/bounds.h"
#include "core/cfile.h"
#include "core/format.h"
#include "core/safe_file.h"
#include "core/strings.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/menus/file_selector.h"
#include "main/menus/message_box.h"
#include "main/multi/restricted_join.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/records.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int PROFILE_NAME_LENGTH = 8;

// Pairs a table entry with a flag bit, so that one list serves both spread_flags and gather_flags.
struct FlagEntry {
    ProfileEntry entry;
    uint32_t bit;
};

constexpr FlagEntry GAME_FLAGS[] = {{PROFILE_CLOSED, NETGAME_FLAG_CLOSED},
                                    {PROFILE_SHOW_ON_MAP, NETGAME_FLAG_SHOW_MAP}};

constexpr FlagEntry EXTENDED_OPTIONS[] = {
    {PROFILE_SHORT_PACKETS, NETEXT_SHORT_PACKETS},   {PROFILE_DROP_VULCAN_AMMO, NETEXT_DROP_VULCAN_AMMO},
    {PROFILE_IGNORE_AND_GHOST, NETEXT_IGNORE_GHOST}, {PROFILE_RADAR, NETEXT_RADAR},
    {PROFILE_ALTERNATE_VULCAN, NETEXT_ALT_VULCAN},
};

void spread_flags(MultiProfile& values, std::span<const FlagEntry> flags, uint32_t bits) {
    for (const auto [entry, bit] : flags)
        values[entry] = (bits & bit) != 0;
}

uint32_t gather_flags(const MultiProfile& values, std::span<const FlagEntry> flags) {
    uint32_t bits = 0;
    for (const auto [entry, bit] : flags)
        if (values[entry])
            bits |= bit;
    return bits;
}

// Applied to values read from a file, since putfrom_multivalues later narrows several of them to a
// byte. A flag of 5 becomes 1.
int within_its_range(int entry, int value) {
    switch (entry) {
    case PROFILE_DIFFICULTY: return std::clamp(value, 0, NUM_DIFFICULTY_LEVELS - 1);
    case PROFILE_REACTOR_LIFE: return std::clamp(value, 0, MAX_REACTOR_INVUL_STEPS);
    case PROFILE_PACKETS_PER_SECOND: return std::clamp(value, MIN_PACKETS_PER_SECOND, MAX_PACKETS_PER_SECOND);
    case PROFILE_SOCKET: return std::clamp(value, -MAX_SOCKET_OFFSET, MAX_SOCKET_OFFSET);
    case PROFILE_MAX_PLAYERS: return std::clamp(value, MIN_NET_PLAYERS, MAX_NET_PLAYERS);
    default: // a flag, or one of the spare entries at the end
        return entry < PROFILE_FIRST_POWERUP_CLASS + NETEXT_POWERUP_CLASSES ? value != 0 : value;
    }
}

std::string profile_file(std::string_view name) { return removeext(name) + ".pfl"; }

bool choose_and_load(MultiProfile& values) {
    const auto name = newmenu_get_filename("Select profile", "*.pfl", true);
    if (name)
        get_multi_profile(values, lower_case(*name));
    return name.has_value();
}

void name_and_save(const MultiProfile& values) {
    char name[PROFILE_NAME_LENGTH + 1] = "";
    std::array items{menu_text("Profile name:"), menu_input(name)};
    if (newmenu_do("Save Profile", nullptr, items) >= 0)
        save_multi_profile(values, lower_case(name) + ".pfl");
}

} // namespace

void putto_multivalues(MultiProfile& values, const netgame_info& game, int socket) {
    // Clears the mode entries, as only the current mode is set below. Entries from the powerup
    // classes on are not cleared; each class is assigned its own bit.
    std::fill_n(values.begin(), PROFILE_FIRST_POWERUP_CLASS, 0);
    if (game.mode < NETGAME_MODE_COUNT)
        values[PROFILE_FIRST_MODE + game.mode] = 1;
    spread_flags(values, GAME_FLAGS, game.game_flags);
    spread_flags(values, EXTENDED_OPTIONS, game.ext_flags);
    // The lowest bits of ext_flags stand for one powerup class each: with binary 101 there,
    // classes 0 and 2 get 1 and class 1 gets 0.
    for (int bit = 0; bit < NETEXT_POWERUP_CLASSES; bit++)
        values[PROFILE_FIRST_POWERUP_CLASS + bit] = game.ext_flags >> bit & 1;

    values[PROFILE_DIFFICULTY] = game.difficulty;
    values[PROFILE_REACTOR_LIFE] = game.control_invul_time;
    values[PROFILE_RESTRICTED] = restrict_mode;
    values[PROFILE_PACKETS_PER_SECOND] = game.packets_per_sec;
    values[PROFILE_SOCKET] = socket;
    values[PROFILE_EXTENDED_ONLY] = is_extended(game);
    values[PROFILE_MAX_PLAYERS] = game.max_numplayers;
}

int putfrom_multivalues(const MultiProfile& values, netgame_info& game) {
    // Runs downwards so that the lowest mode set wins: with 1 and 3 set, 3 is assigned first and 1
    // replaces it. With none set the mode stays.
    for (int mode = NETGAME_MODE_COUNT - 1; mode >= 0; mode--)
        if (values[PROFILE_FIRST_MODE + mode])
            game.mode = static_cast<uint8_t>(mode);
    game.game_flags = static_cast<uint8_t>(gather_flags(values, GAME_FLAGS));
    // Starts the flags afresh, so bits without an entry are lost; the powerup classes must be
    // added after it.
    game.ext_flags = gather_flags(values, EXTENDED_OPTIONS);
    for (int bit = 0; bit < NETEXT_POWERUP_CLASSES; bit++)
        if (values[PROFILE_FIRST_POWERUP_CLASS + bit])
            game.ext_flags |= 1u << bit;

    game.difficulty = static_cast<uint8_t>(values[PROFILE_DIFFICULTY]);
    game.control_invul_time = values[PROFILE_REACTOR_LIFE];
    restrict_mode = values[PROFILE_RESTRICTED] != 0;
    game.packets_per_sec = static_cast<uint8_t>(values[PROFILE_PACKETS_PER_SECOND]);
    game.protocol = values[PROFILE_EXTENDED_ONLY] ? extended_protocol() : PROTOCOL_NORMAL;
    game.max_numplayers = static_cast<uint8_t>(values[PROFILE_MAX_PLAYERS]);

    // A socket on the command line takes precedence if it is within the range; otherwise the
    // profile's value counts.
    const auto socket = arg_number("-socket");
    return socket && *socket >= -MAX_SOCKET_OFFSET && *socket <= MAX_SOCKET_OFFSET ? *socket : values[PROFILE_SOCKET];
}

void save_multi_profile(const MultiProfile& values, std::string_view name) {
    std::string text;
    for (int entry = 0; entry < PROFILE_ENTRY_COUNT; entry++)
        text += format_string("%i=%i\n", entry, values[entry]);
    nm_messagebox(nullptr, {txt(TXT_OK)}, replace_file(profile_file(name), text) ? "Save Successful" : "Save Failed");
}

// Entries that the file lacks keep their present value, as do all of them when the file cannot be
// opened.
void get_multi_profile(MultiProfile& values, std::string_view name) {
    const FileHandle file = open_file(profile_file(name), "r");
    if (!file) {
        nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "No such profile.");
        return;
    }
    while (!std::feof(file.get()) && !std::ferror(file.get())) {
        int entry = 0;
        int value = 0;
        // Nine characters at most always fit an int. A line counts only if both numbers are read
        // and the first is an index of the table; other lines are skipped.
        if (std::sscanf(fsplitword(file.get(), '\n').c_str(), "%9d =%9d", &entry, &value) == 2 &&
            is_index_of(entry, values))
            values[entry] = within_its_range(entry, value);
    }
}

// True only when a file was picked for loading; saving and cancelling give false.
bool do_multi_profile(MultiProfile& values) {
    // Must keep the order of the buttons, as the box's result is compared with these values.
    enum { LOAD, SAVE };
    const int choice = nm_messagebox(nullptr, {"Load Profile", "Save Profile"}, "Multi Profile");
    if (choice == SAVE)
        name_and_save(values);
    return choice == LOAD && choose_and_load(values);
}
