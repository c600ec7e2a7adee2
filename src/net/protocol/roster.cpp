#include "net/protocol/roster.h"

#include "core/bounds.h"
#include "core/strings.h"
#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/game_mode.h"
#include "main/game/player_start.h"
#include "main/game/sequence.h"
#include "main/menus/message_box.h"
#include "main/multi/events.h"
#include "main/multi/kills.h"
#include "main/multi/multi_game.h"
#include "main/multi/peers.h"
#include "main/multi/robots.h"
#include "main/multi/ships.h"
#include "main/multi/version_exchange.h"
#include "main/world/object.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/admission.h"
#include "net/protocol/engine.h"
#include "net/protocol/joining.h"
#include "net/protocol/level_end.h"
#include "net/protocol/repeater.h"
#include "net/protocol/wire.h"
#include "platform/timer.h"
#include "sound/effects.h"

#include <algorithm>

namespace {

constexpr int MAX_NEWS_LENGTH = 120; // leaves room for the name in a heads-up message

// Nothing answers the master's notice of a new player, and every copy that goes with the sync may be lost, after which
// that peer drops whatever the newcomer sends. So the master sends it again a few times, spaced out against a burst of
// losses, over the newcomer's first seconds in the game: to the peers of this version that have not yet said that they
// know of the newcomer. Any other copy of the game would take each as another newcomer.
constexpr int NOTICE_REPEATS = 4;
constexpr fix NOTICE_REPEAT_INTERVAL = FIX_ONE / 2;

struct RepeatedNotice {
    sequence_packet notice;
    int left = NOTICE_REPEATS;
    Repeater pace{NOTICE_REPEAT_INTERVAL};
};

std::optional<RepeatedNotice> repeated_notice;

// A notice of a newcomer that cannot be taken yet, because this machine still counts a player whom the sender may have
// found silent a moment sooner: the one in the slot, or the newcomer's own machine under its old callsign, after a
// crash or a leave that was lost. It is taken once that player counts gone here too, unless it is heard again first.
// One for each slot, since several players may fall silent together.
struct HeldNotice {
    sequence_packet notice;
    int sender;
    fix since;
};
std::array<std::optional<HeldNotice>, MAX_NET_PLAYERS> held_notices;

enum class Verdict { TAKE, HOLD, REFUSE };

// Whether the notice can be taken now, later or never. Nobody still heard since `since` is evicted, and no machine
// counted in the game gets a second slot while its player is heard; the same player named in another slot is no
// newcomer at all.
// The slot that this machine, as master, is filling may look free until the transfer ends.
Verdict judge_notice(const sequence_packet& notice, fix since) {
    const int player_num = notice.argument();
    if (player_num > N_players || player_num >= MAX_NET_PLAYERS || player_num == Player_num ||
        same_machine(notice.player, My_Seq.player) || network_slot_being_admitted() == player_num)
        return Verdict::REFUSE;
    bool in_the_way = false;
    for (int i = 0; i < N_players; ++i) {
        const netplayer_info& entry = Netgame.players[i];
        if (Players[i].connected == CONNECT_GONE || (i != player_num && !same_machine(entry, notice.player)))
            continue;
        if (LastPacketTime[i] > since || same_player(entry, notice.player))
            return Verdict::REFUSE;
        in_the_way = true;
    }
    if (in_the_way)
        return Verdict::HOLD;
    const bool is_free =
        player_num == N_players ? N_players < MaxNumNetPlayers : connected_player_count() < MaxNumNetPlayers;
    return is_free ? Verdict::TAKE : Verdict::REFUSE;
}

void announce_arrival(int player_num, TextId news) {
    digi_play_sample(SOUND_NOTICE, FIX_ONE);
    hud_message(HUD_CLASS_MULTI, "'%s' %.*s", colored_name(player_num).c_str(), MAX_NEWS_LENGTH, txt(news));
}

// The others, and the master that let the newcomer in, learn that this machine now sends to it; the master itself has
// no news to give. The newcomer, which may not be listening yet, is answered when it shows itself; until then it counts
// as another build.
void tell_others_of_sending_to(int newcomer) {
    network_forget_peer(newcomer);
    if (!network_i_am_master())
        network_show_this_version();
}

void show_appearance_effect(int player_num) {
    if (const object* ship = ship_of_player(player_num))
        create_player_appearance_effect(*ship);
}

void network_timeout_player(int player_num) {
    network_disconnect_player(player_num);
    show_appearance_effect(player_num);
    digi_play_sample(SOUND_NOTICE, FIX_ONE);
    hud_message(HUD_CLASS_MULTI, "%s %.*s", colored_name(player_num).c_str(), MAX_NEWS_LENGTH,
                txt(TXT_PLAYER_TIMED_OUT));

    if (connected_player_count() == 1)
        hud_message(HUD_CLASS_GENERAL, "%.*s", MAX_NEWS_LENGTH, txt(TXT_ONLY_PLAYER_LEFT));
}

void take_new_player(const sequence_packet& notice) {
    const int player_num = notice.argument();
    if (player_num >= MAX_NET_PLAYERS)
        return;
    held_notices[player_num].reset(); // the slot is filled: what was held for it would evict the newcomer
    const bool new_slot = player_num == N_players;
    newdemo_record_multi_connect(player_num, new_slot, notice.player.callsign);
    network_fill_slot(player_num, notice.player);

    player& newcomer = Players[player_num];
    newcomer.connected = Netgame.players[player_num].connected = CONNECT_PLAYING;
    newcomer.frames_received = 0;
    newcomer.flags = 0;
    newcomer.score = 0;
    newcomer.kills = 0;
    newcomer.times_killed = 0;
    kill_matrix[player_num] = {};
    LastPacketTime[player_num] = timer_get_fixed_seconds(); // or the slot's last player's silence would count
    if (new_slot)
        Netgame.numplayers = static_cast<uint8_t>(++N_players);

    tell_others_of_sending_to(player_num);
    announce_arrival(player_num, TXT_PLAYER_JOINS);
    multi_make_ghost_player(player_num);
    multi_send_score();
    network_get_player_settings(player_num);
    multi_send_observerghost(player_num);
}

[[noreturn]] void leave_after_kick() {
    Function_mode = FUNCTION_MODE_MENU;
    nm_messagebox(nullptr, {txt(TXT_OK)}, "You have been kicked from the game!");
    multi_quit_game = true;
    multi_leave_menu = true;
    multi_reset_stuff();
    throw LeaveGame{};
}

} // namespace

