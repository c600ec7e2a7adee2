/*
 * Runs the local side of a multiplayer game from its reset to the departure. Menus that call
 * multi_menu_poll keep the game going behind them, and three globals coordinate this:
 * multi_in_menu counts the menu frames in progress, multi_leave_menu closes menus, and
 * multi_quit_game ends the game through multi_do_frame once no menu is in the way. At a level's
 * end the score screen switches Function_mode so that multi_menu_poll runs no game frames behind
 * it.
 */
#include "main/multi/multi_game.h"

#include "core/scope_exit.h"
#include "core/strings.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/hud_log.h"
#include "main/cockpit/hud_message.h"
#include "main/cockpit/kill_list.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/game/cheats.h"
#include "main/game/death.h"
#include "main/game/game.h"
#include "main/game/game_mode.h"
#include "main/game/rear_view.h"
#include "main/game/sequence.h"
#include "main/menus/list_box.h"
#include "main/menus/message_box.h"
#include "main/multi/allowed_powerups.h"
#include "main/multi/chat.h"
#include "main/multi/delivery.h"
#include "main/multi/events.h"
#include "main/multi/handlers.h"
#include "main/multi/kill_matrix_screen.h"
#include "main/multi/kills.h"
#include "main/multi/peers.h"
#include "main/multi/ping.h"
#include "main/multi/robots.h"
#include "main/multi/ships.h"
#include "main/multi/version_exchange.h"
#include "main/pilot/config.h"
#include "main/pilot/statistics.h"
#include "main/weapons/alt_vulcan.h"
#include "main/world/player_drops.h"
#include "main/world/reactor.h"
#include "net/protocol/engine.h"
#include "net/protocol/joining.h"
#include "net/protocol/level_end.h"
#include "net/protocol/roster.h"
#include "net/serial/link.h"
#include "net/serial/port.h"
#include "net/serial/sync.h"
#include "platform/keys.h"
#include "platform/timer.h"
#include "sound/effects.h"

#include <algorithm>
#include <vector>

int multi_in_menu = 0;
bool multi_leave_menu = false;
bool multi_quit_game = false;

namespace {

constexpr fix MENU_FRAME_TIME = FIX_ONE / 20;
constexpr int SECONDS_LEFT_THAT_CLOSE_MENUS = 10;

// Plays one frame and waits out the rest of its 50 ms: after 20 ms of work, about 30 ms of
// waiting. An exploded player's key press ends the wait early.
void run_frame_behind_menu() {
    const fix began = timer_get_fixed_seconds();
    {
        multi_in_menu++;
        // A scope guard, so that the count also falls when an exception leaves GameLoop; stuck
        // above zero, it would keep multi_do_frame from ending the game.
        const ScopeExit leave([] { multi_in_menu--; });
        GameLoop(false, false);
    }
    while (timer_get_fixed_seconds() - began < MENU_FRAME_TIME && !(Player_exploded && key_checkch()))
        kv_delay(1);
}

// The peers would take any frame packet that followed the quit message for a return, so none may go out.
void leave_network_game() {
    local_player().connected = CONNECT_GONE;
    network_leave_game();
}

void peer_left_network_game(int player) {
    digi_play_sample(SOUND_NOTICE, FIX_ONE);
    hud_message(HUD_CLASS_MULTI, "%s %s", colored_name(player).c_str(), txt(TXT_HAS_LEFT_THE_GAME));
    network_disconnect_player(player);

    // Checked after the disconnect, as a leaver still marked connected would count as company.
    bool alone = true;
    for_each_connected_peer([&](int) { alone = false; });
    if (alone && multi_in_menu == 0)
        hud_message(HUD_CLASS_GENERAL, "%s", txt(TXT_ONLY_PLAYER_LEFT));
}

// Only asks for the end; multi_do_frame leaves the game later. The menu mode makes multi_menu_poll
// return 0 before it looks at multi_leave_menu, so the request does not close this very box.
void peer_left_serial_game() {
    multi_quit_game = true;
    multi_leave_menu = true;
    Function_mode = FUNCTION_MODE_MENU; // or the box would run the game behind it
    nm_messagebox(nullptr, {txt(TXT_OK)}, "%s", txt(TXT_OPPONENT_LEFT));
    Function_mode = FUNCTION_MODE_GAME;
    multi_reset_stuff();
}

} // namespace

void multi_new_game() {
    multi_reset_kills();
    for (player& p : Players)
        p.flags = 0;
    multi_free_robot_slots();
    multi_forget_powerup_counts();
    zoph_forget_pending();

    Show_kill_list = KILL_LIST_KILLS;
    Endlevel_sequence = ENDLEVEL_OFF;
    Player_is_dead = Player_exploded = false;
    Dead_player_camera = nullptr;
    multi_leave_menu = multi_quit_game = false;

    game_disable_cheats();
    multi_allow_powerup = ALL_POWERUPS_ALLOWED;
    Laser_drop_vulcan_ammo = false;
}

void multi_do_frame() {
    zoph_resend_needack();
    if (ping_stats_on)
        ping_stats_frame();
    multi_send_message();
    multi_q3v_ver_frame();
    // The request outlives the menu that was open when it was made, so that nested menus close one
    // after another.
    if (multi_in_menu == 0)
        multi_leave_menu = false;
    if (has_multi_robots())
        multi_check_robot_timeout();

    if (is_serial_or_modem_game())
        com_do_frame();
    else
        network_do_frame(false, true);

    // Follows the link's frame, so a quit that arrives there can take effect at once. The flag is
    // cleared before the throw, or it would outlast this game.
    if (multi_quit_game && multi_in_menu == 0) {
        multi_quit_game = false;
        Function_mode = FUNCTION_MODE_MENU;
        throw LeaveGame{};
    }
}

