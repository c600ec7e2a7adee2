/*
 * Carries out chat commands in two steps: a look-up turns a name or a place into an optional
 * player number, and perform applies one of the PlayerAction entries to it. A failed look-up
 * complains and empties the chat line, and perform then does nothing. That lets most commands be a
 * single expression; only kicking asks for a right first.
 */
#include "main/multi/player_commands.h"

#include "core/strings.h"
#include "main/cockpit/hud_message.h"
#include "main/game/game_mode.h"
#include "main/multi/chat.h"
#include "main/multi/kills.h"
#include "main/multi/multi_game.h"
#include "main/multi/ships.h"
#include "net/protocol/records.h"
#include "net/protocol/roster.h"

namespace {

// The verb completes the refusal to act on oneself, and in_progress begins the report that names
// the other player.
struct PlayerAction {
    const char* verb;
    const char* in_progress;
    void (*apply)(int player);
};

// Sets both records of the player, so that Players and Netgame agree.
void reconnect(int player) { Players[player].connected = Netgame.players[player].connected = CONNECT_PLAYING; }

constexpr PlayerAction KICK{"kick", "Kicking", dump_from_game};
constexpr PlayerAction DISCONNECT{"disconnect", "Disconnecting", network_disconnect_player};
constexpr PlayerAction RECONNECT{"reconnect", "Reconnecting", reconnect};
constexpr PlayerAction GHOST{"ghost", "Ghosting", multi_make_player_ghost};
constexpr PlayerAction UNGHOST{"unghost", "Unghosting", multi_make_ghost_player};

void perform(const PlayerAction& action, std::optional<int> player) {
    // An empty optional equals no player number, so a failed look-up passes both branches.
    if (player == Player_num) {
        hud_message(HUD_CLASS_GENERAL, "You cannot %s yourself!", action.verb);
    } else if (player) {
        hud_message(HUD_CLASS_GENERAL, "%s %s!", action.in_progress, Players[*player].name);
        action.apply(*player);
    }
}

// Whoever tries without the right is shown up before everybody.
bool may_kick(const char* name) {
    // One's own name passes, so that perform gives its private refusal instead of an announcement
    // to all.
    if (network_i_am_master() || is_own_name(name))
        return true;
    hud_message(HUD_CLASS_GENERAL, "You cannot kick players! You are not master!");
    multi_announce("I'm trying to kick %s!", name);
    return false;
}

std::nullopt_t nobody() {
    multi_abandon_line();
    return std::nullopt;
}

} // namespace

std::optional<int> player_named(const char* name) {
    if (is_own_name(name)) // a slot that the local player has moved out of still bears the name
        return Player_num;
    // Case is ignored, and the lowest matching slot wins.
    for (int player = 0; player < MAX_PLAYERS; player++)
        if (stricmp(Players[player].name, name) == 0)
            return player;
    return nobody();
}

std::optional<int> player_in_place(int place) {
    if (place < 1 || place > N_players)
        return nobody();
    // Places count from 1: with four players, place 4 reads entry 3, while 0 and 5 have failed
    // above.
    return multi_get_kill_list()[place - 1];
}

std::optional<int> player_named(const char* name, const char* label) {
    const auto player = player_named(name);
    if (!player)
        hud_message(HUD_CLASS_GENERAL, "%s: %s doesn't exist!", label, name);
    return player;
}

std::optional<int> player_in_place(int place, const char* label) {
    const auto player = player_in_place(place);
    if (!player)
        hud_message(HUD_CLASS_GENERAL, "%s: Player number %i doesn't exist!", label, place);
    return player;
}

bool is_own_name(const char* name) { return stricmp(local_player().name, name) == 0; }

void dump_from_game(int player) {
    if (is_network_game())
        network_dump_player(Netgame.players[player].network, Netgame.players[player].node, DUMP_CLOSED);
}

// The right is checked before the name is looked up, so the announcement can name someone who is
// not in the game.
void boot(const char* name) {
    if (may_kick(name))
        perform(KICK, player_named(name, "KICK"));
}

void boot_by_number(int place) {
    // The look-up comes first here, since may_kick needs a name to compare and announce.
    if (const auto player = player_in_place(place, "KICKN"); player && may_kick(Players[*player].name))
        perform(KICK, player);
}

void discon(const char* name) { perform(DISCONNECT, player_named(name, "DISCON")); }
void discon_by_number(int place) { perform(DISCONNECT, player_in_place(place, "DISCONN")); }
void recon(const char* name) { perform(RECONNECT, player_named(name, "RECON")); }
void recon_by_number(int place) { perform(RECONNECT, player_in_place(place, "RECONN")); }
void ghost(const char* name) { perform(GHOST, player_named(name, "GHOST")); }
void ghost_by_number(int place) { perform(GHOST, player_in_place(place, "GHOSTN")); }
void unghost(const char* name) { perform(UNGHOST, player_named(name, "UNGHOST")); }
void unghost_by_number(int place) { perform(UNGHOST, player_in_place(place, "UNGHOSTN")); }
