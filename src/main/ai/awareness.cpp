#include "main/ai/awareness.h"

#include "core/random.h"
#include "main/ai/visibility.h"
#include "main/weapons/weapon_info.h"
#include "main/world/segment_queue.h"

#include <algorithm>
#include <array>
#include <span>

int Overall_agitation;

namespace {

constexpr int MAX_AWARENESS_EVENTS = 64;
constexpr int EARSHOT = 4; // segments

struct awareness_event {
    int16_t segment;
    int8_t type;
};

std::array<awareness_event, MAX_AWARENESS_EVENTS> Awareness_events;
int Num_awareness_events;

// The loudest event that each segment has heard this frame.
std::array<int8_t, MAX_SEGMENTS> New_awareness;

// The vulcan cannon fires so fast that only one round in ten counts.
bool goes_unnoticed(const object& source, int type) {
    const bool is_impact = type == AWARENESS_PLAYER_NOISE || type == AWARENESS_PLAYER_HIT;
    return is_impact && source.id == WEAPON_VULCAN && kv_rand() > KV_RAND_MAX / 10;
}

void hear(int segnum, int8_t level) { New_awareness[segnum] = std::max(New_awareness[segnum], level); }

// Only those in the segment of a hit flinch at it.
void spread(const awareness_event& event) {
    const int8_t echo = std::min<int8_t>(event.type, AWARENESS_PLAYER_COLLISION);
    hear(event.segment, event.type);

    SegmentQueue queue(event.segment);
    for (int position = 0; position < queue.size() && queue[position].depth < EARSHOT; ++position) {
        for (const int child : Segments[queue[position].segnum].children) {
            if (queue.is_new(child)) {
                queue.push(child, position);
                hear(child, echo);
            }
        }
    }
}

void process_awareness_events() {
    New_awareness.fill(AWARENESS_NONE);
    for (const awareness_event& event : std::span(Awareness_events).first(Num_awareness_events)) {
        // The level can end, and another be loaded, in the middle of a frame.
        if (is_valid_segment(event.segment))
            spread(event);
    }
    Num_awareness_events = 0;
}

} // namespace

bool add_awareness_event(const object& source, int type) {
    if (type != AWARENESS_ROBOT_FIRED)
        ai_do_cloak_stuff();
    if (Num_awareness_events == MAX_AWARENESS_EVENTS)
        return true;
    if (goes_unnoticed(source, type))
        return false;
    Awareness_events[Num_awareness_events++] = {source.segnum, static_cast<int8_t>(type)};
    return true;
}

void create_awareness_event(const object& source, int type) {
    // The louder the event, the likelier it is to raise the agitation; the robots' own shots never do.
    if (add_awareness_event(source, type) && kv_rand_below(type + 4) > 4)
        Overall_agitation = std::min(Overall_agitation + 1, MAX_AGITATION);
}

void set_player_awareness_all() {
    if (Num_awareness_events == 0)
        return;
    process_awareness_events();

    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        const object& robot = Objects[objnum];
        if (runs_ai(robot) && Ai_local_info[objnum].awareness < New_awareness[robot.segnum])
            set_awareness(Ai_local_info[objnum], New_awareness[robot.segnum]);
    }
}

void do_ai_frame_all() { set_player_awareness_all(); }
