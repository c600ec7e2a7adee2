/*
 * Decides whether the local player may change the shields of new ships, and tells the other
 * players about it. A request takes effect at once if it is low enough, if this machine is the
 * master, or if Lhandicap records an earlier leave; otherwise it only asks, and the value changes
 * when receive_handicap_grant gets the master's answer.
 */
#include "main/multi/handicap.h"

#include "main/cockpit/hud_message.h"
#include "main/multi/chat.h"
#include "main/multi/multi_game.h"
#include "main/multi/peers.h"
#include "sound/effects.h"

namespace {

constexpr int NO_HANDICAP = f2i(INITIAL_SHIELDS);
constexpr int MAX_HANDICAP = 200;

bool is_valid_handicap(int shields) { return shields >= 1 && shields <= MAX_HANDICAP; }

// Changes nothing here. The second announcement spells out the chat line with which the master can
// grant the request.
void ask_master_for(int shields) {
    hud_message(HUD_CLASS_GENERAL, "Master permission required. Requesting...");
    multi_announce("%s requests handicap of %i", local_player().name, shields);
    multi_announce("Send %s:handicap %i to allow", local_player().name, shields);
}

} // namespace

void request_handicap(int shields) {
    if (!is_valid_handicap(shields)) {
        hud_message(HUD_CLASS_GENERAL, "Invalid handicap value");
        return;
    }

    if (shields == NO_HANDICAP) {
        multi_announce("I am no longer handicapped.");
    } else if (shields < NO_HANDICAP || network_i_am_master()) {
        // For anyone but the master, taking a low value gives up an earlier leave: after a grant
        // of 150 and a change to 80, going back to 150 means asking again.
        Lhandicap = network_i_am_master();
        multi_announce("I am using a handicap of %i.", shields);
    } else if (Lhandicap) {
        multi_announce("I am using handicap of %i.", shields);
    } else {
        ask_master_for(shields);
        return;
    }
    handicap = i2f(shields);
    hud_message(HUD_CLASS_GENERAL, shields == NO_HANDICAP ? "Handicap reset. Other players notified"
                                                          : "Handicap set. Other players notified");
}

void receive_handicap_grant(int sender, int shields) {
    digi_play_sample(SOUND_NOTICE, FIX_ONE);
    if (!is_game_master(sender)) {
        hud_message(HUD_CLASS_GENERAL, "%s is trying to set your handicap", Players[sender].name);
    } else if (!is_valid_handicap(shields)) {
        hud_message(HUD_CLASS_GENERAL, "Invalid handicap by game master");
    } else {
        handicap = i2f(shields);
        // The leave isn't tied to the granted number: after a grant of 150, request_handicap
        // accepts 180 too.
        Lhandicap = shields > NO_HANDICAP;
        hud_message(HUD_CLASS_GENERAL, "Handicap set to %i by game master", shields);
        multi_announce("Handicap set to %i by game master.", shields);
    }
}
