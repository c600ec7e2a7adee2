/*
 * Rebuilds the object table for one frame of a demo. begin_demo_scene empties the table and the
 * segment lists but for the viewer, then play_object_event puts each record into slot 0 or a newly
 * allocated slot. Records must arrive in file order, because prev_obj carries the last placed
 * object over to the explosion that may ride on it. put_objects_back and blend_towards_objects
 * work on finished frames and pair objects by signature, since slot numbers can differ from frame
 * to frame.
 */
#include "main/demo/demo_scene.h"

#include "main/demo/demo_object.h"
#include "main/demo/demo_playback.h"
#include "main/multi/ships.h"
#include "main/world/segment.h"

#include <utility>

namespace {

constexpr int VIEWER_SLOT = 0;
constexpr fix SHORTEST_USABLE_AXIS = FIX_ONE / 256;

object* prev_obj = nullptr; // the explosions that ride on an object are recorded right after it
bool viewer_read = false;

// While paused the segments keep the lists of the frame that is on show.
bool linking() { return Newdemo_vcr_state != VCR_PAUSED; }

// Several explosions can ride on one object. With a robot in slot 5, the first finds the robot as
// prev_obj; the second finds the first explosion and follows its attach_parent back to slot 5.
// After an explosion that rides on nothing, attach_parent is -1 and there is no parent.
object* object_ridden_by_next_explosion() {
    if (!prev_obj || prev_obj->control_type != CONTROL_TYPE_EXPLOSION)
        return prev_obj;
    const int parent = prev_obj->explosion.attach_parent;
    return parent != -1 ? &Objects[parent] : nullptr;
}

void attach_if_riding(object& obj) {
    if (obj.control_type == CONTROL_TYPE_EXPLOSION && (obj.flags & OBJECT_FLAG_ATTACHED)) {
        if (object* parent = object_ridden_by_next_explosion())
            obj_attach(*parent, obj);
        else
            obj.flags &= ~OBJECT_FLAG_ATTACHED;
    }
    prev_obj = &obj;
}

void place_viewer(object recorded) {
    object& viewer = Objects[VIEWER_SLOT];
    // A viewer that is neither drawn nor a camera has no place in the file; the view then stays where it is.
    if (recorded.segnum == -1 && recorded.render_type == RENDER_TYPE_NONE) {
        recorded.pos = viewer.pos;
        recorded.segnum = viewer.segnum;
    }
    // An all-zero matrix is no rotation, so the view keeps the direction it had.
    if (recorded.orient == vms_matrix{})
        recorded.orient = viewer.orient;
    if (!is_valid_segment(recorded.segnum))
        recorded.segnum = 0;

    // The viewer must leave its segment's list before the assignment below overwrites its segnum
    // and list links, or the old list would still lead to slot 0.
    if (linking())
        obj_unlink(VIEWER_SLOT);
    viewer = recorded;
    if (linking())
        obj_link(VIEWER_SLOT, recorded.segnum);
    attach_if_riding(viewer);
}

// Team games colour by team, others by player number. Colour 0 needs no painting.
void paint_ship(object& ship) {
    const int color = Newdemo_game_mode & GAME_MODE_TEAM ? get_team(ship.id) : ship.id;
    if (color != 0)
        multi_paint_ship(ship, color);
}

void place_object(const object& recorded) {
    // Played backwards, the frame that changes the level is read in the mine that follows it.
    const int objnum = is_valid_segment(recorded.segnum) ? obj_allocate() : -1;
    if (objnum < 0)
        return;
    object& obj = Objects[objnum] = recorded;
    attach_if_riding(obj);
    if (!linking())
        return;
    obj_link(objnum, recorded.segnum);
    if (obj.type == OBJECT_TYPE_PLAYER && (Newdemo_game_mode & GAME_MODE_MULTI))
        paint_ship(obj);
}

object* find_same_object(const object& obj) {
    const int objnum = obj.type != OBJECT_TYPE_NONE ? newdemo_find_object(obj.signature) : -1;
    return objnum >= 0 ? &Objects[objnum] : nullptr;
}

bool faces_the_viewer(const object& obj) {
    return obj.render_type == RENDER_TYPE_FIREBALL || obj.render_type == RENDER_TYPE_LASER ||
           obj.render_type == RENDER_TYPE_POWERUP || obj.render_type == RENDER_TYPE_WEAPON_VCLIP;
}

// Mixes the axes linearly and rebuilds a proper rotation around forward. Opposite directions at a
// share of one half cancel to a zero vector, which has no direction to normalize, so `from` then
// stays as it is.
void blend_orientation(vms_matrix& from, const vms_matrix& to, fix share) {
    vms_vector forward = from.forward * (FIX_ONE - share) + to.forward * share;
    if (vm_vec_normalize_quick(forward) <= SHORTEST_USABLE_AXIS)
        return;
    const vms_vector right = vm_vec_normalized_quick(from.right * (FIX_ONE - share) + to.right * share);
    vm_vector_2_matrix(from, forward, nullptr, &right);
}

} // namespace

void begin_demo_scene() {
    reset_objects(VIEWER_SLOT + 1);
    // The objects that were attached to the viewer have just been removed, so its chain must not
    // lead to their slots.
    Objects[VIEWER_SLOT].attached_obj = -1;
    if (linking()) {
        for (int segnum = 0; segnum <= Highest_segment_index; ++segnum)
            Segments[segnum].objects = -1;
        obj_link(VIEWER_SLOT, Objects[VIEWER_SLOT].segnum);
    }
    prev_obj = nullptr;
    viewer_read = false;
}

void play_object_event(DemoEvent code, ByteReader& in) {
    object recorded = nd_read_object(in);
    if (code == DEMO_EV_VIEWER_OBJECT && std::exchange(viewer_read, true))
        in.fail();
    if (code == DEMO_EV_MORPH_FRAME && recorded.render_type == RENDER_TYPE_MORPH)
        recorded.render_type = RENDER_TYPE_POLYGON_MODEL;
    // A damaged record, or a second viewer in one frame, leaves the table untouched.
    if (!in.ok())
        return;

    if (code == DEMO_EV_VIEWER_OBJECT)
        place_viewer(recorded);
    else
        place_object(recorded);
}

void put_objects_back(std::span<const object> earlier) {
    for (const object& before : earlier) {
        if (object* now = find_same_object(before)) {
            now->orient = before.orient;
            now->pos = before.pos;
        }
    }
}

// Only `shown` changes; the table supplies the targets. An object at 10 whose match is at 20 moves
// to 12.5 for a share of a quarter. Without a match it stays put.
void blend_towards_objects(std::span<object> shown, fix share) {
    for (object& obj : shown) {
        const object* next = find_same_object(obj);
        if (!next)
            continue;
        if (!faces_the_viewer(obj))
            blend_orientation(obj.orient, next->orient, share);
        obj.pos += (next->pos - obj.pos) * share;
    }
}

int newdemo_find_object(int signature) {
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        const object& obj = Objects[objnum];
        // Only the low 16 bits count, so signature 65541 matches 5. The lowest matching slot wins.
        if (obj.type != OBJECT_TYPE_NONE && static_cast<uint16_t>(obj.signature) == static_cast<uint16_t>(signature))
            return objnum;
    }
    return -1;
}
