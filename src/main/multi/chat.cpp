/*
 * Edits one chat line in Network_message and sends it. Keys come in through
 * multi_message_input_sub; Enter ends in multi_send_message_end, which first offers a line with a
 * command mark to Command_parse and otherwise sends it as chat. Macros and the resent line are put
 * into the same buffer and take the same path. Network_message_reciever marks a line as waiting,
 * and multi_send_message clears it after sending. Lines from multi_announce use a buffer of their
 * own.
 */
#include "main/multi/chat.h"

#include "core/format.h"
#include "core/strings.h"
#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/game/controls.h"
#include "main/game/game_mode.h"
#include "main/menus/menu.h"
#include "main/multi/chat_commands.h"
#include "main/multi/chat_line.h"
#include "main/multi/message_io.h"
#include "main/multi/peers.h"
#include "main/pilot/player_file.h"
#include "net/protocol/records.h"
#include "platform/keys.h"
#include "sound/effects.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

char Network_message[CHAT_LINE_SIZE];
char Network_message_macro[CHAT_MACRO_COUNT][CHAT_LINE_SIZE];
int Network_message_reciever = NO_RECEIVER;
// While a line is typed this is the length of Network_message, which set_line maintains. Sending
// resets it to 0 but leaves the text in place.
int multi_message_index = 0;
bool multi_sending_message = false;
int multi_defining_message = 0;

namespace {

constexpr std::array<int, CHAT_MACRO_COUNT> MACRO_KEYS{KEY_F9, KEY_F10, KEY_F11, KEY_F12};
// 33: the character typed at this index is the 34th, and the terminator takes the last place.
constexpr int WRAP_COLUMN = CHAT_LINE_SIZE - 2; // a character typed here fills the line
constexpr size_t RECIPIENTS_PER_ROW = 4;

// The last line that went through multi_send_message_end, commands and macros included.
char zoph_msg_last_sent[CHAT_LINE_SIZE];

// -1 for a key that has none.
int macro_of_key(int key) {
    const auto found = std::ranges::find(MACRO_KEYS, key);
    return found == MACRO_KEYS.end() ? -1 : static_cast<int>(found - MACRO_KEYS.begin());
}

void set_line(std::string_view text) {
    copy_text(Network_message, text);
    // Measured after the copy, so that the index matches what the buffer really holds.
    multi_message_index = static_cast<int>(field_text(Network_message).size());
}

// Sends the full line up to its last blank, and goes on with the rest under the same address.
void wrap_line() {
    // A copy, because set_line and the send below both change Network_message.
    const std::string line = Network_message;
    const size_t blank = line.rfind(' ');
    // Without a blank, substr(0, npos) takes the whole line; it is sent as it is, and typing ends.
    set_line(line.substr(0, blank));
    multi_send_message_end();
    if (blank == line.npos)
        return;

    // Read again after the send, since Command_parse may have put a colon into the line. If "bob:
    // see you at the re" is cut at its last blank, the next line starts as "bob:re".
    const std::string sent = Network_message;
    const size_t colon = sent.find(':');
    set_line(sent.substr(0, colon == sent.npos ? 0 : colon + 1) + line.substr(blank + 1));
    // multi_send_message_end has switched typing off.
    multi_sending_message = true;
}

void type_character(uint8_t character) {
    // A chat line wraps here, but a macro can't: it takes no character beyond the 33rd.
    const bool fills_line = multi_message_index >= WRAP_COLUMN;
    if (character == NO_ASCII || (fills_line && !multi_sending_message))
        return;
    set_line(std::string(Network_message, multi_message_index) + static_cast<char>(character));
    if (fills_line)
        wrap_line();
}

// Works out locally who will show the line, by the same rules that the receivers apply: a team's
// number or the start of its name, or the start of a player's name. No peer confirms it.
std::vector<std::string> recipients_of(std::string_view address) {
    std::vector<std::string> recipients;
    const auto add_team = [&](int team) {
        recipients.push_back(format_string("%s '%s'", txt(TXT_TEAM), Netgame.team_name[team]));
    };

    if (is_team_game()) {
        if (const int number = leading_number(address); number == 1 || number == 2)
            add_team(number - 1);
        for (const int team : {0, 1})
            if (begins_with(Netgame.team_name[team], address))
                add_team(team);
    }
    for_each_connected_peer([&](int player) {
        if (begins_with(Players[player].name, address))
            recipients.push_back(Players[player].name);
    });
    return recipients;
}

void show_recipients(std::string_view line) {
    const auto addressed = split_address(line);
    if (!addressed)
        return;

    const std::vector<std::string> recipients = recipients_of(addressed->address);
    std::string result = format_string("%s ", txt(TXT_MESSAGE_SENT_TO));
    for (size_t i = 0; i < recipients.size(); i++) {
        // The break comes before the names at index 3, 7 and so on, so the first row, which also
        // has the heading, holds three names and later rows four.
        if (i > 0)
            result += (i + 1) % RECIPIENTS_PER_ROW == 0 ? ", \n" : ", ";
        result += recipients[i];
    }
    result += recipients.empty() ? txt(TXT_NOBODY) : ".";

    digi_play_sample(SOUND_NOTICE, FIX_ONE);
    hud_message(HUD_CLASS_GENERAL, "%.*s", HUD_MESSAGE_MAX_LENGTH, result.c_str());
}

} // namespace

