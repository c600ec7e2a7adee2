/*
 * Keeps a fixed table of banned address prefixes and the commands that change it. The commands
 * turn a name or a place into a player number and check that this machine is the master, then ban
 * and lift_ban change the table. Slots are emptied in place, so the table can have gaps, and
 * bansused has to be kept in step by hand. readbans replaces the whole table from the file, and
 * writebans stores the occupied slots.
 */
#include "main/multi/bans.h"

#include "core/args.h"
#include "core/format.h"
#include "core/safe_file.h"
#include "core/strings.h"
#include "main/cockpit/hud_message.h"
#include "main/game/player.h"
#include "main/multi/chat.h"
#include "main/multi/multi_game.h"
#include "main/multi/player_commands.h"

#include <algorithm>
#include <cstdio>

int bansused = 0;

namespace {

constexpr const char* BAN_FILE = "bans.q3v";
constexpr int BANS_PER_HUD_LINE = 10; // ten of the longest just fit

// One slot of the table. A first number of 0 marks it as free, which is why a default Ban is an
// empty slot.
struct Ban {
    uint8_t a = 0, b = 0, c = 0;

    bool operator==(const Ban&) const = default;
    bool is_free() const { return a == 0; }
    std::string text() const { return format_string("%d.%d.%d.*", a, b, c); }
};

std::array<Ban, MAX_BANS> baniplist;

// The node holds the address back to front: bytes {7, 3, 2, 10, 0, 0} become 10.2.3.*. Bytes 0, 4
// and 5 play no part in the comparison.
Ban ban_for(std::span<const uint8_t, 6> node) { return {node[3], node[2], node[1]}; }

// `who` is how the command named the player.
void ban(int player, const std::string& who) {
    const auto& node = Players[player].net_address;
    // The first free slot, which may be a gap left by lift_ban rather than the end of the list.
    const auto entry = std::ranges::find_if(baniplist, &Ban::is_free);
    if (checkban(node)) {
        hud_message(HUD_CLASS_GENERAL, "You've already banned that ip...");
    } else if (entry == baniplist.end()) {
        hud_message(HUD_CLASS_GENERAL, "Banlist is full. Kicking...");
    } else {
        *entry = ban_for(node);
        bansused++;
        hud_message(HUD_CLASS_GENERAL, "Adding %s:%s to bans", who.c_str(), entry->text().c_str());
    }
    // The player is thrown out in all three cases, even when the ban was there already or found no
    // room.
    dump_from_game(player);
}

void lift_ban(int player, const std::string& who, const char* label) {
    const int number = checkban(Players[player].net_address);
    if (number == 0) {
        hud_message(HUD_CLASS_GENERAL, "%s: That player is not banned", label);
        return;
    }
    hud_message(HUD_CLASS_GENERAL, "%s:%s unbanned", who.c_str(), baniplist[number - 1].text().c_str());
    // The slot is emptied where it stands, so the other bans keep their numbers.
    baniplist[number - 1] = {};
    bansused--;
}

} // namespace

int checkban(std::span<const uint8_t, 6> node) {
    const Ban wanted = ban_for(node);
    const auto entry = std::ranges::find(baniplist, wanted);
    // An all-zero prefix equals an empty slot, so without the test against Ban{} such a node would
    // count as banned wherever the table has a free one.
    if (bansused == 0 || wanted == Ban{} || entry == baniplist.end())
        return 0;
    // Slot 0 becomes 1, which keeps 0 for "not banned".
    return static_cast<int>(entry - baniplist.begin()) + 1;
}

int readbans() {
    // The table must start empty: the loop below uses bansused as the next free index, which holds
    // only while there are no gaps.
    clearbans();
    const FileHandle file = FindArg("-nobans") ? nullptr : open_file(BAN_FILE, "r");
    while (file && bansused < MAX_BANS && !std::feof(file.get()) && !std::ferror(file.get())) {
        // The entry starts at zero, so a blank line or one that doesn't parse stays free and is
        // skipped. In "10.2.3.*" the scan stops after the 3.
        Ban entry;
        std::sscanf(fsplitword(file.get(), '\n').c_str(), "%hhu.%hhu.%hhu", &entry.a, &entry.b, &entry.c);
        if (!entry.is_free())
            baniplist[bansused++] = entry;
    }
    return bansused;
}

int writebans() {
    std::string text;
    // Gaps are left out, so the bans move together when the file is read again.
    for (const Ban& entry : baniplist)
        if (!entry.is_free())
            text += entry.text() + '\n';
    return replace_file(BAN_FILE, text) ? bansused : 0;
}

void clearbans() {
    baniplist = {};
    bansused = 0;
}

void listbans() {
    if (bansused == 0)
        hud_message(HUD_CLASS_GENERAL, "The ban list is empty");

    std::string line;
    int listed = 0;
    for (const Ban& entry : baniplist) {
        if (entry.is_free())
            continue;
        // True once, at the eleventh ban, which sends the first ten off. MAX_BANS is 20, so at
        // most ten remain for the last line; a larger table would need more than one break.
        if (listed++ == BANS_PER_HUD_LINE) {
            hud_message(HUD_CLASS_GENERAL, "Ban list:%s", line.c_str());
            line.clear();
        }
        line += ' ' + entry.text();
    }
    hud_message(HUD_CLASS_GENERAL, "Ban list:%s", line.c_str());
}

void addipban(const char* name) {
    if (is_own_name(name)) {
        hud_message(HUD_CLASS_GENERAL, "You cannot ban yourself!");
    } else if (!network_i_am_master()) {
        hud_message(HUD_CLASS_GENERAL, "You cannot ban players! You are not master!");
        // A player who is not the master can't ban, but the attempt is announced to everybody.
        multi_announce("I'm trying to ban %s!", name);
    } else if (const auto player = player_named(name)) {
        ban(*player, name);
    } else {
        hud_message(HUD_CLASS_GENERAL, "BAN: No such player");
    }
}

void addban_by_number(int place) {
    const auto player = player_in_place(place);
    if (!player) {
        hud_message(HUD_CLASS_GENERAL, "BANN: Player number %i doesn't exist", place);
    } else if (player == Player_num) {
        hud_message(HUD_CLASS_GENERAL, "You cannot ban yourself");
    } else if (!network_i_am_master()) {
        hud_message(HUD_CLASS_GENERAL, "You cannot ban players. You are not master");
        multi_announce("I'm trying to ban %s!", Players[*player].name);
    } else {
        ban(*player, format_string("player %i", place));
    }
}

void unban(const char* name) {
    if (bansused == 0)
        hud_message(HUD_CLASS_GENERAL, "There are no bans set");
    else if (!network_i_am_master())
        hud_message(HUD_CLASS_GENERAL, "UNBAN: You are not master");
    else if (const auto player = player_named(name))
        lift_ban(*player, name, "UNBAN");
    else
        hud_message(HUD_CLASS_GENERAL, "UNBAN: No such player");
}

void unban_by_number(int place) {
    if (bansused == 0)
        hud_message(HUD_CLASS_GENERAL, "There are no bans set");
    else if (const auto player = player_in_place(place); !player)
        hud_message(HUD_CLASS_GENERAL, "UNBANN: Player number %i doesn't exist", place);
    else if (!network_i_am_master())
        hud_message(HUD_CLASS_GENERAL, "UNBANN: You are not master");
    else
        lift_ban(*player, std::to_string(place), "UNBANN");
}
