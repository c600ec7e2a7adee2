/*
 * Saves and restores a network game on several machines together. The player who picks a slot
 * sends its number and a game id, then goes through the same multi_save_game or multi_restore_game
 * that the receivers run. state_game_id links the two operations: saving sets it, restoring sends
 * it, and a machine whose file yields a different number leaves the game.
 */
#include "main/multi/shared_saves.h"

#include "core/strings.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/hud_message.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/saved_game.h"
#include "main/menus/menu_line.h"
#include "main/menus/message_box.h"
#include "main/multi/handlers.h"
#include "main/multi/multi_game.h"
#include "main/world/reactor.h"
#include "platform/timer.h"

namespace {

bool level_is_ending() { return Endlevel_sequence != ENDLEVEL_OFF || Fuelcen_control_center_destroyed; }

// Tells the files of this save from those of any other. Never 0, which is what a failed restore leaves.
int32_t new_game_id() {
    // The shift binds tighter than the exclusive or: with three players, 3 << 4 = 48 is mixed into
    // the time. The loop then mixes in the first four bytes of each player's name.
    int32_t id = timer_get_fixed_seconds() ^ N_players << 4;
    for (const player& p : std::span(Players).first(N_players))
        id ^= ByteReader({reinterpret_cast<const uint8_t*>(p.name), sizeof p.name}).read<int32_t>();
    return id != 0 ? id : 1;
}

// The game goes on behind the menu, so its clock must not be stopped: a frame would then measure a wild length.
std::optional<SaveSlot> choose_slot(std::optional<SaveSlot> (*chooser)(bool multi)) {
    return level_is_ending() ? std::nullopt : chooser(true);
}

void multi_send_save_game(int slot, int32_t game_id, std::string_view description) {
    multi_send_data_real(Message(NETMSG_SAVE_GAME).u8(slot).i32(game_id).text(description, SAVE_DESCRIPTION_SIZE), 2);
}

void multi_send_restore_game(int slot, int32_t game_id) {
    multi_send_data_real(Message(NETMSG_RESTORE_GAME).u8(slot).i32(game_id), 2);
}

} // namespace

void multi_initiate_save_game() {
    const auto slot = choose_slot(state_get_save_file);
    if (!slot)
        return;
    const int32_t game_id = new_game_id();
    multi_send_save_game(slot->number, game_id, slot->description);
    multi_do_frame();
    multi_save_game(slot->number, game_id, slot->description.c_str());
}

void multi_do_save_game(MessageReader& in) {
    const int slot = in.u8();
    const int32_t game_id = in.i32();
    multi_save_game(slot, game_id, std::string(in.text(SAVE_DESCRIPTION_SIZE)).c_str());
}

void multi_save_game(int slot, int32_t game_id, const char* description) {
    // Tested again although choose_slot has done so, because the level may have begun to end while
    // the menu was open, and receivers come here without that test.
    if (level_is_ending())
        return;
    hud_message(HUD_CLASS_GENERAL, "Saving game #%d, '%s'", slot, menu_line(description).c_str());
    const TimeStopped stopped;
    state_game_id = game_id;
    state_save_all_sub(save_slot_file(slot, true).c_str(), description, false);
}

void multi_initiate_restore_game() {
    const auto slot = choose_slot(state_get_restore_file);
    if (!slot)
        return;
    // The id of the game last saved or restored here, which the chosen file has to match.
    const int32_t game_id = state_game_id;
    multi_send_restore_game(slot->number, game_id);
    multi_do_frame();
    multi_restore_game(slot->number, game_id);
}

void multi_do_restore_game(MessageReader& in) {
    const int slot = in.u8();
    multi_restore_game(slot, in.i32());
}

void multi_restore_game(int slot, int32_t game_id) {
    if (level_is_ending())
        return;
    const player before = local_player();
    // Without this a load that fails would leave the old id in place and pass the test below.
    state_game_id = 0;
    state_restore_all_sub(save_slot_file(slot, true).c_str(), true);

    if (state_game_id != game_id) {
        Function_mode = FUNCTION_MODE_MENU; // first, or the box would run the game, and its receiver, behind it
        nm_messagebox("Error", {"Ok"}, "Cannot restore saved game");
        Game_mode |= GAME_MODE_GAME_OVER;
        throw LeaveGame{};
    }

    player& now = local_player();
    // The name and the connection data belong to the present session, so they are put back over
    // what the file restored.
    copy_text(now.name, before.name);
    now.net_address = before.net_address;
    now.connected = before.connected;
    now.frames_received = before.frames_received;
    now.frames_sent = before.frames_sent;
}