object* ship_of_player(int player_num) {
    object& ship = Objects[Players[player_num].object_num];
    const bool is_ship = ship.type == OBJECT_TYPE_PLAYER || ship.type == OBJECT_TYPE_GHOST;
    return is_ship && ship.id == player_num ? &ship : nullptr;
}

const char* network_get_player_name(int objnum) {
    if (!is_valid_object(objnum))
        return nullptr;
    const object& ship = Objects[objnum];
    return ship.type == OBJECT_TYPE_PLAYER && ship.id < N_players ? Players[ship.id].name : nullptr;
}

int connected_player_count() {
    const auto slots = std::span(Players).first(N_players);
    return N_players - int(std::ranges::count(slots, CONNECT_GONE, &player::connected));
}

int count_connected_players(const netgame_info& game) {
    const auto slots = std::span(game.players).first(game.numplayers);
    return game.numplayers - int(std::ranges::count(slots, CONNECT_GONE, &netplayer_info::connected));
}

void network_fill_slot(int player_num, const netplayer_info& who) {
    netplayer_info& entry = Netgame.players[player_num];
    copy_text(entry.callsign, who.callsign);
    entry.network = who.network;
    entry.node = who.node;
    entry.version = who.version;
    copy_text(Players[player_num].name, who.callsign);
    Players[player_num].net_address = immediate_address_of(who.network, who.node);
}

std::optional<int> network_whois_master() {
    for (int i = 0; i < Netgame.numplayers; ++i)
        if (Netgame.players[i].connected != CONNECT_GONE)
            return i;
    return {};
}

std::optional<int> network_counted_master() {
    for (int i = 0; i < Netgame.numplayers; ++i)
        if ((i < N_players ? Players[i].connected : Netgame.players[i].connected) != CONNECT_GONE)
            return i;
    return {};
}

