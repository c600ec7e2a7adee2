// The queue of a breadth-first walk through the mine. It takes each segment once, and entries stay where they are, so
// that each can point back at the one it was reached from.
#pragma once

#include "main/world/segment.h"

#include <array>
#include <cstdint>

class SegmentQueue {
public:
    struct Entry {
        int16_t segnum;
        int16_t depth;  // steps from the start
        int16_t parent; // position in the queue; -1 for the start
    };

    explicit SegmentQueue(int start) {
        entries_[size_++] = {static_cast<int16_t>(start), 0, -1};
        exclude(start);
    }

    int size() const { return size_; }
    const Entry& operator[](int position) const { return entries_[position]; }

    // Whether an entry of `segment::children` is a segment that the walk has yet to reach.
    bool is_new(int child) const { return child >= 0 && !seen_[child]; }
    void exclude(int segnum) { seen_[segnum] = true; }

    void push(int segnum, int parent) {
        const auto depth = static_cast<int16_t>(entries_[parent].depth + 1);
        entries_[size_++] = {static_cast<int16_t>(segnum), depth, static_cast<int16_t>(parent)};
        exclude(segnum);
    }

private:
    std::array<Entry, MAX_SEGMENTS> entries_;
    int size_ = 0;
    std::array<bool, MAX_SEGMENTS> seen_{};
};
