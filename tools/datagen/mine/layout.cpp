/*
 * Lays out a mine by trial: dig something, test whether it fits, and take it back if it does not.
 * Digger starts with the dock, grows rooms zone by zone, each with a tunnel to an older room, then
 * adds the last room, the exit and some loops. Later steps rely on that order, since they find the
 * last room and its tunnel at the ends of the lists. Trial guards the digging after the dock, here
 * and in dig_nook, while rooms and tunnels are listed once they are kept. The dice are not
 * rewound, so a new attempt differs from the failed one.
 */
#include "datagen/mine/layout.h"

#include "datagen/mine/builder.h"
#include "datagen/mine/soundness.h"
#include "datagen/mine/tunnels.h"

#include <algorithm>
#include <numbers>
#include <set>

namespace datagen {
namespace {

constexpr int ATTEMPTS = 60;
constexpr double LEVEL_ENOUGH = 0.5;  // the most that a wall's normal may point up or down
constexpr double STEEP_ENOUGH = 0.85; // the least for a floor or ceiling
constexpr double MAX_PORT_WARP = 0.9;
constexpr double NOOK_SIZE = 22;
constexpr double MIN_LOOP_SPAN = 50, MAX_LOOP_SPAN = 250;
constexpr int LOOP_TRIALS = 25;
constexpr int EXIT_STRAIGHT_SEGMENTS = 3;
constexpr int LAST_ROOM_SEGMENTS = 30; // with its tunnel and the exit, about
constexpr double ROOMS_SHARE = 0.87;   // of the segments; loops and nooks take the rest

enum class Facing { sideways, up, down };

int segment_count(const Level& level) { return static_cast<int>(level.segments.size()); }

// Undoes all digging done in its lifetime, unless that is kept.
class Trial {
public:
    explicit Trial(Level& level) : level_(level), segments_(segment_count(level)), vertices_(level.vertices.size()) {}
    Trial(const Trial&) = delete;

    // Cutting the vectors back removes what was dug, and old sides that led into it become solid
    // again. This works because digging appends. Other changes to old segments, and anything
    // outside segments and vertices, are not undone.
    ~Trial() {
        if (kept_)
            return;
        level_.segments.resize(segments_);
        level_.vertices.resize(vertices_);
        for (Segment& segment : level_.segments)
            for (Side& side : segment.sides)
                if (side.child >= segments_)
                    side.child = SOLID;
    }

    // The assignment is meant: the result is both remembered for the destructor and returned.
    bool keep_if_it_fits() { return kept_ = new_segments_fit(level_, segments_); }
    // Counts up to the present moment, so the stretch grows as digging goes on.
    Stretch dug() const { return {segments_, segment_count(level_) - segments_}; }
    // The span points into the vector, so it must not be used after more vertices are added.
    std::span<Vec3> new_vertices() const { return std::span(level_.vertices).subspan(vertices_); }

private:
    Level& level_;
    int segments_;
    std::size_t vertices_;
    bool kept_ = false;
};

Vec3 outward(const Level& level, SideRef side) { return -side_normal(level, side); }
Vec3 flattened(Vec3 v) { return normalized({v.x, 0, v.z}); }
double heading_of(Vec3 v) { return std::atan2(v.x, v.z); }

// Slopes between the two limits belong to no facing: a direction with y = 0.7 is neither sideways
// nor up, and such a side is never a port.
bool faces(Vec3 direction, Facing facing) {
    if (facing == Facing::sideways)
        return std::abs(direction.y) < LEVEL_ENOUGH;
    return (facing == Facing::up ? direction.y : -direction.y) > STEEP_ENOUGH;
}

std::set<int> vertices_of_openings(const Level& level, const Stretch& room) {
    std::set<int> vertices;
    for (int segment : room.segments()) {
        for (int side = 0; side < SIDE_COUNT; ++side) {
            const int child = level.side({segment, side}).child;
            // Openings between segments of the same room do not count, just those that lead out of
            // its range of numbers.
            if (child >= 0 && (child < room.first || child > room.last()))
                for (int vertex : side_vertices(level, {segment, side}))
                    vertices.insert(vertex);
        }
    }
    return vertices;
}

// The solid sides that a tunnel could leave by: flat, about the size of a door, and clear of the other openings.
std::vector<SideRef> free_ports(const Level& level, const Room& room, Facing facing) {
    std::vector<SideRef> ports;
    if (facing == Facing::down && room.kind == RoomKind::lava_pit)
        return ports;
    const std::set<int> taken = vertices_of_openings(level, room);
    for (int segment : room.segments()) {
        for (int side = 0; side < SIDE_COUNT; ++side) {
            const SideRef at{segment, side};
            if (level.side(at).child != SOLID || !faces(outward(level, at), facing))
                continue;
            const Quad quad = side_quad(level, at);
            const auto shared =
                std::ranges::count_if(side_vertices(level, at), [&](int v) { return taken.contains(v); });
            // One shared corner with an opening is enough to rule a side out, so two tunnels never
            // start from the same vertex. The clearance must exceed 9 units, which a square side
            // reaches when it is more than 18 wide.
            if (shared == 0 && takes_one_tile(quad) && clearance_of(quad) > CUBE_SIZE * 0.45 &&
                warp_of(level, at) < MAX_PORT_WARP)
                ports.push_back(at);
        }
    }
    return ports;
}

Vec3 center_of(const Level& level, const Stretch& stretch) {
    Vec3 sum;
    for (int segment : stretch.segments())
        sum += segment_center(level, segment);
    return sum / stretch.count;
}

class Digger {
public:
    Digger(const LayoutPlan& plan, Dice& dice) : plan_(plan), dice_(dice) {}

