/*
 * Brings both machines to the same point by exchanging one record each, at the connection, the
 * start of a game, and the start and end of a level. The caller fills my_sync and calls com_sync,
 * which repeats the record from a menu poll while com_process_sync takes what arrives. The
 * exchange is complete when this side has the other's record and knows that its own was received.
 * The outcome travels through com_process_mode: LINK_PLAYING means success and LINK_IN_MENUS
 * failure. The level functions turn a failure into LeaveGame.
 */
#include "net/serial/sync.h"

#include "core/format.h"
#include "core/random.h"
#include "core/scoped_value.h"
#include "core/strings.h"
#include "graphics2d/palette.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/player_start.h"
#include "main/game/sequence.h"
#include "main/menus/message_box.h"
#include "main/multi/events.h"
#include "main/multi/kills.h"
#include "main/multi/message_io.h"
#include "main/multi/multi_game.h"
#include "main/world/object.h"
#include "net/protocol/checksum.h"
#include "net/serial/link.h"
#include "net/serial/waiting_menu.h"
#include "platform/timer.h"

#include <ctime>

// Fields keep their values from one occasion to the next, so each caller must set those that its
// occasion uses; com_sync sets only the id.
com_sync_pack my_sync;
// Meaningful only after com_sync has succeeded, or when levels_differ is set.
com_sync_pack other_sync;

namespace {

constexpr uint8_t LINK_FORMAT = 2;

bool got_sync = false;       // this side has the other's record
bool other_got_sync = false; // and the other way round

bool starting_a_level = false;
bool levels_differ = false;

void send_status(SyncStatus status, int priority) {
    // The id lets take_status ignore a confirmation that belongs to an earlier occasion.
    com_send_data(Message(NETMSG_SERIAL_END_SYNC).u8(Player_num).u8(status).u8(my_sync.sync_id), priority);
}

void com_send_begin_sync() { com_send_data(Message(NETMSG_SERIAL_SYNC).put(my_sync), 1); }
void com_send_end_sync() { send_status(SYNC_RECORD_RECEIVED, 2); }

// Sent about once a second while waiting, so a lost record or confirmation is made good by a later
// one.
void com_send_sync() {
    if (!other_got_sync)
        com_send_begin_sync();
    if (got_sync)
        com_send_end_sync();
}

void take_record(const com_sync_pack& record) {
    // The ids of secret levels -1 and -3 are also those of other occasions, whose records have another `level`.
    if (starting_a_level && static_cast<uint8_t>(record.level) != record.sync_id)
        return;
    other_sync = record;
    other_sync.callsign[CALLSIGN_LEN] = '\0';
    other_sync.mission_name[sizeof other_sync.mission_name - 1] = '\0';

    // Outside a level start, a record with another id is not confirmed, so its sender goes on
    // repeating it until the occasions match.
    if (record.sync_id == my_sync.sync_id) {
        got_sync = true;
        com_send_end_sync();
    } else if (starting_a_level) {
        levels_differ = true;
        com_send_begin_sync(); // so that the other side learns of it too
        com_process_mode = LINK_IN_MENUS;
    }
}

void take_status(MessageReader& in) {
    in.pad(1); // the sender
    // The calls to u8 read the bytes in the order send_status wrote them, status before id. Any
    // status but a receipt ends the wait, whatever its id.
    if (in.u8() != SYNC_RECORD_RECEIVED)
        com_process_mode = LINK_IN_MENUS;
    else if (in.u8() == my_sync.sync_id)
        other_got_sync = true;
}

void com_sync_poll(fix& last_sent, int& key) {
    if (const fix now = timer_get_fixed_seconds(); now - last_sent >= FIX_ONE) {
        last_sent = now;
        com_send_sync();
    }
    com_process_input();

    if (!com_open || com_process_mode == LINK_IN_MENUS) {
        key = WAIT_FAILED;
    } else if (com_process_mode == LINK_PLAYING) {
        com_send_sync();
        key = WAIT_SUCCEEDED;
    }
}

// The message is shown before the throw, so callers may pass the text of a temporary string.
[[noreturn]] void give_up_game(const char* reason) {
    com_process_mode = LINK_IN_MENUS;
    nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "%s", reason);
    throw LeaveGame{};
}

