/*
 * Puts a powerup back into the mine of an anarchy game, usually some way off from a randomly
 * chosen player. maybe_drop_net_powerup checks that the game still allows the drop, has
 * choose_drop_segment find a place, creates the object at the local ship, announces it to the
 * other machines and then moves it there. The search spreads outwards from a connected player
 * through sides that a player can pass, and tries shorter distances when longer ones fail.
 */
#include "main/weapons/net_drops.h"

#include "core/random.h"
#include "main/cockpit/exit_sequence.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/events.h"
#include "main/weapons/drops.h"
#include "main/weapons/explosion.h"
#include "main/weapons/powerup_count.h"
#include "main/weapons/vclip.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/reactor.h"
#include "main/world/wall.h"
#include "platform/timer.h"

#include <array>
#include <bitset>
#include <utility>

namespace {

constexpr int BASE_DROP_DEPTH = 10;
constexpr int TOO_NEAR_DEPTH = 5;
constexpr fix ARRIVAL_FLASH_SIZE = 5.0_fx;

// Null when nobody is connected.
const player* random_connected_player() {
    // Starting at a random slot and wrapping round tests each slot once, so a single connected
    // player is enough for a result.
    const int first = kv_rand_below(N_players);
    for (int step = 0; step < N_players; ++step) {
        const player& candidate = Players[(first + step) % N_players];
        if (candidate.connected != CONNECT_GONE)
            return &candidate;
    }
    return nullptr;
}

bool player_can_pass(int segnum, int sidenum) {
    const segment& seg = Segments[segnum];
    return seg.children[sidenum] >= 0 &&
           (seg.sides[sidenum].wall_num == -1 || door_is_openable_by_player(segnum, sidenum));
}

} // namespace

// A side without a wall gives false here, which is why player_can_pass looks for wall_num -1
// before it asks.
bool door_is_openable_by_player(int segnum, int sidenum) {
    const wall* door = wall_on_side(segnum, sidenum);
    if (!door)
        return false;
    if (door->type == WALL_TYPE_DOOR)
        return !(door->flags & WALL_FLAG_DOOR_LOCKED);
    return door->type != WALL_TYPE_CLOSED;
}

// Searches breadth first: segments leave the queue in order of distance, so the first one to reach
// the front at the wanted depth is the result. A depth of 0 gives the start segment itself.
int pick_connected_segment(const object& start, int depth) {
    if (!is_valid_segment(start.segnum))
        return -1;
    // In a wide cavern the ring overruns and forgets segments, which costs nothing but some choice.
    constexpr unsigned QUEUE_SIZE = 64;
    std::array<int16_t, QUEUE_SIZE> queue{start.segnum};
    unsigned head = 0;
    unsigned tail = 1;

    std::array<uint8_t, MAX_SEGMENTS> depths{};
    std::bitset<MAX_SEGMENTS> visited;
    std::array<int, SIDES_PER_SEGMENT> side_order{0, 1, 2, 3, 4, 5};

    for (int reached = 0; reached < depth; reached = depths[queue[head]]) {
        const int segnum = queue[head];
        head = (head + 1) % QUEUE_SIZE;

        // One swap per segment is enough to vary the route, since side_order carries over and the
        // swaps add up.
        const int first = kv_rand_below(SIDES_PER_SEGMENT);
        const int second = kv_rand_below(SIDES_PER_SEGMENT);
        std::swap(side_order[first], side_order[second]);

        for (const int sidenum : side_order) {
            const int16_t child = Segments[segnum].children[sidenum];
            // The order of these tests matters: child is negative where nothing adjoins, and
            // player_can_pass rules that out before child indexes visited.
            if (!player_can_pass(segnum, sidenum) || visited[child])
                continue;
            visited[child] = true;
            depths[child] = static_cast<uint8_t>(reached + 1);
            queue[tail] = child;
            tail = (tail + 1) % QUEUE_SIZE;
        }
        if (head == tail)
            return -1;
    }
    return queue[head];
}

int choose_drop_segment() {
    int depth = BASE_DROP_DEPTH + kv_rand_below(BASE_DROP_DEPTH);

    // Other drops reseed with fixed values, which would send every powerup to the same place.
    kv_srand(static_cast<uint32_t>(timer_get_fixed_seconds()));

    // Starting from 13, say, the tries run down to depth 6, each from a newly drawn player. A
    // reactor segment is refused just like a failed search.
    for (; depth > TOO_NEAR_DEPTH; --depth) {
        const player* near = random_connected_player();
        if (!near)
            break;
        const int segnum = pick_connected_segment(Objects[near->object_num], depth);
        if (segnum != -1 && Segments[segnum].special != SEGMENT_SPECIAL_REACTOR)
            return segnum;
    }
    return kv_rand_below(Highest_segment_index);
}

void maybe_drop_net_powerup(int powerup_id) {
    // The comparison is with exactly 0 because POWERUPS_UNLIMITED is -1 and has to let the drop
    // through.
    if (!is_anarchy() || Fuelcen_control_center_destroyed || Endlevel_sequence || may_create_powerup(powerup_id) == 0)
        return;

    const int segnum = choose_drop_segment();
    Net_create_loc = 0;
    const int objnum = call_object_create_egg(Objects[local_player().object_num], 1, OBJECT_TYPE_POWERUP, powerup_id);
    if (objnum <= 0)
        return;

    const vms_vector position = pick_random_point_in_seg(segnum);
    multi_send_create_powerup(powerup_id, segnum, objnum, position);

    // The object was created at the local ship, so it still has to take the position just sent,
    // lose its velocity and be linked into the new segment.
    object& powerup = Objects[objnum];
    powerup.pos = position;
    powerup.physics.velocity = {};
    obj_relink(objnum, segnum);
    object_create_explosion(segnum, position, ARRIVAL_FLASH_SIZE, VCLIP_POWERUP_DISAPPEARANCE);
}
