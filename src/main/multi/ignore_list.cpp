/*
 * Keeps a table of ignored names and matches the players' connection state to it. The commands
 * find a player by name or by place and hand the result to ignore or stop_ignoring, which do
 * nothing if no player was found. Names are stored and compared in capitals, so upper and lower
 * case don't matter.
 */
#include "main/multi/ignore_list.h"

#include "core/strings.h"
#include "main/cockpit/hud_message.h"
#include "main/game/player.h"
#include "main/multi/chat.h"
#include "main/multi/player_commands.h"
#include "net/protocol/roster.h"

#include <algorithm>

namespace {

std::array<std::string, MAX_PLAYERS> ignorelist; // in capitals; an empty entry is free

// Compares exactly, so callers pass capitals. An empty name finds the first free entry, or null
// when the table is full.
std::string* find_entry(const std::string& name) {
    const auto entry = std::ranges::find(ignorelist, name);
    return entry == ignorelist.end() ? nullptr : &*entry;
}

void ignore(std::optional<int> player) {
    if (!player)
        return;
    const std::string name = upper_case(Players[*player].name);
    std::string* const free_entry = find_entry("");

    if (player == Player_num) {
        hud_message(HUD_CLASS_GENERAL, "You cannot ignore yourself!");
    } else if (checkignore(name.c_str())) {
        hud_message(HUD_CLASS_GENERAL, "You've already ignored %s!", name.c_str());
    } else if (!free_entry) {
        hud_message(HUD_CLASS_GENERAL, "Ignore slots are full!");
    } else {
        *free_entry = name;
        hud_message(HUD_CLASS_GENERAL, "Now ignoring %s!", name.c_str());
        multi_announce("I'm now ignoring %s!", name.c_str());
        network_disconnect_player(*player);
    }
}

void stop_ignoring(std::optional<int> player) {
    if (!player)
        return;
    const std::string name = upper_case(Players[*player].name);
    if (!checkignore(name.c_str())) {
        hud_message(HUD_CLASS_GENERAL, "Player %s not currently ignored!", name.c_str());
        return;
    }
    // The pointer can't be null here, because checkignore has just found the same name.
    find_entry(name)->clear();
    hud_message(HUD_CLASS_GENERAL, "Now unignoring %s!", name.c_str());
    Players[*player].connected = CONNECT_PLAYING;
}

} // namespace

// The empty name is ruled out first, since it would match a free entry and count as ignored.
bool checkignore(const char* name) { return name[0] != '\0' && find_entry(upper_case(name)); }

void addignore(const char* name) { ignore(player_named(upper_case(name).c_str(), "IGNORE")); }
void addignore_by_number(int place) { ignore(player_in_place(place, "IGNOREN")); }
void eraseignore(const char* name) { stop_ignoring(player_named(upper_case(name).c_str(), "UNIGNORE")); }
void eraseignore_by_number(int place) { stop_ignoring(player_in_place(place, "UNIGNOREN")); }

// Players must be reconnected before the table is emptied, because checkignore reads that table to
// tell who was ignored.
void clearignore() {
    for (player& p : Players)
        if (checkignore(p.name))
            p.connected = CONNECT_PLAYING;
    ignorelist = {};
    hud_message(HUD_CLASS_GENERAL, "Clearing ignore list!");
}

void listignore() {
    std::string names;
    for (const std::string& name : ignorelist)
        if (!name.empty())
            names += name + ", ";
    hud_message(HUD_CLASS_GENERAL, "%s", names.empty() ? "There is no one on the ignore list!" : names.c_str());
}