void describe_level_start() {
    my_sync.link_format = LINK_FORMAT;
    my_sync.level = static_cast<int8_t>(Current_level_num);
    my_sync.level_checksum = netmisc_calc_segments_checksum();
    my_sync.kills = {kill_matrix[Player_num][0], kill_matrix[Player_num][1]};
    my_sync.times_killed = local_player().times_killed;

    kv_srand(static_cast<uint32_t>(std::clock()));
    // Doubles as the start position here: fixed by player number in cooperative play, drawn by lot
    // otherwise.
    my_sync.start_or_difficulty =
        static_cast<uint8_t>(is_cooperative() ? Player_num : kv_rand() % NumNetPlayerPositions);
}

void exchange_level_starts() {
    const ScopedValue starting(starting_a_level, true);
    levels_differ = false;
    // With the level number as the id, machines on levels 3 and 4 do not match, and take_record
    // reports it through levels_differ.
    const bool exchanged = com_sync(static_cast<uint8_t>(Current_level_num));

    // Tested first, because com_sync also fails in this case and the general message would hide
    // the reason.
    if (levels_differ)
        give_up_game(format_line("%s %d\n%s %d", txt(TXT_OWN_LEVEL_IS), Current_level_num, txt(TXT_OTHER_LEVEL_IS),
                                 other_sync.level)
                         .c_str());
    if (!exchanged)
        give_up_game(txt(TXT_SYNC_FAILED));
    if (other_sync.level_checksum != my_sync.level_checksum)
        give_up_game(format_line("%s %d %s %s%s", txt(TXT_YOUR_LEVEL), Current_level_num, txt(TXT_DIFFERS_FROM_THAT_OF),
                                 Players[OtherPlayer].name, txt(TXT_LEVEL_COPY_ENDING))
                         .c_str());
    if (other_sync.link_format != my_sync.link_format)
        give_up_game(txt(TXT_LINK_FORMAT_DIFFERS));
}

void place_ships() {
    std::array<int, 2> starts;
    starts[Player_num] = my_sync.start_or_difficulty;
    // The remainder keeps a received number within the table.
    starts[OtherPlayer] = other_sync.start_or_difficulty % NumNetPlayerPositions;
    // Both machines index by player number and so reach the same result. With eight positions and
    // two draws of 7, player 0 keeps 7 and player 1 gets (7 + 1) % 8 = 0.
    if (starts[0] == starts[1]) // the master keeps its draw
        starts[1] = (starts[1] + 1) % NumNetPlayerPositions;

    for (const int player : {OtherPlayer, Player_num}) {
        const player_start& start = Player_init[starts[player]];
        object& ship = Objects[Players[player].object_num];
        ship.pos = start.pos;
        ship.orient = start.orient;
        ship.type = OBJECT_TYPE_PLAYER;
        obj_relink(object_number(ship), start.segnum);
    }
}

// Each machine is believed about its own player, which makes up for kill messages that were lost.
void agree_on_kills() {
    kill_matrix[OtherPlayer][0] = other_sync.kills[0];
    kill_matrix[OtherPlayer][1] = other_sync.kills[1];
    Players[OtherPlayer].times_killed = other_sync.times_killed;
    for (const int player : {0, 1}) {
        // Kills of oneself count against the score: five of the other player and two of oneself
        // give 3.
        Players[player].kills = static_cast<int16_t>(kill_matrix[player][1 - player] - kill_matrix[player][player]);
        Players[player].connected = CONNECT_PLAYING;
    }
    multi_sort_kill_list();
}

} // namespace

void serial_sync_abort(SyncStatus status) { send_status(status, 1); }

