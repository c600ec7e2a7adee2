// Received chat lines. Every line goes to everybody, and each machine decides whether to show it. Lines addressed to
// four reserved words are the text forms of pings and of the version exchange, for peers that lack those messages.
#include "core/format.h"
#include "core/strings.h"
#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/multi/chat.h"
#include "main/multi/chat_line.h"
#include "main/multi/handicap.h"
#include "main/multi/handlers.h"
#include "main/multi/ping.h"
#include "main/multi/ships.h"
#include "main/multi/version_exchange.h"
#include "net/protocol/records.h"
#include "sound/effects.h"

#include <string>

namespace {

constexpr std::string_view ACTION_MARK = "/ME";

// The codes 1 and 3, each with a colour byte, colour the name and the words; 4 and 6 end them.
void show_line(int sender, const char* before_name, const char* after_name, const std::string& words) {
    const char color = hud_color_byte(sender);
    digi_play_sample(SOUND_NOTICE, FIX_ONE);
    hud_message(HUD_CLASS_CHAT, "\1%c%s%s\4%s\3%c%s\6", color, before_name, Players[sender].name, after_name, color,
                words.c_str());
}

void show_speech(int sender, TextId verb, std::string_view text) {
    show_line(sender, "", " ", format_string("%s '%s'", txt(verb), std::string(text).c_str()));
}

bool addresses_own_team(std::string_view address) {
    const int team = get_team(Player_num);
    return is_team_game() && (leading_number(address) == team + 1 || begins_with(Netgame.team_name[team], address));
}

// "<time> <player>", or "<time>" for everybody.
bool is_meant_for_us(std::string_view ping) {
    return ping.find(' ') == ping.npos || leading_number(after_blank(ping)) == Player_num;
}

void answer_ping(int sender, std::string_view ping) {
    const auto sent_at = static_cast<uint32_t>(leading_number(ping));
    multi_send_data_real(chat_message(format_line("pong:%ul %i", sent_at, sender).c_str()), 1);
}

// In "Q3V v1.35" the major number is the sixth character and the minor one begins at the eighth.
void take_version_text(int sender, std::string_view text) {
    net_q3v_player& peer = Net_Q3vPlayer[sender];
    if (peer.version_text[0] != '\0')
        return;
    const auto number_at = [&](size_t index) { return index < text.size() ? leading_number(text.substr(index)) : 0; };
    copy_text(peer.version_text, text);
    peer.version_number = number_at(5) * 1000 + number_at(7) * 10;
    hud_message(HUD_CLASS_MULTI, "%s is using %s(%i)", Players[sender].name, peer.version_text, peer.version_number);
}

void take_settings(int sender, std::string_view text) {
    std::array<int, 4> numbers;
    for (int& number : numbers) {
        number = leading_number(text);
        text = after_blank(text);
    }
    const auto [addressee, state, packet_form, pps] = numbers;
    if (addressee != EVERYBODY && addressee != Player_num)
        return;

    multi_do_q3v_ver_set(sender, packet_form, pps);
    if (state == EXCHANGE_GAME_BEGINS)
        network_send_config_messages(EVERYBODY, EXCHANGE_REPEAT);
    else if (state == EXCHANGE_REPEAT || state == EXCHANGE_NEWCOMER)
        network_send_config_messages(sender, EXCHANGE_REPLY);
}

void receive_text_form(int sender, const AddressedLine& line) {
    const auto is = [&](const char* word) { return stricmp(line.address, word) == 0; };
    if (is("ping") && is_meant_for_us(line.text))
        answer_ping(sender, line.text);
    else if (is("pong") && is_meant_for_us(line.text))
        ping_answered(sender, leading_number(line.text));
    else if (is("Vq3v"))
        take_version_text(sender, line.text);
    else if (is("Nq3v"))
        take_settings(sender, line.text);
}

} // namespace

void multi_do_message(int sender, MessageReader& in) {
    const std::string_view text = in.text(CHAT_LINE_SIZE);
    const auto line = split_address(text);
    const bool to_us = line && begins_with(local_player().name, line->address);

    if (text.size() > ACTION_MARK.size() && begins_with(text, ACTION_MARK))
        show_line(sender, "*", "", std::string(text.substr(ACTION_MARK.size())));
    else if (!line)
        show_speech(sender, TXT_SAYS, text);
    else if (to_us && line->text.starts_with("handicap"))
        receive_handicap_grant(sender, leading_number(after_blank(line->text)));
    else if (to_us || addresses_own_team(line->address))
        show_speech(sender, TXT_TELLS_YOU, line->text);
    else
        receive_text_form(sender, *line);
}
