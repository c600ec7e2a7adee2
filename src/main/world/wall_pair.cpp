/*
 * Joins a wall to the one facing it through the same opening and applies each change to both.
 * Without a twin, back equals front, and a change lands twice on one wall. The operations
 * dereference both pointers untested, so callers check the pair first.
 */
#include "main/world/wall_pair.h"

#include "core/bounds.h"
#include "main/world/geometry.h"
#include "main/world/stuck_objects.h"

WallPair::WallPair(int segment_num, int side_num)
    : front(wall_on_side(segment_num, side_num)), back(front), segnum(segment_num), sidenum(side_num),
      back_segnum(segment_num), back_sidenum(side_num) {
    // The twin counts only when front exists, so an empty pair has two null pointers.
    if (wall* twin = twin_of_side(segnum, sidenum); front && twin) {
        back = twin;
        back_segnum = Segments[segnum].children[sidenum];
        back_sidenum = find_connect_side(Segments[segnum], Segments[back_segnum]);
    }
}

WallPair WallPair::of_wall(int wall_num) {
    if (!in_range(wall_num, MAX_WALLS))
        return {SEGMENT_NONE, 0};
    return {Walls[wall_num].segment_num, Walls[wall_num].side_num};
}

void WallPair::set_flag(WallFlag flag) const {
    front->flags |= flag;
    back->flags |= flag;
}

void WallPair::clear_flag(WallFlag flag) const {
    front->flags &= ~flag;
    back->flags &= ~flag;
}

void WallPair::show_frame(int frame) const {
    wall_set_tmap_num(segnum, sidenum, back_segnum, back_sidenum, front->clip, frame);
}

void WallPair::release_stuck_objects() const {
    kill_stuck_objects(wall_number(*front));
    kill_stuck_objects(wall_number(*back));
}
