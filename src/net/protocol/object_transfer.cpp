#include "net/protocol/object_transfer.h"

#include "core/bounds.h"
#include "main/ai/robot_info.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/object_checks.h"
#include "main/game/player_start.h"
#include "main/menus/message_box.h"
#include "main/multi/multi_game.h"
#include "main/weapons/powerup.h"
#include "main/world/hostage.h"
#include "main/world/object_image.h"
#include "net/protocol/engine.h"
#include "net/protocol/roster.h"
#include "platform/timer.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int TOLERATED_LOSSES = 10;
// Before the joiner gives up. Losing any one of the ships or the reactor fails a transfer, so at a tenth of the packets
// lost barely two in five get through whole: ten tries still turned away about one joiner in 140, and this many fewer
// than one in a million. The next try is asked for at once, so that they take seconds rather than a minute.
constexpr int TRANSFERS_TRIED = 30;

int objects_received = 0;
bool free_list_is_current = false; // it is not while objects are put into slots of the sender's choosing
// Objects came without the opening entry, which was lost: the transfer and the sync after it are of no use, and the
// join requests go on until the master starts a new one.
bool opening_missed = false;
int transfers_failed = 0;
bool closing_seen = false;
// Another copy of the game, as master, does not answer a joiner that asks again for its objects: it waits until the
// joiner has been silent long enough to count as gone, and every player sees it go and come back. A master of this
// version starts a new transfer within a request or two; after this long without one the joiner gives up as that copy
// would have, before anybody has counted it gone. A transfer whose opening was lost is still an answer, so the wait
// starts over with each packet of one: that copy sends nothing more after its first transfer.
constexpr fix PATIENCE_WITH_A_SILENT_MASTER = 8_fx;
std::optional<fix> asking_again_since;

void ask_again() {
    if (!asking_again_since)
        asking_again_since = timer_get_fixed_seconds();
}

void ask_again_for_a_transfer_without_its_opening() {
    opening_missed = true;
    asking_again_since = timer_get_fixed_seconds();
}

void give_up() {
    asking_again_since.reset();
    nm_messagebox(nullptr, {txt(TXT_OK)}, "%s", txt(TXT_OBJECT_SYNC_FAILED));
    Network_status = NETSTATUS_NONE;
}

void open_transfer(int own_player_num) {
    if (!in_range(own_player_num, NumNetPlayerPositions))
        return;
    init_objects();
    reset_network_objects();
    change_playernum_to(own_player_num);
    Network_rejoined = true;
    objects_received = 0;
    free_list_is_current = false;
    opening_missed = false;
    closing_seen = false;
    asking_again_since.reset();
}

bool has_every_ship_and_the_reactor() {
    for (int slot = 0; slot < MaxNumNetPlayers; ++slot)
        if (!ship_of_player(slot))
            return false;
    return std::ranges::count(Objects, OBJECT_TYPE_REACTOR, &object::type) > 0 || has_multi_robots();
}

bool network_verify_objects(int objects_sent) {
    return objects_sent - objects_received <= TOLERATED_LOSSES && has_every_ship_and_the_reactor();
}

void fail_transfer() {
    if (++transfers_failed < TRANSFERS_TRIED && Network_extras) {
        // Asking again, as if the opening had been lost, brings another transfer.
        Network_rejoined = false;
        opening_missed = true;
        ask_again();
        return;
    }
    give_up();
}

void close_transfer(int objects_sent) {
    if (!Network_rejoined) {
        if (Network_extras) {
            ask_again_for_a_transfer_without_its_opening();
        } else {
            opening_missed = true;
            fail_transfer();
        }
        return;
    }
    closing_seen = true;
    special_reset_objects();
    if (!network_verify_objects(objects_sent))
        fail_transfer();
}

bool can_drop_contents(const object& obj) {
    return obj.contains_count <= 0 || (obj.contains_type == OBJECT_TYPE_ROBOT && is_robot_id(obj.contains_id)) ||
           (obj.contains_type == OBJECT_TYPE_POWERUP && is_powerup_id(obj.contains_id));
}

