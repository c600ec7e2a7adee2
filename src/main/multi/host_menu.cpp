/*
 * Lets the master change a running game through a menu and passes the new settings to the other
 * machines. The menu works on local copies, take_settings writes them into Netgame and the related
 * globals once it is confirmed, and reconfig_send_gameinfo then broadcasts them. On the other
 * machines reconfig_receive takes over the master's settings, but just a single flag from anybody
 * else.
 */
#include "main/multi/host_menu.h"

#include "core/format.h"
#include "core/strings.h"
#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/player_start.h"
#include "main/menus/message_box.h"
#include "main/multi/bans.h"
#include "main/multi/delivery.h"
#include "main/multi/events.h"
#include "main/multi/handlers.h"
#include "main/multi/multi_game.h"
#include "main/multi/peers.h"
#include "main/multi/restricted_join.h"
#include "main/world/damage.h"
#include "main/world/reactor.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/engine.h"

#include <algorithm>

int control_invul_time = 0;

namespace {

constexpr int RECONFIG_VERSION = 0;
constexpr int FIRST_INCOMPATIBLE_RECONFIG_VERSION = 128;

// Indexes into the menu's item array and is compared with the menu's result, so the order here
// must match the order in which lamer_do_netgame_menu builds the items.
enum HostMenuItem {
    ITEM_NAME_LABEL,
    ITEM_NAME,
    ITEM_CLOSED,
    ITEM_RESTRICTED,
    ITEM_MAX_PLAYERS,
    ITEM_REACTOR_LIFE,
    ITEM_BLOW_UP,
    ITEM_SAVE_BANS,
};

TextLine max_players_label(int slider) { return format_line("%s: %d", "Max Players", slider + MIN_NET_PLAYERS); }

// Asks for a redraw only when the text differs, since the menu's update callback runs this again
// and again. The item shows the characters stored in `label`, so changing the label changes the
// item.
void relabel(menu_item& slider, TextLine& label, const TextLine& wanted) {
    if (std::string_view(label.chars) != wanted.chars) {
        label = wanted;
        slider.redraw = true;
    }
}

void take_settings(std::span<const menu_item> items) {
    copy_text(Netgame.game_name, items[ITEM_NAME].text);
    Netgame.game_flags &= ~NETGAME_FLAG_CLOSED;
    if (items[ITEM_CLOSED].value)
        Netgame.game_flags |= NETGAME_FLAG_CLOSED;
    restrict_mode = items[ITEM_RESTRICTED].value != 0;

    // The global counts steps, while Netgame holds the time itself: a slider at 3 means 15
    // minutes, stored as three times REACTOR_INVUL_STEP.
    control_invul_time = items[ITEM_REACTOR_LIFE].value;
    Netgame.control_invul_time = control_invul_time * REACTOR_INVUL_STEP;

    // A slot beyond the level's starts would have no ship.
    MaxNumNetPlayers = std::min(items[ITEM_MAX_PLAYERS].value + MIN_NET_PLAYERS, NumNetPlayerPositions);
    Netgame.max_numplayers = static_cast<uint8_t>(MaxNumNetPlayers);
}

void blow_up_mine() {
    // A reactor that is already gone must not be destroyed and announced a second time.
    if (Fuelcen_control_center_destroyed)
        return;
    net_destroy_controlcen(nullptr);
    multi_send_destroy_controlcen(-1, Player_num);
}

// A value outside the range leaves the field as it was, so one bad setting doesn't stop the others
// from being taken.
void take_if_within(uint8_t& field, int value, int lowest, int highest) {
    if (value >= lowest && value <= highest)
        field = static_cast<uint8_t>(value);
}

} // namespace

void refresh_reactor_life_label(menu_item& slider, TextLine& label) {
    relabel(
        slider, label,
        format_line("%s: %d %s", txt(TXT_REACTOR_LIFE), slider.value * REACTOR_INVUL_STEP_MINUTES, txt(TXT_MINUTES)));
}

