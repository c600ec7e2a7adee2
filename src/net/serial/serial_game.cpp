/*
 * Takes two linked players from the wish to play to a running first level. One side asks through
 * com_start_game and the other answers in com_ready_to_start; both then meet in start_agreed_game.
 * There the master picks mission, level and rules and puts them into my_sync, while the other side
 * waits in com_sync and adopts what arrives in other_sync. An empty level number means that the
 * start was given up, and both callers then simply return.
 */
#include "net/serial/serial_game.h"

#include "core/format.h"
#include "core/strings.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/kill_list.h"
#include "main/data/mission.h"
#include "main/game/game_mode.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/menus/message_box.h"
#include "main/multi/host_menu.h"
#include "main/multi/level_choice.h"
#include "main/multi/multi_game.h"
#include "main/multi/version_exchange.h"
#include "main/pilot/player_file.h"
#include "main/world/reactor.h"
#include "net/protocol/records.h"
#include "net/serial/link.h"
#include "net/serial/sync.h"
#include "net/serial/waiting_menu.h"

namespace {

constexpr int ROBOT_MODE_BITS = GAME_MODE_ROBOTS | GAME_MODE_COOP;

// Indexes the items array in com_start_game_menu, so the two must keep the same order.
enum SetupItem {
    ITEM_LEVEL_LABEL,
    ITEM_LEVEL,
    ITEM_ANARCHY,
    ITEM_ROBOT_ANARCHY,
    ITEM_COOPERATIVE,
    ITEM_DIFFICULTY,
    ITEM_SHOW_ON_MAP,
    ITEM_REACTOR_LIFE,
};

// The last game may have ended at any moment.
void com_reset_game() {
    N_players = 2;
    Players[0].connected = Players[1].connected = CONNECT_PLAYING;
    multi_new_game();
    Fuelcen_control_center_destroyed = false;
    // Letterbox and rear view are passing views: the first gives way to the mode saved before it,
    // the second to the full cockpit.
    if (Cockpit_mode == COCKPIT_LETTERBOX)
        select_cockpit(cockpit_mode_save);
    else if (Cockpit_mode == COCKPIT_REAR_VIEW)
        select_cockpit(COCKPIT_FULL);
}

bool com_ask_to_start() {
    com_send_choice(CHOICE_ASK_TO_START);
    if (wait_in_menu(TXT_WAITING_FOR_AGREEMENT, com_menu_poll) == MENU_LEFT) {
        com_send_choice(CHOICE_WITHDRAW);
        return false;
    }
    if (other_menu_choice == CHOICE_ASK_TO_START) // both asked at once
        com_send_choice(CHOICE_AGREE_TO_START);
    // Crossed requests count as agreement. Any other choice, such as a refusal, gives false, and
    // so does a wait that ended without one of these two answers.
    return other_menu_choice == CHOICE_ASK_TO_START || other_menu_choice == CHOICE_AGREE_TO_START;
}

// Replaces only the robot bits, so the bits that tell a cable from a modem survive even when the
// value comes from the other machine.
void set_robot_mode(int bits) { Game_mode = (Game_mode & ~ROBOT_MODE_BITS) | (bits & ROBOT_MODE_BITS); }

void take_rules(std::span<const menu_item> items) {
    // Cooperative play needs both bits, robot anarchy only GAME_MODE_ROBOTS, and plain anarchy
    // neither.
    set_robot_mode(items[ITEM_COOPERATIVE].value     ? ROBOT_MODE_BITS
                   : items[ITEM_ROBOT_ANARCHY].value ? GAME_MODE_ROBOTS
                                                     : 0);
    Netgame.game_flags = items[ITEM_SHOW_ON_MAP].value ? NETGAME_FLAG_SHOW_MAP : 0;
    Difficulty_level = items[ITEM_DIFFICULTY].value;
    control_invul_time = items[ITEM_REACTOR_LIFE].value;
    // The slider counts steps, while the rules sent to the other side hold the product with
    // REACTOR_INVUL_STEP.
    Netgame.control_invul_time = control_invul_time * REACTOR_INVUL_STEP;
}

// The level to start on; nothing when the player backs out.
std::optional<int> com_start_game_menu() {
    const MissionChoice mission = multi_choose_mission();
    if (mission.index < 0)
        return std::nullopt;
    copy_text(my_sync.mission_name, Mission_list[mission.index].file_name);

    const std::string level_label = level_range_label();
    char level_text[LEVEL_CHOICE_LENGTH + 1] = "1";
    TextLine reactor_label{};
    std::array items{
        menu_text(level_label.c_str()),
        menu_input(level_text),
        menu_radio(txt(TXT_MODE_ANARCHY), 0, true),
        menu_radio(txt(TXT_MODE_ROBOT_ANARCHY), 0, false),
        menu_radio(txt(TXT_MODE_COOPERATIVE), 0, false),
        menu_slider(txt(TXT_DIFFICULTY), Player_default_difficulty, 0, NUM_DIFFICULTY_LEVELS - 1),
        menu_check(txt(TXT_SHOW_PLAYERS_ON_MAP), false),
        menu_slider(reactor_label.chars, control_invul_time, 0, MAX_REACTOR_INVUL_STEPS),
    };
    const auto modem_game_param_poll = [&](auto&&...) {
        refresh_reactor_life_label(items[ITEM_REACTOR_LIFE], reactor_label);
    };
    // Fills the reactor label once before the menu is first shown; until then its text is empty.
    modem_game_param_poll();

    // A refused choice shows the menu again with the same items, so the other settings are kept.
    // Only an unreadable or unknown level puts the text back to "1".
    while (newmenu_do1(nullptr, txt(TXT_SERIAL_GAME_SETUP), items, modem_game_param_poll, ITEM_LEVEL) >= 0) {
        if (mission.anarchy_only && !items[ITEM_ANARCHY].value) {
            tell_player(TXT_ANARCHY_ONLY_MISSION);
        } else if (const auto level = parse_level_choice(level_text)) {
            take_rules(items);
            return level;
        } else {
            nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "%s", txt(TXT_NO_SUCH_LEVEL));
            copy_text(level_text, "1");
        }
    }
    return std::nullopt;
}

