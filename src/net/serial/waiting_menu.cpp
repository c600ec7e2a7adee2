/*
 * Puts up the menus of the serial code. The waiting menu and the question hand the caller's poll
 * to the menu, so the link can be served meanwhile.
 */
#include "net/serial/waiting_menu.h"

#include "graphics2d/canvas.h"
#include "main/menus/menu_background.h"
#include "main/menus/message_box.h"

int wait_in_menu(TextId reason, MenuPoll poll) {
    std::array items{menu_text(txt(TXT_ESC_TO_LEAVE))};
    int result = 0;
    // Enter gives item 0 and the menu opens again. A negative result, such as WAIT_FAILED (-3),
    // ends the loop.
    while (result >= 0)
        result = newmenu_do(nullptr, txt(reason), items, poll);
    return result;
}

int ask_yes_or_no(TextId question, MenuPoll poll, YesOrNo offered) {
    std::array items{menu_entry(txt(TXT_YES)), menu_entry(txt(TXT_NO))};
    return newmenu_do1(nullptr, txt(question), items, poll, offered);
}

void tell_player(TextId text) { nm_messagebox(nullptr, {txt(TXT_OK)}, "%s", txt(text)); }

void draw_serial_background() {
    gr_set_current_canvas(nullptr);
    nm_draw_background1("menu.pcx");
}
