// A wall together with its twin, for the code that changes both at once.
#pragma once

#include "main/world/wall.h"

class WallPair {
public:
    // Empty when the side has no wall, or does not exist.
    WallPair(int segnum, int sidenum);
    // The pair on the side where a wall stands; empty for a number out of range.
    static WallPair of_wall(int wall_num);

    explicit operator bool() const { return front != nullptr; }
    // Null when the pair is empty or its front wall has no usable animation.
    const wall_clip* clip() const { return front ? clip_of_wall(*front) : nullptr; }

    void set_state(DoorState state) const { front->state = back->state = state; }
    void set_flag(WallFlag flag) const;
    void clear_flag(WallFlag flag) const;
    void show_frame(int frame) const;
    void release_stuck_objects() const;

    // In a level that leaves a wall without its twin, the wall stands in for both.
    wall* front;
    wall* back;
    int segnum, sidenum;
    int back_segnum, back_sidenum;
};

inline int wall_number(const wall& w) { return static_cast<int>(&w - Walls.data()); }
