/*
 * Keeps a fixed table that ties stuck objects to the walls holding them. An entry is free when its
 * wall number is -1, and Num_stuck_objects counts the taken ones, so both must change together.
 */
#include "main/world/stuck_objects.h"

#include "main/render/render.h"
#include "main/world/object.h"
#include "main/world/wall_pair.h"

#include <algorithm>

std::array<stuck_object, MAX_STUCK_OBJECTS> Stuck_objects;
int Num_stuck_objects;

namespace {

constexpr fix RELEASED_WEAPON_LIFE = FIX_ONE / 4;

// A place in Objects can pass to another object; the signature tells whether it is still the one
// that got stuck.
bool still_exists(const stuck_object& entry) { return Objects[entry.object_num].signature == entry.signature; }

void release(stuck_object& entry) {
    entry.wall_num = -1;
    --Num_stuck_objects;
}

} // namespace

void add_stuck_object(object& obj, int segnum, int sidenum) {
    const wall* w = wall_on_side(segnum, sidenum);
    if (!w)
        return;
    if (w->flags & WALL_FLAG_BLASTED)
        obj.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;

    const auto entry = std::ranges::find(Stuck_objects, -1, &stuck_object::wall_num);
    if (entry != Stuck_objects.end()) {
        *entry = {static_cast<int16_t>(object_number(obj)), static_cast<int16_t>(wall_number(*w)), obj.signature};
        ++Num_stuck_objects;
    }
}

void kill_stuck_objects(int wall_num) {
    // Free entries hold -1, so a negative number would match them and spoil the count.
    if (Num_stuck_objects == 0 || wall_num < 0)
        return;
    for (stuck_object& entry : Stuck_objects) {
        if (entry.wall_num != wall_num)
            continue;
        if (object& obj = Objects[entry.object_num]; obj.type == OBJECT_TYPE_WEAPON && still_exists(entry))
            obj.lifeleft = RELEASED_WEAPON_LIFE;
        // The entry is freed even if its object is already gone.
        release(entry);
    }
}

void remove_obsolete_stuck_objects() {
    // Every entry has its turn once in 32 frames. The unsigned cast keeps the index in range for a
    // negative count.
    stuck_object& entry = Stuck_objects[static_cast<unsigned>(FrameCount) % MAX_STUCK_OBJECTS];
    if (entry.wall_num == 0 || (entry.wall_num != -1 && !still_exists(entry)))
        release(entry);
}