std::optional<int> set_up_as_master() {
    const auto level = com_start_game_menu();
    if (!level)
        return std::nullopt;
    my_sync.level = static_cast<int8_t>(*level);
    my_sync.start_or_difficulty = static_cast<uint8_t>(Difficulty_level);
    my_sync.game_mode = static_cast<uint8_t>(Game_mode);
    my_sync.game_flags = Netgame.game_flags;
    my_sync.lot_or_reactor_life = Netgame.control_invul_time;
    // The level is returned only once the exchange has succeeded, so the master never starts alone
    // on rules that did not get across.
    return com_sync(SYNC_ID_GAME_START) ? level : std::nullopt;
}

std::optional<int> follow_master() {
    // A record with this level cannot pass for the start of a secret level: -1, for instance, has
    // the id 255, and take_record compares that with the level as a byte.
    my_sync.level = 1;
    if (!com_sync(SYNC_ID_GAME_START))
        return std::nullopt;

    const int level = other_sync.level;
    // The order matters: the mission must be loaded before it can be asked whether it has the
    // level. Nothing of the master's rules is adopted until all three tests have passed.
    if (other_sync.start_or_difficulty >= NUM_DIFFICULTY_LEVELS || !load_mission_by_name(other_sync.mission_name) ||
        !mission_has_level(level)) {
        tell_player(TXT_MISSION_NOT_FOUND);
        my_sync.sync_id = static_cast<uint8_t>(level); // by now the master waits at the start of that level
        serial_sync_abort(SYNC_ABORTED);
        return std::nullopt;
    }

    Difficulty_level = other_sync.start_or_difficulty;
    set_robot_mode(other_sync.game_mode);
    Netgame.game_flags = other_sync.game_flags;
    Netgame.control_invul_time = other_sync.lot_or_reactor_life;
    return level;
}

void start_agreed_game() {
    copy_text(my_sync.callsign, local_player().name);
    const auto start_level_num = network_i_am_master() ? set_up_as_master() : follow_master();
    if (!start_level_num)
        return;

    copy_text(Players[OtherPlayer].name, other_sync.callsign);
    Game_mode &= ~GAME_MODE_GAME_OVER;
    // Set before the level starts, which ends the loop in com_main_menu. If the start throws
    // LeaveGame, that loop sets the mode back, and the version exchange below is not reached.
    Function_mode = FUNCTION_MODE_GAME;
    Show_kill_list = KILL_LIST_KILLS;
    init_player_stats_game();
    init_player_stats_level();
    StartNewLevel(*start_level_num);
    multi_q3v_ver_queue_init(N_players, EXCHANGE_GAME_BEGINS);
}

} // namespace

void com_start_game() {
    com_reset_game();
    if (is_serial_or_modem_game() && com_ask_to_start())
        start_agreed_game();
}

void com_ready_to_start() {
    // Anything but a clear yes is a refusal, including a question closed by the poll. The game
    // state is reset only after agreement.
    if (ask_yes_or_no(TXT_READY_TO_START, com_menu_poll) != ANSWER_YES) {
        com_send_choice(CHOICE_REFUSE_TO_START);
        return;
    }
    com_send_choice(CHOICE_AGREE_TO_START);
    com_reset_game();
    start_agreed_game();
}