// A machine that came back under another callsign has a new slot, besides its old one of a player gone.
std::optional<int> network_sender() {
    std::optional<int> gone;
    for (int i = 0; i < Netgame.numplayers; ++i) {
        if (!ipx_last_packet_came_from(Netgame.players[i].node))
            continue;
        // A joiner knows the players only from the game's record until the sync.
        const uint8_t state = i < N_players ? Players[i].connected : Netgame.players[i].connected;
        if (state != CONNECT_GONE)
            return i;
        gone = gone.value_or(i);
    }
    return gone;
}

bool same_machine(const netplayer_info& a, const netplayer_info& b) {
    return a.network == b.network && a.node == b.node;
}

bool same_player(const netplayer_info& a, const netplayer_info& b) {
    return same_machine(a, b) && stricmp(a.callsign, b.callsign) == 0;
}

sequence_packet network_own_packet(PacketType type) { return {type, My_Seq.player}; }

void network_dump_player(const NetworkNumber& network, const NodeAddress& node, DumpReason reason) {
    sequence_packet dump = network_own_packet(NETPKT_DUMP);
    dump.set_argument(reason);
    ipx_send_internetwork_packet_data(encode_sequence_packet(dump), network, node);
}

void network_process_dump(const sequence_packet& dump) {
    const std::optional<int> master = network_whois_master();
    if (network_is_leaving() || !master || !same_player(dump.player, Netgame.players[*master]))
        return;
    if (Network_status == NETSTATUS_PLAYING)
        leave_after_kick();
    if (Network_status == NETSTATUS_WAITING) {
        const int reason = dump.argument();
        nm_messagebox(nullptr, {txt(TXT_OK)}, "%s",
                      reason <= DUMP_OTHER_LEVEL ? txt(TXT_DUMP_CLOSED, reason) : txt(TXT_DUMP_UNKNOWN));
        Network_status = NETSTATUS_NONE;
    }
}

void network_hear_new_player(const sequence_packet& notice, int sender) {
    const int player_num = notice.argument();
    if (player_num >= MAX_NET_PLAYERS)
        return;
    // This version's master sends the notice more than once, and the network may double it; a copy must not wipe out
    // what the newcomer has done since.
    const bool is_copy = player_num < N_players && Players[player_num].connected != CONNECT_GONE &&
                         same_player(Netgame.players[player_num], notice.player);
    if (is_copy) {
        network_show_this_version_to(sender);
        return;
    }
    const fix now = timer_get_fixed_seconds();
    switch (judge_notice(notice, now)) {
    case Verdict::TAKE: take_new_player(notice); break;
    case Verdict::HOLD: {
        // A copy of a notice held keeps the time of the first, from which its players' silence counts.
        std::optional<HeldNotice>& held = held_notices[player_num];
        if (!held || !same_player(held->notice.player, notice.player))
            held = HeldNotice{notice, sender, now};
        break;
    }
    case Verdict::REFUSE: break;
    }
}

namespace {

// After the players found silent have been timed out, so that a notice whose players went in the same check is taken.
void take_held_notices() {
    for (std::optional<HeldNotice>& held : held_notices) {
        if (!held)
            continue;
        const Verdict verdict =
            is_connected_peer(held->sender) ? judge_notice(held->notice, held->since) : Verdict::REFUSE;
        if (verdict == Verdict::HOLD && timer_get_fixed_seconds() - held->since <= SILENCE_LIMIT)
            continue;
        const sequence_packet notice = held->notice;
        held.reset();
        if (verdict == Verdict::TAKE)
            take_new_player(notice);
    }
}

} // namespace

bool network_holds_notice_naming_sender(int player_num) {
    return in_range(player_num, MAX_NET_PLAYERS) && held_notices[player_num] &&
           ipx_last_packet_came_from(held_notices[player_num]->notice.player.node);
}

void network_forget_held_notices() { held_notices.fill(std::nullopt); }

void network_new_player(const sequence_packet& notice) {
    take_new_player(notice);
    if (Network_extras) {
        repeated_notice.emplace(RepeatedNotice{.notice = notice});
        repeated_notice->pace.restart();
    }
}