void multi_send_message_start() {
    if (!is_multiplayer())
        return;
    multi_sending_message = true;
    set_line("");
}

void multi_define_macro(int key) {
    if (!is_multiplayer())
        return;
    // Macros are counted from 1 here, because 0 means that none is being defined.
    if (const int macro = macro_of_key(key & ~KEY_SHIFTED); macro >= 0)
        multi_defining_message = macro + 1;
    if (multi_defining_message != 0)
        set_line("");
}

void multi_message_input_sub(int key) {
    switch (key) {
    case KEY_ESC:
    case KEY_F8:
        multi_sending_message = false;
        multi_defining_message = 0;
        game_flush_inputs();
        break;
    case KEY_BACKSPACE:
    case KEY_LEFT:
    // Dropping the last character of an empty line leaves it empty, since the length is held at 0
    // or above.
    case KEY_PAD4: set_line(std::string_view(Network_message, std::max(multi_message_index - 1, 0))); break;
    case KEY_ENTER:
        if (multi_sending_message)
            multi_send_message_end();
        else if (multi_defining_message != 0)
            multi_define_macro_end();
        game_flush_inputs();
        break;
    default:
        if (key > 0)
            type_character(key_to_ascii(key));
    }
}

void multi_define_macro_end() {
    // Needs multi_defining_message to be 1 to 4; with 0 the index would be -1.
    copy_text(Network_message_macro[multi_defining_message - 1], Network_message);
    write_player_file();
    multi_defining_message = 0;
    multi_message_index = 0;
}

void multi_send_message_end() {
    // Saved before Command_parse can rewrite the line, so that a resend repeats what was typed.
    copy_text(zoph_msg_last_sent, Network_message);
    multi_sending_message = false;
    multi_message_index = 0;

    // A command that was carried out ends here. An unknown one, or "/me", returns false and goes
    // on as chat.
    if ((Network_message[0] == '/' || Network_message[0] == '$') && Command_parse(Network_message + 1))
        return;

    Network_message_reciever = EVERYBODY;
    hud_message(HUD_CLASS_GENERAL, "%s '%s'", txt(TXT_SENDING), Network_message);
    multi_send_message();
    // multi_send_message has cleared the receiver but not the text, so the line can still be
    // examined for its address.
    multi_message_feedback();
}

void multi_abandon_line() {
    multi_sending_message = false;
    set_line("");
}

void multi_send_macro(int key) {
    const int macro = macro_of_key(key);
    if (!is_multiplayer() || macro < 0)
        return;
    const std::string_view text = field_text(Network_message_macro[macro]);
    if (text.empty()) {
        hud_message(HUD_CLASS_GENERAL, "%s", txt(TXT_NO_MACRO));
        return;
    }
    // From here on a macro is treated like a typed line, so it can also hold a command.
    set_line(text);
    multi_send_message_end();
}

void zoph_resend_last() {
    set_line(zoph_msg_last_sent);
    multi_send_message_end();
}

void multi_send_message_dialog() {
    if (!is_multiplayer())
        return;
    set_line("");
    std::array items{menu_input(Network_message)};
    if (newmenu_do(nullptr, txt(TXT_MESSAGE_TO_SEND), items) >= 0 && Network_message[0] != '\0') {
        // The line is only marked as waiting, and the next multi_send_message sends it. It doesn't
        // pass through multi_send_message_end, so a leading "/" is not taken as a command and
        // zoph_resend_last doesn't know the line.
        Network_message_reciever = EVERYBODY;
        multi_message_feedback();
    }
}

void multi_send_message() {
    if (Network_message_reciever == NO_RECEIVER)
        return;
    multi_send_data_real(chat_message(Network_message), 1);
    // Ensures that a line goes out once, however often this is called.
    Network_message_reciever = NO_RECEIVER;
}

void multi_message_feedback() { show_recipients(Network_message); }

Message chat_message(std::string_view text) {
    // The sender's number comes first, then the text in a field of CHAT_LINE_SIZE.
    return Message(NETMSG_MESSAGE).u8(Player_num).text(text, CHAT_LINE_SIZE);
}

void multi_announce(const char* format, ...) {
    char line[CHAT_LINE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);

    multi_send_data_real(chat_message(line), 1);
    show_recipients(line);
}
