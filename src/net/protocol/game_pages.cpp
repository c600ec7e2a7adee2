/*
 * Turns a netgame_info record into text pages for players, scores and statistics, and shows them
 * in message boxes. The text functions only read the record and return a string, which the show
 * functions pass on. Players and scores both take their slots from connected_slots, so players who
 * have gone appear on neither page. offer_to_join ties the pages together in a loop around the
 * statistics.
 */
#include "net/protocol/game_pages.h"

#include "core/format.h"
#include "main/data/text.h"
#include "main/game/player.h"
#include "main/menus/message_box.h"
#include "net/protocol/records.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

constexpr std::array MODE_NAMES{"Anarchy", "Team", "Robo", "Coop"};
constexpr std::array DIFFICULTY_NAMES{"Trainee", "Rookie", "Hotshot", "Ace", "Insane"};
constexpr std::array PROTOCOL_NAMES{"Q3V hybrid", "Shareware", "Normal", "Q3V only"};
constexpr std::array<const char*, NETEXT_POWERUP_CLASSES> POWERUP_CLASS_NAMES{
    "laser", "quad", "vulcan", "spread", "plasma", "fusion", "homing", "smart", "mega", "proxim", "cloak", "invuln"};
constexpr int BANNED_PER_LINE = 5;

const char* name_of(size_t value, std::span<const char* const> names) {
    return value < names.size() ? names[value] : "Unknown";
}

// The result holds slot numbers, not a count: with slots 0 and 2 connected and 1 gone it is {0,
// 2}. The score page uses them as row and column indices.
std::vector<int> connected_slots(const netgame_info& game) {
    std::vector<int> slots;
    for (int i = 0; i < game.numplayers; ++i)
        if (game.players[i].connected != CONNECT_GONE)
            slots.push_back(i);
    return slots;
}

// Keeps a callsign's colour codes and odd glyphs from upsetting the columns.
void alphanumize(std::string& text) {
    // Takes an unsigned char because std::isalnum is undefined for the negative values a plain
    // char may hold.
    const auto is_odd = [](unsigned char c) { return !std::isalnum(c) && c != ' ' && c != '-' && c != '\n'; };
    std::ranges::replace_if(text, is_odd, '_');
}

std::string banned_powerups_text(uint32_t ext_flags) {
    std::string text;
    int listed = 0;
    for (int bit = 0; bit < NETEXT_POWERUP_CLASSES; ++bit) {
        // A set bit allows the class, so only clear bits are listed.
        if (ext_flags & 1u << bit)
            continue;
        ++listed;
        // The separator stands before the name: a colon for the first, a line break for the fifth
        // and tenth, a comma otherwise. Seven banned classes thus put four names on the first line
        // and three on the second.
        text += format_string("%c %s",
                              listed == 1                     ? ':'
                              : listed % BANNED_PER_LINE == 0 ? '\n'
                                                              : ',',
                              POWERUP_CLASS_NAMES[bit]);
    }
    return listed > 0 ? text : ": none";
}

} // namespace

std::string game_players_text(const netgame_info& game) {
    std::string text;
    for (int slot : connected_slots(game))
        text += format_string("%s\n", game.players[slot].callsign);
    return text;
}

std::string game_score_text(const netgame_info& game) {
    const std::vector<int> slots = connected_slots(game);
    std::string text = "Pilots ";
    // Each initial takes six characters, like each kill cell below. After the seven of "Pilots "
    // and the nine of a name, the first initial and the first digit both land at offset 12.
    for (int victim : slots)
        text += format_string("     %1.1s", game.players[victim].callsign);
    text += "   Total\n\n";

    for (int killer : slots) {
        text += format_string("%-9s", game.players[killer].callsign);
        for (int victim : slots) {
            const int kills = game.kills[killer][victim];
            // Kills of oneself carry a minus sign: 2 on the diagonal reads -2, while 0 stays
            // plain.
            text += format_string("  %c%-3i", killer == victim && kills > 0 ? '-' : ' ', kills);
        }
        text += format_string("     %i\n\n", game.player_kills[killer]);
    }

    text += "    ";
    for (int victim : slots)
        text += format_string("     %i", game.killed[victim]);
    text += "   \n\n";
    // Can run over the whole page, since the characters laid out here are all kept and the
    // one-for-one replacement leaves widths alone.
    alphanumize(text);
    return text;
}

std::string game_stats_text(const netgame_info& game) {
    std::string text =
        format_string("%s\nMode:  %s\nDiff:  %s\nPrtcl: %s", game.mission_name, name_of(game.mode, MODE_NAMES),
                      name_of(game.difficulty, DIFFICULTY_NAMES), name_of(game.protocol, PROTOCOL_NAMES));
    if (game.game_flags & NETGAME_FLAG_SHOW_MAP)
        text += "\n Players on Map";
    if (!is_extended(game) || game.ext_level == 0)
        return text;
    if (game.ext_flags & NETEXT_RADAR)
        text += "\n Radar";
    if (game.ext_flags & NETEXT_ALT_VULCAN)
        text += "\n Alt Vulcan";
    return text + "\n Banned" + banned_powerups_text(game.ext_flags);
}

void show_game_players(const netgame_info& game) {
    nm_messagebox("Players", {txt(TXT_OK)}, "%s", game_players_text(game).c_str());
}

void show_game_score(const netgame_info& game) {
    nm_messagebox_fixedfont("Score\n", {txt(TXT_OK)}, "%s", game_score_text(game).c_str());
}

void show_game_stats(const netgame_info& game) {
    nm_messagebox("Stats", {txt(TXT_OK)}, "%s", game_stats_text(game).c_str());
}

bool offer_to_join(const netgame_info& game) {
    // In the order of the buttons below. Any other result, such as leaving the box, ends the loop
    // with false.
    enum { PLAYERS, SCORES, JOIN };
    for (;;) {
        const int choice =
            nm_messagebox("Stats", {"Players", "Scores", "Join Game"}, "%s", game_stats_text(game).c_str());
        if (choice == PLAYERS)
            show_game_players(game);
        else if (choice == SCORES)
            show_game_score(game);
        else
            return choice == JOIN;
    }
}
