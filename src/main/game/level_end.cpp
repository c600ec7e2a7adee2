// The ways out of a level: by an exit, by dying in it, and at the end of the game.
#include "main/game/sequence.h"

#include "graphics2d/canvas.h"
#include "graphics2d/palette.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/death.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/menus/briefing.h"
#include "main/menus/main_menu.h"
#include "main/menus/menu.h"
#include "main/menus/menu_background.h"
#include "main/menus/message_box.h"
#include "main/menus/scores.h"
#include "main/multi/multi_game.h"
#include "main/world/reactor.h"
#include "sound/songs.h"

#include <utility>

namespace {

bool on_last_level() { return Current_level_num == Last_level; }

// Secret levels have negative numbers, and Secret_level_table[i] names the level from which secret
// level -(i + 1) is reached. With a table of 4 and 10, the secret exit of level 10 leads to -2,
// and finishing -2 reads entry 1 and returns 11. A secret exit with no entry in the table leads to
// the next level as usual.
int level_after(int level, bool secret_exit) {
    if (level < 0)
        return Secret_level_table[-level - 1] + 1;
    if (secret_exit)
        for (int i = 0; i < -Last_secret_level; ++i)
            if (Secret_level_table[i] == level)
                return -(i + 1);
    return level + 1;
}

void end_mission() {
    // Set before anything else because the callers throw LeaveGame once this has returned.
    Function_mode = FUNCTION_MODE_MENU;
    if (demo_recording_open())
        newdemo_stop_recording();
    songs_play_song(SONG_END_OF_MISSION, false);
    do_end_game();
}

// Returns true when the mission is over. Its ending is shown before the last bonus screen.
bool score_and_advance(bool secret) {
    if (on_last_level() && !is_anarchy()) {
        const bool mission_over = AdvanceLevel(secret);
        DoEndLevelScoreGlitz(false);
        return mission_over;
    }
    // Everywhere else the scores come first, because AdvanceLevel() loads and starts the next
    // level before it returns.
    if (is_multiplayer())
        multi_endlevel_score();
    else
        DoEndLevelScoreGlitz(false);
    return AdvanceLevel(secret);
}

void offer_high_score() {
    if (Current_mission_num == BUILT_IN_MISSION)
        scores_maybe_add_player(false);
}

void announce_secret_exit() {
    std::array items{menu_text(" ")};
    newmenu_do2(nullptr, txt(TXT_SECRET_EXIT), items, {}, 0, Menu_pcx_name);
}

void die_with_the_mine() {
    player& me = local_player();
    // Cleared before the scoring, so hostages who were aboard are not added to the total.
    me.hostages_aboard = 0;
    me.energy = me.shields = 0;
    me.connected = CONNECT_DIED_IN_MINE;
    died_in_mine_message();

    // Dying never counts as a secret exit. Unless the mission is over, the next level has been
    // started by the time this returns, and the new ship is handed out after that.
    const bool mission_over = score_and_advance(false);
    init_player_stats_new_ship();
    forget_drawn_cockpit();
    if (mission_over) {
        offer_high_score();
        throw LeaveGame{};
    }
}

} // namespace

void PlayerFinishedLevel(bool secret) {
    player& me = local_player();
    me.total_hostages_rescued += me.hostages_aboard;
    if (secret && !is_multiplayer())
        announce_secret_exit();
    if (is_network_game())
        me.connected = secret ? CONNECT_SECRET_EXIT : CONNECT_ESCAPED;
    forget_drawn_cockpit();

    const bool has_high_scores = !is_anarchy(); // asked now: the ending resets Game_mode
    if (!score_and_advance(secret))
        return;
    if (has_high_scores)
        offer_high_score();
    // Reached only when the mission is over; otherwise the function has returned with the next
    // level already started.
    throw LeaveGame{};
}

// Returns true when nothing follows the current level. Otherwise the next level has been started,
// unless multi_endlevel() returned nonzero, in which case no level is started here.
bool AdvanceLevel(bool secret) {
    Fuelcen_control_center_destroyed = false;
    if (is_multiplayer() && multi_endlevel(secret) != 0)
        return on_last_level();
    // A secret level that was entered from the last one has nothing after it either.
    const int next = level_after(Current_level_num, secret);
    // Being on the last level ends the mission even through a secret exit.
    if (on_last_level() || next > Last_level) {
        end_mission();
        return true;
    }
    Next_level_num = next;
    StartNewLevel(next);
    return false;
}

void DoPlayerDead() {
    reset_palette_add();
    gr_palette_load(gr_palette);
    dead_player_end();

    // Only a single player uses up lives. Losing the last one throws out of DoGameOver(), so
    // nothing below runs in that case.
    if (is_multiplayer())
        multi_do_death();
    else if (--local_player().lives == 0)
        DoGameOver();

    // With the reactor destroyed there is no mine to return to, so the player goes on to the next
    // level; otherwise the same level is restarted at a random start.
    if (Fuelcen_control_center_destroyed) {
        die_with_the_mine();
    } else {
        init_player_stats_new_ship();
        StartLevel(true);
    }
}

// Does not return: it throws, after setting Function_mode as LeaveGame requires.
void DoGameOver() {
    offer_high_score();
    Game_mode = GAME_MODE_GAME_OVER;
    Function_mode = FUNCTION_MODE_MENU;
    throw LeaveGame{};
}

void died_in_mine_message() {
    if (is_multiplayer())
        return;
    gr_palette_fade_out(gr_palette);
    set_screen_mode(SCREEN_MODE_MENU);
    gr_set_current_canvas(nullptr);
    nm_draw_background1("STARS.PCX");

    // The mode is MENU while the box waits, so that no game frames run behind it, and the old mode
    // is put back afterwards.
    const int mode = std::exchange(Function_mode, FUNCTION_MODE_MENU);
    nm_messagebox(nullptr, {txt(TXT_OK)}, "%s", txt(TXT_DIED_IN_MINE));
    Function_mode = mode;
}