// An arena has no keys to find, so its pilots always hold them all.
void multi_do_death() {
    if (!is_cooperative())
        local_player().flags |= PLAYER_FLAGS_ALL_KEYS;
}

int multi_menu_poll() {
    if (!is_multiplayer() || Function_mode != FUNCTION_MODE_GAME)
        return 0;
    if (multi_leave_menu)
        return -1;

    const bool was_counting_down = Fuelcen_control_center_destroyed;
    const fix shields_before = local_player().shields;
    run_frame_behind_menu();

    // Closes the menu in the frame that destroys the reactor, and later below 10 seconds. A menu
    // opened with 30 seconds left stays until the counter reads 9.
    const bool countdown_presses = Fuelcen_control_center_destroyed &&
                                   (!was_counting_down || Fuelcen_seconds_left < SECONDS_LEFT_THAT_CLOSE_MENUS);
    const bool under_attack = local_player().shields < shields_before || (Player_is_dead && !Player_exploded);
    const bool carrier_lost = (Game_mode & GAME_MODE_MODEM) && com_getdcd() == CARRIER_OFF;
    if (Endlevel_sequence == ENDLEVEL_OFF && !countdown_presses && !under_attack && !carrier_lost)
        return 0;
    // Also makes the menus further out close at their next poll.
    multi_leave_menu = true;
    return -1;
}

void multi_endlevel_score() {
    const uint8_t how_the_level_ended = local_player().connected;
    if (is_network_game()) {
        local_player().connected = CONNECT_END_MENU;
        Network_status = NETSTATUS_ENDLEVEL;
    }

    Function_mode = FUNCTION_MODE_MENU;
    if (is_cooperative())
        DoEndLevelScoreGlitz(true);
    else
        kmatrix_view(true);
    Function_mode = FUNCTION_MODE_GAME;

    // The end-menu state was only for the time of the score screen; how the level ended must
    // survive it.
    if (is_network_game())
        local_player().connected = how_the_level_ended;
    if (is_cooperative())
        for (player& p : Players)
            p.flags &= ~PLAYER_FLAGS_ALL_KEYS;
}

// In a network game secret is only raised, not cleared, so the caller must initialise it.
int multi_endlevel(bool& secret) {
    if (is_serial_or_modem_game())
        com_endlevel(secret);
    else if (is_network_game() && network_endlevel())
        secret = true;
    return 0;
}

// The order matters: the ship's contents drop before the explosion is sent, and the quit message
// goes out before the local side is taken down.
void multi_leave_game() {
    if (!is_multiplayer())
        return;
    kmatrix_log(false);

    if (is_network_game()) {
        Net_create_loc = 0;
        drop_player_eggs(local_ship());
        multi_send_player_explode(NETMSG_PLAYER_DROP);
    }
    multi_send_quit(NETMSG_QUIT);

    if (is_serial_or_modem_game())
        serial_leave_game();
    else
        leave_network_game();

    Game_mode |= GAME_MODE_GAME_OVER;
    // A program that is already exiting is not sent back to the menu.
    if (Function_mode != FUNCTION_MODE_EXIT)
        Function_mode = FUNCTION_MODE_MENU;
    plyr_save_stats();
}

void multi_send_quit(NetMessageType type) { multi_send_data_real(Message(type).u8(Player_num), 1); }

void multi_do_quit(int sender) {
    if (is_network_game())
        peer_left_network_game(sender);
    else if (is_serial_or_modem_game())
        peer_left_serial_game();
}

void multi_reset_stuff() {
    dead_player_end();
    local_player().homing_distance = NO_HOMING_WEAPON;
    Endlevel_sequence = ENDLEVEL_OFF;
    Dead_player_camera = nullptr;
    reset_rear_view();
}

bool network_i_am_master() {
    if (!is_network_game())
        return Player_num == 0;
    // Any connected player with a lower number outranks this one: if 0 has gone and 1 remains,
    // player 2 is not master until 1 goes too.
    for (int player = 0; player < Player_num; player++)
        if (Players[player].connected != CONNECT_GONE)
            return false;
    return true;
}

// Copies the name while local_player() still means the old slot; with a negative Player_num there
// is no old slot to copy from.
void change_playernum_to(int player) {
    if (Player_num >= 0)
        copy_text(Players[player].name, field_text(local_player().name));
    Player_num = player;
}

MissionChoice multi_choose_mission() {
    const int count = build_mission_list(true);
    if (count <= 1)
        return {BUILT_IN_MISSION, false};

    // Borrows pointers from Mission_list, which must stay unchanged until the choice is copied.
    std::vector<const char*> names;
    int last_played = 0;
    for (int index = 0; index < count; index++) {
        names.push_back(Mission_list[index].name);
        if (stricmp(names.back(), config_last_mission) == 0)
            last_played = index;
    }

    const int choice = newmenu_listbox1(txt(TXT_MULTI_MISSION_TITLE), names, true, last_played);
    if (choice < 0)
        return {NO_MISSION, false};
    // Stored before the load, so even a mission that fails to load is preselected next time.
    copy_text(config_last_mission, names[choice]);
    if (!load_mission(choice)) {
        nm_messagebox(nullptr, {txt(TXT_OK)}, "%s", txt(TXT_MISSION_LOAD_FAILED));
        return {NO_MISSION, false};
    }
    return {choice, Mission_list[choice].anarchy_only};
}