void network_repeat_new_player_notice() {
    if (!repeated_notice || !repeated_notice->pace.is_due())
        return;
    const sequence_packet& notice = repeated_notice->notice;
    const int newcomer = notice.argument();
    const bool stays = network_i_am_master() && Players[newcomer].connected == CONNECT_PLAYING &&
                       same_player(Netgame.players[newcomer], notice.player);
    if (stays) {
        const Packet packet = encode_sequence_packet(notice);
        for (int peer = 0; peer < N_players; ++peer)
            if (peer != newcomer && is_connected_peer(peer) && network_awaits_notice_copy(peer))
                send_packet_to_player(packet, peer);
    }
    if (!stays || --repeated_notice->left == 0)
        repeated_notice.reset();
}

void network_disconnect_player(int player_num) {
    if (player_num == Player_num)
        return;
    Players[player_num].connected = Netgame.players[player_num].connected = CONNECT_GONE;
    multi_make_player_ghost(player_num);
    newdemo_record_multi_disconnect(player_num);
    multi_strip_robots(player_num);
}

void network_reconnect_player(int player_num) {
    Net_Q3vPlayer[player_num].packet_form = FRAME_FULL;
    Players[player_num].connected = Netgame.players[player_num].connected = CONNECT_PLAYING;
    network_forget_peer(player_num);
    network_show_this_version();
    multi_make_ghost_player(player_num);
    show_appearance_effect(player_num);
    network_announce_rejoin(player_num);
    multi_send_score();
}

void network_announce_rejoin(int player_num) {
    newdemo_record_multi_reconnect(player_num);
    announce_arrival(player_num, TXT_PLAYER_REJOINS);
}

void network_check_for_absent_players() {
    const fix now = timer_get_fixed_seconds();
    for (int i = 0; i < N_players; ++i) {
        if (i != Player_num && Players[i].connected == CONNECT_PLAYING) {
            if (LastPacketTime[i] == 0 || LastPacketTime[i] > now)
                LastPacketTime[i] = now;
            else if (now - LastPacketTime[i] > SILENCE_LIMIT)
                network_timeout_player(i);
        }
        const object* ship = ship_of_player(i);
        if (Players[i].connected != CONNECT_PLAYING && ship && ship->type != OBJECT_TYPE_GHOST) {
            hud_message(HUD_CLASS_MULTI, "%s has left.", colored_name(i).c_str());
            multi_make_player_ghost(i);
        }
    }
    take_held_notices();
}

void network_get_player_settings(int player_num) {
    Net_Q3vPlayer[player_num] = {};
    multi_q3v_ver_queue_send(player_num, EXCHANGE_NEWCOMER);
    if (is_extended(Netgame) && Netgame.ext_flags & NETEXT_SHORT_PACKETS)
        Net_Q3vPlayer[player_num].packet_form = FRAME_SMALLEST;
}

void network_update_netgame() {
    if (Network_status == NETSTATUS_FORMING)
        return;
    Netgame.numplayers = static_cast<uint8_t>(N_players);
    Netgame.status = static_cast<uint8_t>(Network_status);
    Netgame.max_numplayers = static_cast<uint8_t>(MaxNumNetPlayers);
    Netgame.levelnum = Current_level_num;
    Netgame.kills = kill_matrix;
    Netgame.team_kills = team_kills;
    for (int i = 0; i < MAX_NET_PLAYERS; ++i) {
        const player& p = Players[i];
        Netgame.players[i].connected = p.connected;
        Netgame.killed[i] = p.times_killed;
        Netgame.player_kills[i] = p.kills;
        Netgame.player_score[i] = p.score;
        Netgame.player_flags[i] = p.flags & PLAYER_FLAGS_ALL_KEYS;
    }
}

void network_send_game_info(const sequence_packet* request, bool lite) {
    network_update_netgame();
    netgame_info info = Netgame;
    info.type = !is_extended(info) ? NETPKT_GAME_INFO : lite ? NETPKT_GAME_INFO_LITE : NETPKT_GAME_INFO_EXT;
    if (level_is_ending())
        info.status = NETSTATUS_ENDLEVEL;
    if (request)
        ipx_send_reply_packet_data(encode_netgame_packet(info), request->player.network, request->player.node);
    else
        ipx_send_broadcast_packet_data(encode_netgame_packet(info));
}

void network_withdraw_game() {
    Netgame.numplayers = 0;
    N_players = 0;
    network_send_game_info(nullptr, true);
}
