// Casts a point or a sphere along a straight line through the mine and reports the first thing it meets.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"

#include <array>
#include <cstdint>
#include <span>

struct object;

constexpr int MAX_FVI_SEGS = 100;

enum FviQueryFlag {
    FVI_QUERY_CHECK_OBJECTS = 1,
    FVI_QUERY_PASS_TRANSPARENT_WALLS = 2,  // goes through every see-through wall
    FVI_QUERY_PASS_TRANSPARENT_TEXELS = 4, // goes through a see-through wall where its texture has a hole
    FVI_QUERY_COLLECT_SEGMENTS = 8,
};

enum HitType { HIT_TYPE_NONE, HIT_TYPE_WALL, HIT_TYPE_OBJECT, HIT_TYPE_BAD_START };

struct fvi_query {
    vms_vector p0{};
    vms_vector p1{};
    int startseg = -1; // must hold p0
    fix rad = 0;
    int thisobjnum = -1; // the object that moves or looks; never hit
    std::span<const int16_t> ignore_obj_list{};
    int flags = 0;            // FviQueryFlag
    bool start_known = false; // startseg has been found to hold p0, so the cast need not test it again
    // The distance from p0 to p1 and the direction, as vm_vec_normalized_dir gives them, where the caller has them.
    fix length = -1;
    vms_vector direction{};
};

struct fvi_info {
    HitType hit_type;
    vms_vector hit_pnt;     // where the centre stopped
    int hit_seg;            // the segment that holds `hit_pnt`, -1 when none was found
    bool hit_seg_holds_pnt; // as is_point_in_segment would say; false is no answer
    int hit_side;           // this, `hit_side_seg` and `hit_wallnorm` are for wall hits only
    int hit_side_seg;
    int hit_object; // for object hits only
    vms_vector hit_wallnorm;
    int n_segs; // with FVI_QUERY_COLLECT_SEGMENTS: the segments passed, in order
    std::array<int16_t, MAX_FVI_SEGS> seglist;
};

// Set by each physics step: only a player's ship is worth the finer test against the edges of faces.
extern bool disable_new_fvi_stuff;

fvi_info find_vector_intersection(const fvi_query& query);

// Whether a sphere touches rock around its segment. Doors and other walls between segments do not count.
bool sphere_intersects_wall(const vms_vector& center, int segnum, fix radius);
bool object_intersects_wall(const object& obj);
