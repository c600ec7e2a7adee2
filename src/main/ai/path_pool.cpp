#include "main/ai/path_pool.h"

#include "main/ai/ai_state.h"
#include "main/render/render.h"

#include <algorithm>

std::array<point_seg, MAX_POINT_SEGS> Point_segs;
point_seg* Point_segs_free_ptr = Point_segs.data();
int Last_frame_garbage_collected;

namespace {

// The fuller the pool, the fewer frames must have passed since it was last compacted.
constexpr int NEARLY_FULL = MAX_POINT_SEGS - 30;
constexpr int MOSTLY_FULL = MAX_POINT_SEGS * 3 / 4;
constexpr int MOSTLY_FULL_FRAMES = 16;
constexpr int HALF_FULL = MAX_POINT_SEGS / 2;
constexpr int HALF_FULL_FRAMES = 256;

bool path_index_compare(const ai_static* a, const ai_static* b) {
    return a->path_start != b->path_start ? a->path_start < b->path_start : a < b;
}

// Visits the paths from the front of the pool to the back. A path that overlaps the one before it or runs beyond
// `limit` cannot be one of ours, and is taken from its robot instead.
template <class Visit> void for_each_path(int limit, Visit visit) {
    std::array<ai_static*, MAX_OBJECTS> owners;
    auto last = owners.begin();
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        object& obj = Objects[objnum];
        if (has_ai(obj) && obj.ai.path_length != 0)
            *last++ = &obj.ai;
    }
    std::sort(owners.begin(), last, path_index_compare);

    int previous_end = 0;
    std::for_each(owners.begin(), last, [&](ai_static* ai) {
        const int end = ai->path_start + ai->path_length;
        if (!has_path(*ai) || ai->path_start < previous_end || end > limit) {
            forget_path(*ai);
            return;
        }
        previous_end = end;
        visit(*ai);
    });
}

} // namespace

void ai_path_garbage_collect() {
    Last_frame_garbage_collected = FrameCount;
    int used = 0;
    for_each_path(path_points_in_use(), [&](ai_static& ai) {
        if (ai.path_start != used)
            std::copy_n(&Point_segs[ai.path_start], ai.path_length, &Point_segs[used]);
        ai.path_start = static_cast<int16_t>(used);
        used += ai.path_length;
    });
    Point_segs_free_ptr = Point_segs.data() + used;
}

void ai_reset_all_paths() {
    for (object& obj : Objects) {
        if (has_ai(obj))
            forget_path(obj.ai);
    }
    ai_path_garbage_collect();
}

void maybe_ai_path_garbage_collect() {
    const int used = path_points_in_use();
    const int frames_since = FrameCount - Last_frame_garbage_collected;
    const bool nearly_full = used > NEARLY_FULL;

    if (nearly_full && frames_since <= 1)
        ai_reset_all_paths(); // compacting has just failed to help
    else if (nearly_full || (used > MOSTLY_FULL && frames_since > MOSTLY_FULL_FRAMES) ||
             (used > HALF_FULL && frames_since > HALF_FULL_FRAMES))
        ai_path_garbage_collect();
}

void adopt_restored_paths() {
    int used = 0;
    for_each_path(MAX_POINT_SEGS, [&](const ai_static& ai) { used = ai.path_start + ai.path_length; });
    Point_segs_free_ptr = Point_segs.data() + used;
}
