// Chat: typing a line on the HUD, the four macros, and sending. A name or team before a colon addresses a line, and
// only the addressees show it; a line that begins with "/" or "$" is a command (chat_commands.h).
#pragma once

#include <string_view>

class Message;

constexpr int CHAT_LINE_SIZE = 35; // with the terminator
constexpr int CHAT_MACRO_COUNT = 4;
constexpr int NO_RECEIVER = -1;

extern char Network_message[CHAT_LINE_SIZE];
extern char Network_message_macro[CHAT_MACRO_COUNT][CHAT_LINE_SIZE]; // F9 to F12; kept in the pilot file
extern int Network_message_reciever; // anything but NO_RECEIVER: the line goes to everybody with the next frame
extern int multi_message_index;      // characters typed
extern bool multi_sending_message;   // a line is being typed
extern int multi_defining_message;   // the macro being typed, 1..4, or 0

void multi_send_message_start();
void multi_define_macro(int key);      // Shift with F9 to F12
void multi_message_input_sub(int key); // every key while a line or a macro is typed
void multi_define_macro_end();
void multi_send_message_end();
void multi_abandon_line(); // stops typing and empties the line

void multi_send_macro(int key); // F9 to F12
void zoph_resend_last();
void multi_send_message_dialog(); // asks for the line in a menu

void multi_send_message();     // sends the line, if one waits
void multi_message_feedback(); // tells the sender whom an addressed line has reached

// The game's own lines go past Network_message, so that a line being typed survives them. Both cut the text to fit;
// the second sends it to everybody, at once.
Message chat_message(std::string_view text);
[[gnu::format(printf, 1, 2)]] void multi_announce(const char* format, ...);
