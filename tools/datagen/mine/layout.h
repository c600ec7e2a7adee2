// The plan of a mine: rooms joined by tunnels, grown one from another and then linked into loops. The rooms fall
// into zones, each of which will lie behind one more locked door; the reactor's room is a last zone of its own.
#pragma once

#include "datagen/mine/dice.h"
#include "datagen/mine/rooms.h"

#include <numeric>
#include <optional>

namespace datagen {

// A run of consecutive segments.
struct Stretch {
    int first = 0, count = 0;

    int last() const { return first + count - 1; }
    std::vector<int> segments() const {
        std::vector<int> numbers(count);
        std::iota(numbers.begin(), numbers.end(), first);
        return numbers;
    }
};

struct Room : Stretch {
    RoomKind kind{};
    int zone = 0;
    int way_in = NONE; // the tunnel by which it was reached
    int depth = 0;     // in rooms from the start
    Vec3 center;
};

struct Tunnel : Stretch {
    int from = 0, to = NONE; // rooms
    bool is_loop = false;

    // The square rings near its two ends, as sides that lead from `from` towards `to`.
    SideRef near_ring() const { return {first, FRONT}; }
    SideRef far_ring() const { return {last() - 1, FRONT}; }
};

struct Layout {
    Level level;
    std::vector<Room> rooms; // the first is the start, the last holds the reactor
    std::vector<Tunnel> tunnels;
    Tunnel exit;
};

struct LayoutPlan {
    int segments = 0; // roughly
    int zones = 1;    // not counting the reactor's
    std::vector<RoomKind> kinds{};
    double grandeur = 0;
    double steepness = 0; // from 0 to 1: how often tunnels climb, dive and corkscrew
    RoomKind last_room = RoomKind::reactor_hall;
    bool exit_in_last_room = true; // or else in the one before it
};

// Empty when the dice led into a corner.
std::optional<Layout> lay_out(const LayoutPlan& plan, Dice& dice);

// Digs a straight dead end off a wall of the room, entered through the BACK of its first segment.
std::optional<Stretch> dig_nook(Layout& layout, const Room& room, int length, Dice& dice);

// The lowest segment in the middle of a room.
int heart_of(const Level& level, const Room& room);

} // namespace datagen
