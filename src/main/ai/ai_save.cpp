/*
 * Stores and reloads the AI's globals through one template, so that both directions share the same
 * field order. Restoring checks the length first, then reads, adopts the paths and finally tests
 * the robots.
 */
#include "main/ai/ai_save.h"

#include "core/bounds.h"
#include "core/byte_stream.h"
#include "main/ai/ai.h"
#include "main/ai/awareness.h"
#include "main/ai/boss.h"
#include "main/ai/path_pool.h"
#include "main/ai/visibility.h"
#include "main/world/segment.h"

#include <algorithm>

namespace {

// Flags are stored as 32-bit integers. A change of order or width shifts all that follows, and
// AI_STATE_STORED_SIZE must match the total.
template <class Stream> void ai_block(Stream& s) {
    s.template as<int32_t>(Ai_initialized);
    s(Overall_agitation, Ai_local_info, Point_segs, Ai_cloak_info);
    s(Boss_cloak_start_time, Boss_cloak_end_time, Last_teleport_time, Boss_teleport_interval, Boss_cloak_interval,
      Boss_cloak_duration, Last_gate_time, Gate_interval, Boss_dying_start_time);
    for (bool* flag : {&Boss_dying, &Boss_dying_sound_playing, &Boss_hit_this_frame, &Boss_been_hit})
        s.template as<int32_t>(*flag);
}

bool is_sound(const object& obj) {
    if (!has_ai(obj))
        return true;
    const ai_static& ai = obj.ai;
    const ai_local& local = ai_local_of(obj);
    // Awareness and the two states index the transition table, so they must be in range. The goal
    // side matters only to a robot that is opening a door.
    return in_range(local.awareness, AWARENESS_PLAYER_HIT + 1) && is_ai_state(ai.current_state) &&
           is_ai_state(ai.goal_state) &&
           (local.mode != AI_MODE_OPEN_DOOR || in_range(ai.goal_side, SIDES_PER_SEGMENT)) &&
           (ai.danger_object == -1 || is_valid_object(ai.danger_object));
}

} // namespace

bool ai_save_state(ByteWriter& out) {
    ai_block(out);
    return out.ok();
}

bool ai_restore_state(ByteReader& in) {
    // Refused before anything is read, since the boss's intervals outlast the level that is being restored.
    if (in.remaining() < AI_STATE_STORED_SIZE) {
        in.fail();
        return false;
    }
    ai_block(in);
    adopt_restored_paths();
    return std::ranges::all_of(Objects, is_sound);
}