void lamer_do_netgame_menu() {
    if (!is_multiplayer() || !network_i_am_master())
        return;

    // The menu edits this copy, so leaving it without confirming keeps the game's name.
    char name[sizeof Netgame.game_name];
    copy_text(name, field_text(Netgame.game_name));
    TextLine players_label{};
    TextLine reactor_label{};
    constexpr int PLAYERS_RANGE = MAX_NET_PLAYERS - MIN_NET_PLAYERS;
    const int players = std::clamp(MaxNumNetPlayers - MIN_NET_PLAYERS, 0, PLAYERS_RANGE);
    // The division rounds down, so a time between two steps shows as the lower one, and confirming
    // the menu stores that lower time. The clamp keeps the slider within its ends.
    const int reactor_life = std::clamp(Netgame.control_invul_time / REACTOR_INVUL_STEP, 0, MAX_REACTOR_INVUL_STEPS);
    std::array items{
        menu_text(txt(TXT_GAME_NAME)),
        menu_input(name),
        menu_check(txt(TXT_CLOSED_GAME), (Netgame.game_flags & NETGAME_FLAG_CLOSED) != 0),
        menu_check("Restricted", restrict_mode),
        menu_slider(players_label.chars, players, 0, PLAYERS_RANGE),
        menu_slider(reactor_label.chars, reactor_life, 0, MAX_REACTOR_INVUL_STEPS),
        menu_entry("Blow up Mine."),
        menu_entry("Save Bans now."),
    };
    const auto lamer_network_menu_update = [&](auto&&...) {
        relabel(items[ITEM_MAX_PLAYERS], players_label, max_players_label(items[ITEM_MAX_PLAYERS].value));
        refresh_reactor_life_label(items[ITEM_REACTOR_LIFE], reactor_label);
    };
    // Both labels are still empty at this point and have to be filled before the menu first shows.
    lamer_network_menu_update();

    const int choice = newmenu_do(nullptr, txt(TXT_GAME_SETTINGS), items, lamer_network_menu_update);
    if (choice < 0)
        return;
    // Any confirmed choice applies the settings and sends them, including the two entries that
    // also carry out an action.
    take_settings(items);
    if (choice == ITEM_BLOW_UP)
        blow_up_mine();
    else if (choice == ITEM_SAVE_BANS)
        nm_messagebox(nullptr, {txt(TXT_OK)}, "%i Bans saved", writebans());
    reconfig_send_gameinfo();
}

void reconfig_send_gameinfo() {
    // One byte of type, nine single bytes and two fields of four bytes make 18.
    static_assert(message_length[NETMSG_RECONFIG] >= 18, "reconfig_send_gameinfo: packet too long");
    Message message(NETMSG_RECONFIG);
    message.u8(Player_num).u8(RECONFIG_VERSION).u8(Netgame.mode).u8(Netgame.game_flags).u8(Netgame.difficulty);
    message.u8(restrict_mode).u8(Netgame.packets_per_sec).u8(Netgame.protocol).u8(Netgame.max_numplayers);
    message.i32(Netgame.control_invul_time).put(Netgame.ext_flags);
    zoph_send_direct_broadcast(message);
}

void reconfig_receive(int sender, MessageReader& in) {
    // Eight bytes, not nine, because the dispatcher has already read the sender. The names must
    // follow the order in which reconfig_send_gameinfo writes the fields.
    const auto [version, mode, game_flags, difficulty, restricted, pps, protocol, max_players] =
        in.read<std::array<uint8_t, 8>>();
    const fix reactor_life = in.i32();
    const auto ext_flags = in.read<uint32_t>();

    hud_message(HUD_CLASS_GENERAL, "Received reconfig from %i (v%i)", sender, version);
    // Versions from 0 to 127 are taken to share this layout; from 128 on, the message is reported
    // but not used.
    if (version >= FIRST_INCOMPATIBLE_RECONFIG_VERSION)
        return;
    if (!is_game_master(sender)) { // anybody may switch the vulcan mode, by a chat command
        Netgame.ext_flags = (Netgame.ext_flags & ~NETEXT_ALT_VULCAN) | (ext_flags & NETEXT_ALT_VULCAN);
        return;
    }

    take_if_within(Netgame.mode, mode, 0, NETGAME_MODE_COUNT - 1);
    take_if_within(Netgame.difficulty, difficulty, 0, NUM_DIFFICULTY_LEVELS - 1);
    take_if_within(Netgame.packets_per_sec, pps, MIN_PACKETS_PER_SECOND, MAX_PACKETS_PER_SECOND);
    take_if_within(Netgame.max_numplayers, max_players, MIN_NET_PLAYERS, MAX_NET_PLAYERS);
    Netgame.game_flags = game_flags;
    Netgame.protocol = protocol;
    Netgame.control_invul_time = reactor_life;
    Netgame.ext_flags = ext_flags;
    restrict_mode = restricted != 0;
}