    // To be called once, as it moves the layout out at the end. Without a value the dice led to a
    // dead end, and the caller may try again with the same dice.
    std::optional<Layout> run() {
        add_room(level_, RoomKind::dock, 0, dice_);
        rooms_.push_back({{0, segment_count(level_)}, RoomKind::dock, 0, NONE, 0, {}});

        // The zones share the budget evenly as running totals: 400 segments give 348 - 30 = 318,
        // so three zones end at 106, 212 and 318.
        const double budget = plan_.segments * ROOMS_SHARE - LAST_ROOM_SEGMENTS;
        for (int zone = 0; zone < plan_.zones; ++zone)
            if (!dig_zone(zone, budget * (zone + 1) / plan_.zones))
                return std::nullopt;
        // The exit must follow the last room directly, because it looks at the newest tunnel, and
        // loops add tunnels of their own.
        if (!dig_last_room() || !dig_exit())
            return std::nullopt;
        // With 14 rooms up to 4 loops are dug. The first failure ends the search but not the
        // layout, since loops are a bonus.
        for (int loops = 1 + static_cast<int>(rooms_.size()) / 4; loops > 0 && dig_loop(); --loops) {
        }
        return std::move(layout_);
    }

private:
    // Where a tunnel meets the room it leads to, and which way it is going then.
    struct Arrival {
        Vec3 point, direction;
    };

    bool dig_zone(int zone, double until_segments) {
        // A zone gets two rooms or more even if earlier ones have used up its budget. The ninth
        // failed room gives up the whole layout.
        const std::size_t at_least = rooms_.size() + 2;
        for (int failures = 0; segment_count(level_) < until_segments || rooms_.size() < at_least;) {
            const RoomKind kind = next_kind();
            if (grow(pick_parent(zone), kind, zone))
                continue;
            if (++failures > 8)
                return false;
        }
        return true;
    }

    bool dig_last_room() {
        for (int attempt = 0; attempt < 4; ++attempt)
            if (grow(pick_parent(plan_.zones), plan_.last_room, plan_.zones))
                return true;
        return false;
    }

    // A zone starts from anywhere in the one before, so that its door is often seen before its key. It then mostly
    // runs on from its newest room and sometimes branches.
    int pick_parent(int zone) {
        const int newest = static_cast<int>(rooms_.size()) - 1;
        // A plan with one zone runs as a plain chain until it has four rooms.
        if (newest == 0 || (plan_.zones == 1 && newest < 3) || (rooms_.back().zone == zone && dice_.chance(0.6)))
            return newest;
        // rooms_.back() still belongs to the zone before when a new one starts, so the search
        // finds that zone's first room. The dock is skipped. If rooms 4 to 7 form the current
        // zone, 7 is taken six times in ten, otherwise mostly one of 4 to 6.
        const auto first = std::ranges::find(rooms_.begin() + 1, rooms_.end(), rooms_.back().zone, &Room::zone);
        const int oldest = static_cast<int>(first - rooms_.begin());
        return dice_.between(oldest, std::max(oldest, newest - 1));
    }

