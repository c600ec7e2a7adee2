// The little menus in which the serial code waits for the other side, or asks the player while it goes on listening.
#pragma once

#include "main/data/text.h"
#include "main/menus/menu.h"

// What the polls close these menus with.
constexpr int WAIT_SUCCEEDED = MENU_CLOSED;
constexpr int WAIT_FAILED = -3;

// Until Esc (MENU_LEFT) or the poll ends it; Enter does not.
int wait_in_menu(TextId reason, MenuPoll poll);

enum YesOrNo { ANSWER_YES, ANSWER_NO };
int ask_yes_or_no(TextId question, MenuPoll poll, YesOrNo offered = ANSWER_YES); // or a result below 0

void tell_player(TextId text);
void draw_serial_background();