void com_process_sync(MessageBytes message) {
    MessageReader in(message);
    if (in.type == NETMSG_SERIAL_SYNC && !got_sync)
        take_record(in.read<com_sync_pack>());
    else if (in.type == NETMSG_SERIAL_END_SYNC)
        take_status(in);

    if (got_sync && other_got_sync) {
        com_process_mode = LINK_PLAYING;
        // Cleared at once, so a record that the other side repeats after this point is taken and
        // confirmed again if it is delivered here.
        got_sync = other_got_sync = false;
    }
}

bool com_sync(uint8_t id) {
    draw_serial_background();
    com_process_mode = LINK_SYNCHRONISING;
    got_sync = other_got_sync = false;
    com_flush();
    com_flush();
    my_sync.sync_id = id;

    // A second in the past, so the first poll sends at once.
    fix last_sent = timer_get_fixed_seconds() - FIX_ONE;
    const auto poll = [&](std::span<menu_item>, int& key, int) { com_sync_poll(last_sent, key); };
    for (;;) {
        int result = wait_in_menu(TXT_WAITING_FOR_OPPONENT, poll);
        if (result == MENU_LEFT) {
            // The exchange goes on behind the question and may finish there, in which case its
            // result counts. Any answer but yes or such a result returns to the waiting.
            result = ask_yes_or_no(TXT_CONFIRM_STOP_WAITING, poll, ANSWER_NO);
            if (result == ANSWER_YES)
                return false;
        }
        if (result < MENU_LEFT)
            return result == WAIT_SUCCEEDED;
    }
}

bool com_connect(std::optional<bool> master) {
    N_players = 2;
    if (master) {
        change_playernum_to(*master ? 0 : 1);
    } else {
        kv_srand(static_cast<uint32_t>(std::clock()));
        // With no master given, both sides draw a lot and send it in this field, which holds the
        // reactor's time when a game starts.
        my_sync.lot_or_reactor_life = kv_rand();
    }
    my_sync.level = 0;
    my_sync.start_or_difficulty = 0;
    my_sync.game_mode = static_cast<uint8_t>(Game_mode);
    my_sync.level_checksum = 0;
    copy_text(my_sync.callsign, local_player().name);
    if (!com_sync(SYNC_ID_CONNECTION))
        return false;

    if (!master) {
        // Equal lots cannot decide, so the connection fails on both sides. Otherwise the higher
        // becomes player 0: with 700 against 300, each machine makes the same comparison from its
        // own end.
        if (my_sync.lot_or_reactor_life == other_sync.lot_or_reactor_life)
            return false;
        change_playernum_to(my_sync.lot_or_reactor_life > other_sync.lot_or_reactor_life ? 0 : 1);
    }
    OtherPlayer = 1 - Player_num;
    copy_text(Players[OtherPlayer].name, other_sync.callsign);
    Players[0].connected = Players[1].connected = CONNECT_PLAYING; // or a message typed in the menu would go nowhere
    return true;
}

int com_level_sync() {
    Function_mode = FUNCTION_MODE_MENU;
    // Two distinct starts are needed, and place_ships divides by this number.
    if (NumNetPlayerPositions < 2)
        give_up_game(txt(TXT_SYNC_FAILED));
    describe_level_start();
    exchange_level_starts();
    place_ships();
    agree_on_kills();

    com_heard_from_peer();
    gr_palette_fade_out();
    Function_mode = FUNCTION_MODE_GAME;
    com_process_mode = LINK_PLAYING;
    return 0;
}

void com_endlevel(bool& secret) {
    Function_mode = FUNCTION_MODE_MENU;
    gr_palette_fade_out();
    // At the end of a level this field carries the kind of exit instead of a level number.
    my_sync.level = static_cast<int8_t>(multi_goto_secret);
    if (!com_sync(SYNC_ID_LEVEL_END))
        give_up_game(txt(TXT_SYNC_FAILED));

    com_process_mode = LINK_BETWEEN_LEVELS;
    // One player's secret exit takes both there, and both machines work it out from the same two
    // records.
    secret = my_sync.level == FIRST_EXIT_SECRET || other_sync.level == FIRST_EXIT_SECRET;
    multi_goto_secret = FIRST_EXIT_NONE;
}