    // Deals the kinds like cards, so that a level shows all of them before it repeats one.
    RoomKind next_kind() {
        // plan_.kinds must not be empty, or there is no card to take.
        if (deck_.empty()) {
            deck_ = plan_.kinds;
            dice_.shuffle(deck_);
        }
        const RoomKind kind = deck_.back();
        deck_.pop_back();
        return kind;
    }

    Facing pick_facing(double chance_of_vertical) {
        if (!dice_.chance(chance_of_vertical))
            return Facing::sideways;
        return dice_.chance(0.5) ? Facing::up : Facing::down;
    }

    TunnelStyle pick_style() {
        const bool rough = dice_.chance(0.6);
        return {rough ? 0.3 : 0.1, rough ? 0.0 : 0.2, dice_.chance(plan_.steepness * 0.5)};
    }

    Arrival pick_arrival(SideRef port) {
        const Vec3 out = outward(level_, port);
        // A grandeur of 1 allows 55 to 130 units.
        const double span = dice_.real(55, 85 + 45 * plan_.grandeur);
        const Vec3 start = side_center(level_, port);
        if (!faces(out, Facing::sideways)) { // a shaft, straight or with an elbow
            const Vec3 level_way = turned({0, 0, 1}, WORLD_UP, dice_.spread(std::numbers::pi));
            // The elbow leaves along the shaft and arrives level, halfway between both directions.
            // The straight shaft below leans a little but arrives exactly upright.
            if (dice_.chance(0.5))
                return {start + normalized(out + level_way) * (span + 25), level_way};
            return {start + (out + level_way * 0.15) * span, {0, std::copysign(1.0, out.y), 0}};
        }
        if (dice_.chance(plan_.steepness * 0.2)) { // an elbow into a floor or ceiling
            const Vec3 vertical{0, dice_.chance(0.5) ? 1.0 : -1.0, 0};
            return {start + normalized(out + vertical) * (span + 25), vertical};
        }
        // The bend grows with the length, up to 1 radian either way for 65 units, so short tunnels
        // stay gentle.
        const Vec3 direction = turned(flattened(out), WORLD_UP, dice_.spread(span / 65));
        const double climb = out.y * 0.5 + dice_.spread(0.15 + 0.25 * plan_.steepness);
        // The chord of an even curve points halfway between its first and last direction, so the
        // end is placed along the sum of the two.
        return {start + (normalized(flattened(out) + direction) + WORLD_UP * climb) * span, direction};
    }

    // Turns and moves a new room until one of its ports meets the arriving tunnel.
    std::optional<SideRef> dock_room(const Room& room, std::span<Vec3> vertices, const Arrival& arrival) {
        // The port has to face the tunnel: one that climbs enters through the floor, so it needs a
        // port that faces down.
        const Facing facing = faces(arrival.direction, Facing::sideways) ? Facing::sideways
                              : arrival.direction.y > 0                  ? Facing::down
                                                                         : Facing::up;
        const auto ports = free_ports(level_, room, facing);
        // The last room is not entered from below.
        if (ports.empty() || (facing == Facing::down && room.kind == plan_.last_room))
            return std::nullopt;
        const SideRef port = dice_.pick(ports);
        // Turns the port's outward side against the tunnel. If the tunnel runs along +x and the
        // port looks along +z, the turn is -90 degrees and the port then looks along -x. Turning
        // about the vertical keeps floors level; for a shaft any heading will do.
        const double turn = facing == Facing::sideways
                                ? heading_of(-arrival.direction) - heading_of(outward(level_, port))
                                : dice_.spread(std::numbers::pi);
        // Taken before the loop, which moves the very vertices it is measured from.
        const Vec3 pivot = side_center(level_, port);
        for (Vec3& vertex : vertices)
            vertex = arrival.point + turned(vertex - pivot, WORLD_UP, turn);
        return port;
    }

    // The middle of the last few rooms. Keeping near it curls the mine up, which makes loops possible.
    Vec3 recent_center() const {
        const std::size_t count = std::min<std::size_t>(rooms_.size(), 5);
        Vec3 sum;
        for (const Room& room : std::span(rooms_).last(count))
            sum += room.center;
        return sum / static_cast<double>(count);
    }

