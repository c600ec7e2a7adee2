/*
 * Lets the host tick who plays, then split the players into two teams. While the checklist is
 * open, its poll callback listens to the network, so `N_players` and `Netgame.players` can change
 * under the menu and the checkboxes are relabelled to follow. Once the ticks pass the checks,
 * unticked players are refused and their slots closed. The team menu keeps one bit for each slot,
 * so it needs the slots settled first.
 */
#include "net/protocol/player_selection.h"

#include "core/format.h"
#include "core/strings.h"
#include "main/data/text.h"
#include "main/game/player.h"
#include "main/menus/message_box.h"
#include "net/protocol/engine.h"
#include "net/protocol/hosting.h"
#include "net/protocol/roster.h"
#include "sound/effects.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int HOST = 0;
constexpr int TEAMS = 2;

// Returns false so that a check can complain and fail in one statement.
bool complain(const char* complaint) {
    nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "%s", complaint);
    return false;
}

bool complain_of_too_many() {
    return complain(format_line("%s %d %s", txt(TXT_AT_MOST), MaxNumNetPlayers, txt(TXT_PLAYERS_IN_GAME)).c_str());
}

// A checkbox for each slot, kept up to date while players come and go.
class Checklist {
public:
    Checklist() {
        for (int slot = 0; slot < MAX_NET_PLAYERS; ++slot) {
            labels_[slot] = format_line("%d.  %-16s", slot + 1, ""); // makes the menu wide enough for any name
            items_[slot] = menu_check(labels_[slot].c_str(), false);
        }
        relabel(HOST);
    }

    bool run() {
        const TextLine title =
            format_line("%s %d %s", txt(TXT_PICK_UP_TO), MaxNumNetPlayers, txt(TXT_PLAYERS_THEN_ENTER));
        const auto poll = [this](std::span<menu_item>, int&, int) { network_start_poll(); };
        do {
            if (newmenu_do1(nullptr, title.c_str(), items_, poll, HOST + 1) < 0)
                return false;
            // Clears ticks on empty slots before they are counted. A rejected choice reopens the
            // menu with its ticks kept.
            enforce_fixed_ticks();
        } while (!is_playable());
        return true;
    }

    bool is_ticked(int slot) const { return items_[slot].value; }

private:
    int ticked() const { return int(std::ranges::count_if(items_, &menu_item::value)); }

    // Asks for a redraw only on a change; `|=` keeps one that is already pending.
    void set_tick(int slot, bool on) { items_[slot].redraw |= std::exchange(items_[slot].value, on) != on; }

    void relabel(int slot) {
        const bool taken = slot < N_players;
        labels_[slot] =
            taken ? format_line("%d. %-16s", slot + 1, Netgame.players[slot].callsign) : format_line("%d. ", slot + 1);
        // Newcomers come in ticked while their slot is below the limit: with a limit of 4, slot 3
        // is ticked and slot 4 is not.
        items_[slot].value = taken && slot < MaxNumNetPlayers;
        items_[slot].redraw = true;
    }

    void enforce_fixed_ticks() {
        set_tick(HOST, true);
        for (int slot = N_players; slot < MAX_NET_PLAYERS; ++slot)
            set_tick(slot, false);
    }

    // Needs at least one tick below `N_players`, or the search would run past slot 0; the host's
    // fixed tick ensures it.
    void untick_last() {
        int slot = N_players - 1;
        while (!is_ticked(slot))
            --slot;
        set_tick(slot, false);
    }

    void network_start_poll() {
        enforce_fixed_ticks();
        if (ticked() > MaxNumNetPlayers) {
            complain_of_too_many();
            untick_last();
        }

        // A copy, since listening may change the players.
        const auto before = Netgame.players;
        const int count_before = N_players;
        network_listen();
        if (N_players > count_before)
            digi_play_sample(SOUND_NOTICE, FIX_ONE);
        // Runs to the larger count so that vacated slots are cleared too. When the count falls,
        // all are relabelled, which also resets their ticks: from 4 players to 3, slots 0 to 3 are
        // redone and slot 3 loses its name and tick.
        for (int slot = 0; slot < std::max(N_players, count_before); ++slot)
            if (slot >= count_before || N_players < count_before || !same_player(before[slot], Netgame.players[slot]))
                relabel(slot);
    }

    bool is_playable() const {
        if (ticked() > MaxNumNetPlayers)
            return complain_of_too_many();
        if (ticked() < MIN_NET_PLAYERS)
            return complain(txt(TXT_NEED_TWO_PLAYERS));
        // Smaller counts have already failed, so a team game needs at least three players.
        if (Netgame.mode == NETGAME_TEAM_ANARCHY && ticked() == TEAMS)
            return complain(txt(TXT_TEAM_GAME_TOO_SMALL));
        return true;
    }

    std::array<TextLine, MAX_NET_PLAYERS> labels_;
    std::array<menu_item, MAX_NET_PLAYERS> items_;
};

} // namespace

bool network_select_players() {
    Checklist checklist;
    if (!checklist.run())
        return false;
    // Goes downwards, so that closing a slot cannot disturb the match between lower slots and
    // their ticks. The refusal goes out first because its address is read from the slot.
    for (int slot = N_players - 1; slot > HOST; --slot) {
        if (checklist.is_ticked(slot))
            continue;
        network_dump_player(Netgame.players[slot].network, Netgame.players[slot].node, DUMP_REFUSED);
        network_close_slot(slot);
    }
    return true;
}

bool network_select_teams() {
    constexpr int NO_PLAYER = -1;
    const int everybody = (1 << N_players) - 1;
    // The upper half starts on the second team: with 5 players, 11111 without the low two bits is
    // 11100, so players 2, 3 and 4.
    int second_team = everybody & ~((1 << N_players / 2) - 1);
    copy_text(Netgame.team_name[0], txt(TXT_BLUE));
    copy_text(Netgame.team_name[1], txt(TXT_RED));

    for (;;) {
        // Rebuilt on each pass, because a player who changes team moves in the list.
        // `player_of_item` runs parallel to `items` and maps a chosen line back to its slot.
        std::vector<menu_item> items;
        std::vector<int> player_of_item;
        const auto add = [&](const menu_item& item, int player_num) {
            items.push_back(item);
            player_of_item.push_back(player_num);
        };
        for (int team = 0; team < TEAMS; ++team) {
            add(menu_input(Netgame.team_name[team]), NO_PLAYER);
            for (int slot = 0; slot < N_players; ++slot)
                if ((second_team >> slot & 1) == team)
                    add(menu_entry(Netgame.players[slot].callsign), slot);
        }
        add(menu_text(), NO_PLAYER);
        add(menu_entry(txt(TXT_ACCEPT)), NO_PLAYER);

        const int choice = newmenu_do(nullptr, txt(TXT_TEAM_SELECTION), items);
        if (choice < 0)
            return false;
        if (player_of_item[choice] != NO_PLAYER)
            second_team ^= 1 << player_of_item[choice];
        // Only the last line, the accept entry, goes on to the check for an empty team.
        if (choice != std::ssize(items) - 1)
            continue;
        if (second_team != 0 && second_team != everybody)
            break;
        complain(txt(TXT_EMPTY_TEAM));
    }
    // Reached only on acceptance; eight slots at most fit the byte.
    Netgame.team_vector = static_cast<uint8_t>(second_team);
    return true;
}
