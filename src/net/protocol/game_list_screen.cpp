// The screen on which a game is picked from the list.

#include "core/bounds.h"
#include "core/cfile.h"
#include "core/strings.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "main/game/controls.h"
#include "main/game/screen.h"
#include "main/menus/menu.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/engine.h"
#include "net/protocol/game_list.h"
#include "net/protocol/game_pages.h"
#include "net/protocol/game_table.h"
#include "net/protocol/repeater.h"
#include "platform/keys.h"
#include "sound/effects.h"

#include <algorithm>
#include <utility>

namespace {

constexpr fix REQUEST_INTERVAL = 5_fx;
constexpr int MAX_DIRECTORY_LENGTH = 64;

// The typed directory takes effect unless the player leaves the menu.
void change_missiondir() {
    char directory[MAX_DIRECTORY_LENGTH + 1];
    copy_text(directory, AltHogDir);
    std::array items{menu_input(directory)};
    if (newmenu_do(nullptr, "Mission Directory", items) != MENU_LEFT)
        cfile_use_alternate_hogdir(directory);
}

// Runs the list as a loop that polls for packets and keys in turn, redrawing when either changes
// something. The selection is a row, not a game, so it stays put when the list shifts beneath it.
class GameListScreen {
public:
    std::optional<GameChoice> run() {
        netlist_redraw();
        for (;;) {
            keep_list_current();
            switch (const int key = key_inkey_press()) {
            case KEY_ENTER:
            case KEY_PAD_ENTER: return GameChoice{selected_game_, false};
            case KEY_O: return GameChoice{selected_game_, true};
            case KEY_ESC: return {};
            default: handle_key(key);
            }
        }
    }

private:
    void draw_rows() {
        for (int row = 0; row < MAX_ACTIVE_GAMES; ++row)
            table_.draw_row(row, row == selected_game_);
        gr_update();
    }

    void netlist_redraw() {
        table_.draw_frame();
        table_.draw_socket_line(Network_socket);
        draw_rows();
    }

    void keep_list_current() {
        if (request_.is_due())
            network_send_game_list_request();
        // Answers reach the list just while Network_status is NETSTATUS_BROWSING, so the caller
        // must have set that before opening the screen.
        network_listen();
        if (!std::exchange(Network_games_changed, false))
            return;
        // The sound marks a longer list: going from 2 games to 3 plays it, while an update or a
        // removal is silent.
        if (active_games().size() > std::exchange(games_shown_, active_games().size()))
            digi_play_sample(SOUND_NOTICE, FIX_ONE);
        draw_rows();
    }

    void move_selection(int step) {
        // Adding the row count first keeps the sum from going negative: up from row 0 gives (0 +
        // 12 - 1) % 12 = 11. Empty rows can be selected too.
        selected_game_ = (selected_game_ + MAX_ACTIVE_GAMES + step) % MAX_ACTIVE_GAMES;
        draw_rows();
    }

    void change_socket(int offset) {
        // At either end of the range the clamped offset equals the current one, so the key does
        // nothing and the list is kept.
        if (!network_change_socket(std::clamp(offset, -MAX_SOCKET_OFFSET, MAX_SOCKET_OFFSET)))
            return;
        // The clearing has to follow the move, because network_change_socket first handles the
        // packets still waiting, and these can add games of the old socket.
        clear_active_games();
        games_shown_ = 0;
        // Asks on the new socket at the next pass, without waiting out the interval.
        request_.make_due();
        netlist_redraw();
    }

    void show_page(void (*page)(const netgame_info&)) {
        // The selected row may hold no game.
        if (!is_index_of(selected_game_, active_games()))
            return;
        // The page gets a reference into the live table, not a copy.
        page(active_games()[selected_game_]);
        netlist_redraw();
    }

    void handle_key(int key) {
        switch (key) {
        case KEY_UP:
        case KEY_PAD8:
        case KEY_SHIFTED | KEY_TAB: return move_selection(-1);
        case KEY_DOWN:
        case KEY_PAD2:
        case KEY_TAB: return move_selection(1);
        case KEY_PAGE_UP:
        case KEY_PAD9: return change_socket(Network_socket + 1);
        case KEY_PAGE_DOWN:
        case KEY_PAD3: return change_socket(Network_socket - 1);
        case KEY_PAD5: return change_socket(0);
        case KEY_U: return show_page(show_game_players);
        case KEY_I: return show_page(show_game_stats);
        case KEY_S: return show_page(show_game_score);
        case KEY_M: change_missiondir(); return netlist_redraw();
        }
    }

    GameTable table_;
    Repeater request_{REQUEST_INTERVAL};
    int selected_game_ = 0;
    size_t games_shown_ = 0;
};

} // namespace

std::optional<GameChoice> network_join_game_menu() {
    set_screen_mode(SCREEN_MODE_MENU);
    gr_palette_fade_in(gr_palette);
    // Comes before the loop so that a key left over from the previous screen does not pick a game.
    game_flush_inputs();
    return GameListScreen().run();
}
