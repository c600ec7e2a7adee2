/*
 * Lists the saved positions of the pilot file and loads from or saves to the slot picked. The line
 * number in the menu is the slot number, so the items must stay in the order of get_game_list.
 * Both menus treat a non-zero error as an errno value and show its text.
 */
#include "main/menus/saved_position_menus.h"

#include "core/strings.h"
#include "main/data/text.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/menus/message_box.h"
#include "main/pilot/player_file.h"

#include <cstring>

void do_load_game_menu() {
    std::array<const char*, NUM_SAVED_POSITIONS> names;
    get_game_list(&names);
    std::array<menu_item, NUM_SAVED_POSITIONS> items;
    // A slot with an empty name becomes a plain text line, which the type check below uses to
    // refuse it.
    for (int slot = 0; slot < NUM_SAVED_POSITIONS; ++slot)
        items[slot] = *names[slot] ? menu_entry(names[slot]) : menu_text(txt(TXT_EMPTY));

    const int slot = newmenu_do(nullptr, txt(TXT_LOAD_GAME), items);
    if (slot < 0 || items[slot].type == MENU_ITEM_TEXT)
        return;
    if (const int error = load_player_game(slot))
        nm_messagebox(nullptr, {txt(TXT_CARRY_ON)}, "%s\n%s", txt(TXT_LOAD_FAILED), std::strerror(error));
    else
        ResumeSavedGame(local_player().level);
}

void do_save_game_menu() {
    std::array<const char*, NUM_SAVED_POSITIONS> names;
    get_game_list(&names);
    // The menu items work on these buffers, so they must outlive the menu; the chosen one then
    // becomes the name of the saved position.
    char descriptions[NUM_SAVED_POSITIONS][SAVED_POSITION_NAME_LEN + 1];
    std::array<menu_item, NUM_SAVED_POSITIONS> items;
    for (int slot = 0; slot < NUM_SAVED_POSITIONS; ++slot) {
        copy_text(descriptions[slot], *names[slot] ? names[slot] : txt(TXT_EMPTY));
        items[slot] = menu_input_menu(descriptions[slot]);
    }

    const int slot = newmenu_do(nullptr, txt(TXT_SAVE_GAME_SLOTS), items);
    if (slot < 0)
        return;
    if (const int error = save_player_game(slot, descriptions[slot]))
        nm_messagebox(nullptr, {txt(TXT_CONTINUE)}, "%s\n%s\n\n", txt(TXT_SAVE_FAILED), std::strerror(error));
}
