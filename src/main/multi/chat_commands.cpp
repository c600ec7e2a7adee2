/*
 * Recognises and runs the commands of the chat line. Command_parse first brings the line into the
 * form "word:argument", then compares the whole line with the plain commands, and after that the
 * word alone with the commands that take an argument. Both tables map text to functions, so a new
 * command usually needs just a table entry. The result tells the caller whether the line is used
 * up or still has to go out as chat.
 */
#include "main/multi/chat_commands.h"

#include "core/strings.h"
#include "main/cockpit/hud_message.h"
#include "main/multi/bans.h"
#include "main/multi/chat_line.h"
#include "main/multi/handicap.h"
#include "main/multi/host_menu.h"
#include "main/multi/ignore_list.h"
#include "main/multi/messages.h"
#include "main/multi/ping.h"
#include "main/multi/player_commands.h"
#include "main/multi/version_exchange.h"
#include "main/weapons/alt_vulcan.h"
#include "net/protocol/engine.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

void clear_bans_and_say_so() {
    clearbans();
    hud_message(HUD_CLASS_GENERAL, "Bans cleared");
}

void use_alternate_vulcan() {
    if (use_alt_vulcanfire) {
        hud_message(HUD_CLASS_GENERAL, "already using alternate vulcanfire");
        return;
    }
    hud_message(HUD_CLASS_GENERAL, "now using alternate vulcanfire");
    use_alt_vulcanfire = true;
    // The flag must be in Netgame before reconfig_send_gameinfo, which passes the game's settings
    // on.
    Netgame.ext_flags |= NETEXT_ALT_VULCAN;
    reconfig_send_gameinfo();
}

void use_short_packets() {
    // Any form other than FRAME_FULL counts as short already, so nothing is sent a second time.
    if (Network_short_packets != FRAME_FULL) {
        hud_message(HUD_CLASS_GENERAL, "already using Short Packets");
        return;
    }
    hud_message(HUD_CLASS_GENERAL, "now using Short Packets");
    Network_short_packets = FRAME_SHORT;
    network_send_config_messages(EVERYBODY, EXCHANGE_GAME_BEGINS);
}

void ping_everybody() { ping_all(true); }

void repeat_version_to_everybody() {
    multi_q3v_ver_queue_init(MAX_PLAYERS, EXCHANGE_REPEAT);
    hud_message(HUD_CLASS_MULTI, "Sending q3v config info to %s", "all");
}

void repeat_version_to(const char* prefix) {
    // The first match in order of player number wins, so a short prefix can stand for several
    // players but reaches one.
    for (int player = 0; player < N_players; player++) {
        if (begins_with(Players[player].name, prefix)) {
            multi_q3v_ver_queue_send(player, EXCHANGE_REPEAT);
            hud_message(HUD_CLASS_MULTI, "Sending q3v config info to %s", Netgame.players[player].callsign);
            return;
        }
    }
    hud_message(HUD_CLASS_GENERAL, "q3v: %s doesn't exist!", prefix);
}

// Text without a number at its start asks for a handicap of 0.
void set_handicap(const char* value) { request_handicap(leading_number(value)); }

struct PlainCommand {
    // Compared with the whole line, without regard to case.
    const char* line;
    void (*run)();
};

// "ping" is in both tables: alone it goes to everybody, with an argument to one player. "ping:" is
// needed because Command_parse turns "ping" with a blank behind it into that.
constexpr PlainCommand PLAIN_COMMANDS[] = {
    {"banlist", listbans},
    {"listbans", listbans},
    {"clearbans", clear_bans_and_say_so},
    {"listignore", listignore},
    {"ignorelist", listignore},
    {"clearignore", clearignore},
    {"altvulcan", use_alternate_vulcan},
    {"shortpackets", use_short_packets},
    {"ping", ping_everybody},
    {"ping:", ping_everybody},
    {"q3v", repeat_version_to_everybody},
};

// A command that names a player has a second form, its word with an "n", which takes a place in the kill list.
struct CommandWithArgument {
    const char* word;
    void (*with_text)(const char*);
    // Null for a command without the "n" form.
    void (*with_place)(int);
};

constexpr CommandWithArgument COMMANDS_WITH_ARGUMENT[] = {
    {"handicap", set_handicap, nullptr},        {"ban", addipban, addban_by_number},
    {"unban", unban, unban_by_number},          {"kick", boot, boot_by_number},
    {"ghost", ghost, ghost_by_number},          {"unghost", unghost, unghost_by_number},
    {"ignore", addignore, addignore_by_number}, {"unignore", eraseignore, eraseignore_by_number},
    {"discon", discon, discon_by_number},       {"recon", recon, recon_by_number},
    {"ping", ping_by_name, ping_by_number},     {"q3v", repeat_version_to, nullptr},
};

bool run_plain_command(std::string_view line) {
    for (const PlainCommand& command : PLAIN_COMMANDS) {
        if (stricmp(line, command.line) == 0) {
            command.run();
            return true;
        }
    }
    return false;
}

bool run_command(const std::string& word, const std::string& argument) {
    for (const CommandWithArgument& command : COMMANDS_WITH_ARGUMENT) {
        // The word must already be in lower case, as Command_parse makes it; this comparison is
        // exact.
        if (word == command.word) {
            command.with_text(argument.c_str());
            return true;
        }
        // "kickn:3" matches "kick" plus 'n' and calls boot_by_number(3).
        if (command.with_place && word == std::string(command.word) + 'n') {
            // The caller passes no empty argument. The cast matters because std::isdigit is
            // undefined for negative values, which a plain char may have.
            if (std::isdigit(static_cast<unsigned char>(argument[0])))
                command.with_place(leading_number(argument));
            else
                hud_message(HUD_CLASS_GENERAL, "%s: Please use a number as input!", upper_case(word).c_str());
            // Also true after the complaint about a missing number, so the faulty command isn't
            // sent as chat.
            return true;
        }
    }
    return false;
}

} // namespace

bool Command_parse(char* text) {
    // "kick bob" becomes "kick:bob", in the caller's buffer. A line that has a colon already keeps
    // its blanks, since they belong to the argument.
    if (char* blank = std::strchr(text, ' '); blank && !std::strchr(text, ':'))
        *blank = ':';
    if (run_plain_command(text))
        return true;

    std::string argument = text; // a copy, since a command may empty the line
    // splitword takes the word off the front and leaves the rest in `argument`.
    const std::string word = lower_case(splitword(argument, ':'));
    // A word that needs an argument but has none, such as "kick" alone, falls through to "No such
    // command".
    if (!argument.empty()) {
        if (word == "me") {
            // Three characters replace "me:", so "/me:waves" goes out as "/me waves", the form
            // that receivers show as an action. No terminator is written, and the length stays the
            // same.
            std::ranges::copy(std::string_view("me "), text);
            return false;
        }
        if (run_command(word, argument))
            return true;
    }
    hud_message(HUD_CLASS_GENERAL, "No such command");
    return false;
}