    bool grow(int parent, RoomKind kind, int zone) {
        for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
            // The dock is left sideways, never by a shaft.
            const double verticality = parent == 0 ? 0 : 0.35 * plan_.steepness;
            const auto ports = free_ports(level_, rooms_[parent], pick_facing(verticality));
            if (ports.empty())
                continue;
            const SideRef from = dice_.pick(ports);
            const Arrival arrival = pick_arrival(from);
            // The limit loosens from 110 units at the first attempt to 523 at the sixtieth, so
            // compact places are tried first.
            if (distance(arrival.point, recent_center()) < 110 + 7 * attempt &&
                try_room(parent, from, arrival, kind, zone))
                return true;
        }
        return false;
    }

    bool try_room(int parent, SideRef from, const Arrival& arrival, RoomKind kind, int zone) {
        // Must exist before the room is added, as it notes the sizes to return to. On either early
        // return its destructor removes the room and whatever tunnel there is.
        Trial trial(level_);
        add_room(level_, kind, plan_.grandeur, dice_);
        // dug() covers just the room here, since the tunnel is not yet there. The tunnel's number
        // is the one it will get below.
        Room room{trial.dug(), kind, zone, static_cast<int>(tunnels_.size()), rooms_[parent].depth + 1, {}};
        const auto to = dock_room(room, trial.new_vertices(), arrival);
        if (!to)
            return false;
        connect(level_, from, *to, pick_style(), dice_);
        if (!trial.keep_if_it_fits())
            return false;

        // Measured now because docking has moved the room.
        room.center = center_of(level_, room);
        // The tunnel is what was dug after the room: if the room is segments 100 to 111 and 17
        // were dug, the tunnel is 112 to 116. rooms_.size() is this room's number as long as the
        // room is pushed afterwards.
        tunnels_.push_back(
            {{room.last() + 1, trial.dug().count - room.count}, parent, static_cast<int>(rooms_.size())});
        rooms_.push_back(room);
        return true;
    }

    // The exit climbs a little and then runs level, so that the ship comes out upright.
    bool dig_exit() {
        // The newest tunnel leads to the last room, so its ends are that room and the one before
        // it.
        const int room = plan_.exit_in_last_room ? tunnels_.back().to : tunnels_.back().from;
        const auto ports = free_ports(level_, rooms_[room], Facing::sideways);
        for (int attempt = 0; attempt < ATTEMPTS && !ports.empty(); ++attempt) {
            const SideRef from = dice_.pick(ports);
            const Vec3 out = flattened(outward(level_, from));
            const Vec3 direction = turned(out, WORLD_UP, dice_.spread(0.5));
            const Vec3 end =
                side_center(level_, from) + normalized(out + direction) * 120 + WORLD_UP * dice_.real(5, 25);

            Trial trial(level_);
            int last = bore(level_, from, {end, direction, WORLD_UP}, {}, dice_);
            // Adds 60 units of straight tunnel, at the default depth.
            for (int i = 0; i < EXIT_STRAIGHT_SEGMENTS; ++i)
                last = extend(level_, {last, FRONT});
            // Tests that the tunnel has not rolled over on its way; otherwise the trial takes it
            // back and another port or bend is drawn.
            if (faces(outward(level_, {last, TOP}), Facing::up) && trial.keep_if_it_fits()) {
                // Set after the fit is known, as the last change to the tunnel.
                level_.side({last, FRONT}).child = OUTSIDE;
                layout_.exit = {trial.dug(), room};
                return true;
            }
        }
        return false;
    }

    struct LoopCandidate {
        double cost;
        int from_room, to_room;
        SideRef from, to;
    };

    int tunnels_between(int a, int b) const {
        return static_cast<int>(std::ranges::count_if(
            tunnels_, [=](const Tunnel& t) { return (t.from == a && t.to == b) || (t.from == b && t.to == a); }));
    }

    // Pairs of ports that look towards each other, the shortest and straightest first.
    std::vector<LoopCandidate> loop_candidates() const {
        // The last room is left out by the size and the dock by starting at 1, so its list stays
        // empty and yields no pairs.
        std::vector<std::vector<SideRef>> ports(rooms_.size() - 1); // the reactor's room keeps its one way in
        for (std::size_t room = 1; room < ports.size(); ++room)
            for (Facing facing : {Facing::sideways, Facing::up, Facing::down})
                std::ranges::copy(free_ports(level_, rooms_[room], facing), std::back_inserter(ports[room]));

        std::vector<LoopCandidate> candidates;
        for (int a = 0; a < std::ssize(ports); ++a)
            for (int b = a + 1; b < std::ssize(ports); ++b)
                if (tunnels_between(a, b) < 2 && distance(rooms_[a].center, rooms_[b].center) < MAX_LOOP_SPAN + 60)
                    add_loop_candidates(candidates, a, ports[a], b, ports[b]);
        // Stable, so that candidates of equal cost keep their order and the same seed gives the
        // same mine with every library.
        std::ranges::stable_sort(candidates, {}, &LoopCandidate::cost);
        return candidates;
    }

