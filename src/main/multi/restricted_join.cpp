/*
 * Holds one join request in a few file-wide variables until it is decided or lapses. Each request
 * packet goes through lamer_network_welcome_player_restricted, which looks for a slot, asks
 * has_leave_to_join and admits the player once that says yes. The key handlers and the frame
 * function change only the flags, and all of them do nothing outside restricted mode.
 */
#include "main/multi/restricted_join.h"

#include "core/strings.h"
#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/game_clock.h"
#include "main/multi/peers.h"
#include "net/protocol/admission.h"
#include "net/protocol/records.h"
#include "net/protocol/roster.h"
#include "sound/effects.h"

bool restrict_mode = false;

namespace {

// Shorter than REQUEST_LIFE, so a joiner who keeps asking renews the alert, and
// restrict_start_time with it, before the request can lapse.
constexpr fix ALERT_INTERVAL = 7.5_fx;
constexpr fix REQUEST_LIFE = 17.5_fx;
constexpr fix ALERT_VOLUME = 4_fx;

// The master's keys only leave a note; it is acted on when the joiner next asks.
bool waiting_to_join = false;
bool accept_join = false;
bool dump_join = false;
char restricted_callsign[CALLSIGN_LEN + 1];
fix restrict_start_time = 0; // of the last alert

void lamer_do_restrict_alert(const netplayer_info& joiner) {
    digi_play_sample(SOUND_SIREN, ALERT_VOLUME);
    hud_message(HUD_CLASS_GENERAL, "%s, ip %d.%d.%d.%d, wants to join the game!", joiner.callsign, joiner.node[3],
                joiner.node[2], joiner.node[1], joiner.node[0]);
    restrict_start_time = GameTime;
    waiting_to_join = true;
    // A refusal noted for an earlier joiner must not fall on the one named from here on.
    dump_join = false;
    copy_text(restricted_callsign, joiner.callsign);
}

// Whether the master has let this joiner in. Otherwise the master is asked, or the refusal passed on.
bool has_leave_to_join(const netplayer_info& joiner) {
    const bool is_the_one_waiting = stricmp(joiner.callsign, restricted_callsign) == 0;
    if (dump_join && is_the_one_waiting) {
        network_dump_player(joiner.network, joiner.node, DUMP_REFUSED);
        // waiting_to_join stays set, so a refused joiner who asks again within ALERT_INTERVAL of
        // the last alert raises no new one.
        accept_join = dump_join = false;
        return false;
    }
    // Once somebody is accepted, other callers are put off without an alert, which would overwrite
    // the accepted callsign.
    if (accept_join)
        return waiting_to_join && is_the_one_waiting;
    if (!waiting_to_join || !is_the_one_waiting || has_elapsed(restrict_start_time, ALERT_INTERVAL))
        lamer_do_restrict_alert(joiner);
    return false;
}

} // namespace

void lamer_do_restrict_frame() {
    if (restrict_mode && waiting_to_join && has_elapsed(restrict_start_time, REQUEST_LIFE))
        accept_join = waiting_to_join = false;
}

void lamer_accept_joining_player() {
    if (!restrict_mode || !waiting_to_join)
        return;
    accept_join = true;
    hud_message(HUD_CLASS_GENERAL, "Joining in player %s!", restricted_callsign);
}

void lamer_dump_joining_player() {
    if (!restrict_mode || !waiting_to_join)
        return;
    dump_join = true;
    hud_message(HUD_CLASS_GENERAL, "Dumping player %s!", restricted_callsign);
}

void lamer_network_welcome_player_restricted(const sequence_packet& request) {
    if (!restrict_mode)
        return;
    const auto slot = network_find_slot(request);
    if (!slot || !has_leave_to_join(request.player))
        return;

    accept_join = waiting_to_join = false;
    if (!slot->is_new) {
        newdemo_record_multi_reconnect(slot->player_num);
        digi_play_sample(SOUND_NOTICE, FIX_ONE);
        hud_message(HUD_CLASS_GENERAL, "'%s' %s", Players[slot->player_num].name, txt(TXT_PLAYER_REJOINS));
    }
    network_admit_player(request, *slot);
}