bool is_usable(const object& obj) {
    return is_transferred_type(obj.type) && can_be_played(obj) && can_drop_contents(obj) &&
           (obj.type != OBJECT_TYPE_HOSTAGE || obj.id < MAX_HOSTAGES);
}

bool is_acceptable(const TransferEntry& entry, const object& obj) {
    return is_valid_object(entry.objnum) && is_valid_object(entry.remote_number) && entry.owner >= NO_OWNER &&
           entry.owner < MAX_NET_PLAYERS && is_usable(obj);
}

int choose_slot(const TransferEntry& entry) {
    if (entry.owner == NO_OWNER || entry.owner == Player_num) {
        free_list_is_current = false;
        return entry.remote_number;
    }
    if (!free_list_is_current)
        special_reset_objects();
    free_list_is_current = true;
    return obj_allocate();
}

void put_into_slot(int objnum, const object& received) {
    object& obj = Objects[objnum];
    if (obj.type != OBJECT_TYPE_NONE && obj.segnum >= 0)
        obj_unlink(objnum);
    obj = received;
    obj.next = obj.prev = obj.segnum = obj.attached_obj = -1;
    obj.flags &= ~OBJECT_FLAG_ATTACHED;
    obj_link(objnum, received.segnum);
}

void receive_object(const TransferEntry& entry, const object& received) {
    if (!Network_rejoined) {
        ask_again_for_a_transfer_without_its_opening();
        return;
    }
    if (!is_acceptable(entry, received))
        return;
    ++objects_received;
    const int objnum = choose_slot(entry);
    if (objnum < 0)
        return;
    put_into_slot(objnum, received);
    if (entry.owner == NO_OWNER)
        object_owner[objnum] = NO_OWNER;
    else if (entry.owner == Player_num)
        map_objnum_local_to_local(objnum);
    else
        map_objnum_local_to_remote(objnum, entry.remote_number, entry.owner);
}

} // namespace

bool is_transferred_type(int object_type) {
    constexpr std::array TYPES{OBJECT_TYPE_ROBOT,   OBJECT_TYPE_HOSTAGE, OBJECT_TYPE_PLAYER,
                               OBJECT_TYPE_POWERUP, OBJECT_TYPE_REACTOR, OBJECT_TYPE_GHOST};
    return std::ranges::count(TYPES, object_type) > 0;
}

void network_expect_object_transfer() {
    opening_missed = false;
    transfers_failed = 0;
    asking_again_since.reset();
}

void network_give_up_on_a_silent_master() {
    if (asking_again_since && timer_get_fixed_seconds() - *asking_again_since > PATIENCE_WITH_A_SILENT_MASTER)
        give_up();
}

bool network_object_transfer_is_usable() {
    if (opening_missed) {
        if (!Network_extras)
            fail_transfer();
        return false;
    }
    // Without the closing entry nothing has been checked: a lost ship would be missed later, and another player's
    // object may have taken the slot of this machine's own ship, which it would then fly.
    if (Network_rejoined && !closing_seen) {
        special_reset_objects();
        if (!has_every_ship_and_the_reactor()) {
            fail_transfer();
            return false;
        }
    }
    return true;
}

int network_failed_object_transfers() { return transfers_failed; }

void network_read_object_packet(PacketBytes packet) {
    ByteReader in(packet);
    uint8_t type, entries, frame_number;
    in(type, entries, frame_number);
    for (; entries > 0 && Network_status == NETSTATUS_WAITING; --entries) {
        const auto entry = in.read<TransferEntry>();
        if (!in.ok())
            return;
        if (entry.objnum == TRANSFER_OPENS)
            open_transfer(entry.owner);
        else if (entry.objnum == TRANSFER_CLOSES)
            close_transfer(entry.remote_number);
        else if (const auto image = in.read<object_image>(); in.ok())
            receive_object(entry, unpack_object(image));
    }
}