    void add_loop_candidates(std::vector<LoopCandidate>& candidates, int a, const std::vector<SideRef>& a_ports, int b,
                             const std::vector<SideRef>& b_ports) const {
        // Pairs that already have a tunnel, or lie in different zones, come later but are not
        // ruled out.
        const double penalty = 200 * tunnels_between(a, b) + 40 * (rooms_[a].zone != rooms_[b].zone);
        for (SideRef from : a_ports) {
            const SidePlane start = side_plane(level_, from);
            for (SideRef to : b_ports) {
                const SidePlane end = side_plane(level_, to);
                const double span = distance(start.point, end.point);
                // The heights are negative in front of a port, outside its room. Divided by the
                // span they become cosines: 1 when the other port lies straight ahead, 0 when it
                // lies level with the side. The worse of the two counts.
                const double aim = std::min(-start.height_of(end.point), -end.height_of(start.point)) / span;
                // A low cost is good: 100 units apart and straight ahead costs 100 - 150 = -50,
                // while 200 units at an aim of 0.5 costs 125, before penalties.
                if (span > MIN_LOOP_SPAN && span < MAX_LOOP_SPAN && aim > 0.2)
                    candidates.push_back({span - 150 * aim + penalty, a, b, from, to});
            }
        }
    }

    bool dig_loop() {
        // Found anew for each loop, because the one before has used up two ports and may have
        // spoilt others.
        const auto candidates = loop_candidates();
        for (const LoopCandidate& loop :
             std::span(candidates).first(std::min<size_t>(candidates.size(), LOOP_TRIALS))) {
            // Lives for one turn of the for loop, so a failed candidate is gone before the next is
            // tried.
            Trial trial(level_);
            connect(level_, loop.from, loop.to, pick_style(), dice_);
            if (trial.keep_if_it_fits()) {
                tunnels_.push_back({trial.dug(), loop.from_room, loop.to_room, true});
                return true;
            }
        }
        return false;
    }

    const LayoutPlan& plan_;
    Dice& dice_;
    // Must be declared before the three references below, which are bound to its parts in order of
    // declaration.
    Layout layout_;
    Level& level_ = layout_.level;
    std::vector<Room>& rooms_ = layout_.rooms;
    std::vector<Tunnel>& tunnels_ = layout_.tunnels;
    std::vector<RoomKind> deck_;
};

} // namespace

std::optional<Layout> lay_out(const LayoutPlan& plan, Dice& dice) { return Digger(plan, dice).run(); }

// Tries the room's sideways ports in random order and keeps the first nook that fits. It is not
// entered in the layout's lists; the caller learns of it from the stretch returned. Even a length
// below 1 digs one segment.
std::optional<Stretch> dig_nook(Layout& layout, const Room& room, int length, Dice& dice) {
    Level& level = layout.level;
    auto ports = free_ports(level, room, Facing::sideways);
    dice.shuffle(ports);
    for (SideRef port : ports) {
        // A failed nook is removed completely, which keeps the list of ports valid for the next
        // turn.
        Trial trial(level);
        int last = extend(level, port, ring_corners(ring_behind(level, port, NOOK_SIZE), NOOK_SIZE, NOOK_SIZE));
        for (int i = 1; i < length; ++i)
            last = extend(level, {last, FRONT}, NOOK_SIZE);
        if (trial.keep_if_it_fits())
            return trial.dug();
    }
    return std::nullopt;
}

int heart_of(const Level& level, const Room& room) {
    return std::ranges::min(room.segments(), {}, [&](int segment) {
        const Vec3 offset = segment_center(level, segment) - room.center;
        // Distance sideways weighs four times as much as height, and lower is better. A segment 10
        // above the centre scores 10, one 20 aside and 10 below scores 70, so the pick stays near
        // the middle and low down.
        return 4 * std::hypot(offset.x, offset.z) + offset.y;
    });
}

} // namespace datagen
