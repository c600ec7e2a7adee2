// The life of a slot: allocation, creation, deletion, and the segments' lists.
#include "main/world/object.h"

#include "core/bounds.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"
#include "main/render/render.h"
#include "main/weapons/weapon_info.h"
#include "main/world/geometry.h"
#include "main/world/segment_search.h"

#include <algorithm>

// Keeps objects in a fixed table of slots, hands out slot numbers from a stack and threads linked
// objects into a doubly linked list headed by their segment. The free list is that stack:
// `num_objects` is both the number of slots taken and the index of the next free number, so
// allocating moves it up and releasing moves it down. Creation finds the segment, takes a slot,
// fills it and links it. Deletion undoes attachments, unlinks, and only then gives the slot back.
// Loops over the table run to `Highest_object_index`, and must skip or tolerate free slots below
// it.
std::array<object, MAX_OBJECTS> Objects;
std::array<int16_t, MAX_OBJECTS> free_obj_list;
int num_objects;
int Highest_object_index;
int Object_next_signature;
int Debris_object_count;
int Max_debris_objects = 15;
object* ConsoleObject = Objects.data();

namespace {

constexpr fix DEFAULT_SHIELDS = 20 * FIX_ONE;

bool is_free(const object& obj) { return obj.type == OBJECT_TYPE_NONE; }

// Stops at 0 even when slot 0 is free, so the index does not go negative here.
void lower_highest_index() {
    while (Highest_object_index > 0 && is_free(Objects[Highest_object_index]))
        --Highest_object_index;
}

// Touches only the slot's bookkeeping; segment links and attachments must be undone first.
void release_slot(int objnum) {
    Objects[objnum].type = OBJECT_TYPE_NONE;
    if (num_objects > 0)
        free_obj_list[--num_objects] = static_cast<int16_t>(objnum);
    // The type is already cleared above, so the downward search steps past this slot too.
    if (objnum == Highest_object_index)
        lower_highest_index();
}

// Runs on a zeroed record whose type, id, control and render kinds are already set, because these
// choose the branches.
void set_kind_defaults(object& obj) {
    if (obj.control_type == CONTROL_TYPE_POWERUP)
        obj.powerup_count = 1;
    // Zero would name object 0, so "none" has to be written as -1.
    if (obj.control_type == CONTROL_TYPE_EXPLOSION)
        obj.explosion.attach_parent = obj.explosion.prev_attach = obj.explosion.next_attach = -1;
    if (obj.render_type == RENDER_TYPE_POLYGON_MODEL)
        obj.polyobj.tmap_override = -1;
    if (obj.type == OBJECT_TYPE_WEAPON) {
        obj.laser.created_at = GameTime;
        obj.laser.last_hit_object = -1;
        obj.laser.damage_multiplier = FIX_ONE;
        if (Weapon_info[obj.id].passes_objects == 1)
            obj.physics.flags |= PHYSICS_FLAG_PERSISTENT;
    }
}

bool is_transient(const object& obj) {
    return obj.type == OBJECT_TYPE_FIREBALL || obj.type == OBJECT_TYPE_WEAPON || obj.type == OBJECT_TYPE_DEBRIS;
}

// Transient objects by how little they will be missed.
constexpr std::array<bool (*)(const object&), 4> CULLING_ORDER{
    [](const object& obj) { return obj.type == OBJECT_TYPE_DEBRIS; },
    [](const object& obj) { return obj.type == OBJECT_TYPE_FIREBALL && obj.explosion.delete_object == -1; },
    [](const object& obj) { return obj.type == OBJECT_TYPE_WEAPON && obj.id == WEAPON_FLARE; },
    [](const object& obj) { return obj.type == OBJECT_TYPE_WEAPON && obj.id != WEAPON_FLARE; },
};

} // namespace

void init_objects() {
    reset_objects(0);
    // The list heads must be empty before the ship is linked, or it would be chained to objects
    // that no longer exist.
    for (segment& seg : Segments)
        seg.objects = -1;

    // After the reset the first number handed out is 0, so the ship gets slot 0.
    Viewer = ConsoleObject = &Objects[obj_allocate()];
    init_player_object();
    obj_link(object_number(*ConsoleObject), 0);
}

// Expects the kept objects to fill slots 0 to `count` - 1 without gaps. With `count` 3, entry 3
// holds 3, and that is the next slot handed out.
void reset_objects(int count) {
    for (int objnum = count; objnum < MAX_OBJECTS; ++objnum) {
        Objects[objnum].type = OBJECT_TYPE_NONE;
        Objects[objnum].segnum = -1;
        free_obj_list[objnum] = static_cast<int16_t>(objnum);
    }
    num_objects = count;
    Highest_object_index = count - 1;
    Debris_object_count = 0;
}

// With only slots 0, 1 and 3 in use, 347 free numbers are pushed, the last being 2. `num_objects`
// ends at 3, entry 3 holds 2, and the highest index is 3.
void special_reset_objects() {
    num_objects = MAX_OBJECTS;
    Highest_object_index = 0;
    Debris_object_count = 0;

    // Downwards, so that the lowest free numbers are handed out first.
    for (int objnum = MAX_OBJECTS - 1; objnum >= 0; --objnum) {
        if (is_free(Objects[objnum]))
            free_obj_list[--num_objects] = static_cast<int16_t>(objnum);
        else
            Highest_object_index = std::max(Highest_object_index, objnum);
        Debris_object_count += Objects[objnum].type == OBJECT_TYPE_DEBRIS;
    }
}

// With slots 0, 2 and 5 in use, object 5 moves to slot 1, the highest index drops to 2 and the
// loop ends. A moved object keeps its signature but changes its number.
void compress_objects() {
    for (int objnum = 0; objnum < Highest_object_index; ++objnum) {
        if (!is_free(Objects[objnum]))
            continue;
        object& highest = Objects[Highest_object_index];
        // Saved first, because unlinking sets the segment number to -1.
        const int segnum = highest.segnum;
        obj_unlink(Highest_object_index);
        Objects[objnum] = highest;
        obj_link(objnum, segnum);
        highest.type = OBJECT_TYPE_NONE;
        lower_highest_index();
    }
    reset_objects(num_objects);
}

int obj_allocate() {
    if (num_objects >= MAX_OBJECTS)
        return -1;
    // The slot still has the free type until the caller fills it, yet its number has left the free
    // list.
    const int objnum = free_obj_list[num_objects++];
    Highest_object_index = std::max(Highest_object_index, objnum);
    return objnum;
}

void obj_free(int objnum) {
    // The type cannot tell: a slot that was allocated but never filled looks free too.
    const bool already_free = std::count(free_obj_list.begin() + num_objects, free_obj_list.end(), objnum) > 0;
    if (is_valid_object(objnum) && !already_free)
        release_slot(objnum);
}

int obj_create(int type, int id, int segnum, const vms_vector& pos, const vms_matrix* orient, fix size,
               int control_type, int movement_type, int render_type) {
    if (type == OBJECT_TYPE_DEBRIS && Debris_object_count >= Max_debris_objects)
        return -1;
    // Both the position and the debris budget are checked before a slot is taken, so a refusal has
    // nothing to give back.
    segnum = find_point_seg(pos, segnum);
    if (segnum == -1)
        return -1;
    const int objnum = obj_allocate();
    if (objnum == -1)
        return -1;

    // Built aside, because `pos` and `orient` may belong to the slot's last owner.
    object obj{};
    obj.signature = Object_next_signature++;
    obj.type = static_cast<uint8_t>(type);
    obj.id = static_cast<uint8_t>(id);
    obj.control_type = static_cast<uint8_t>(control_type);
    obj.movement_type = static_cast<uint8_t>(movement_type);
    obj.render_type = static_cast<uint8_t>(render_type);
    obj.attached_obj = -1;
    obj.pos = obj.last_pos = pos;
    if (orient)
        obj.orient = *orient;
    obj.size = size;
    obj.shields = DEFAULT_SHIELDS;
    obj.contains_type = -1;
    obj.lifeleft = LIFELEFT_IMMORTAL;
    set_kind_defaults(obj);

    Objects[objnum] = obj;
    // Linking follows the copy, which would otherwise overwrite the list fields that it sets.
    obj_link(objnum, segnum);
    if (type == OBJECT_TYPE_DEBRIS)
        ++Debris_object_count;
    return objnum;
}

void obj_delete(int objnum) {
    if (!is_valid_object(objnum) || is_free(Objects[objnum]))
        return;

    object& obj = Objects[objnum];
    // The view falls back to the local ship, so that it does not stay on a freed slot.
    if (&obj == Viewer)
        Viewer = ConsoleObject;
    if (obj.flags & OBJECT_FLAG_ATTACHED)
        obj_detach_one(obj);
    obj_detach_all(obj);
    // The count and the unlinking need the type and segment number, so both precede the release.
    if (obj.type == OBJECT_TYPE_DEBRIS)
        --Debris_object_count;
    obj_unlink(objnum);
    obj.signature = -1;
    release_slot(objnum);
}

void obj_delete_all_that_should_be_dead() {
    bool death_started = false;
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        object& obj = Objects[objnum];
        // Releasing a slot leaves its flags as they were, so a free slot can pass this test;
        // `obj_delete` then ignores it.
        if (!should_be_dead(obj))
            continue;
        if (obj.type != OBJECT_TYPE_PLAYER) {
            obj_delete(objnum);
        } else if (obj.id == Player_num && !death_started) {
            // Player objects are not deleted here. The local one starts its death sequence, at
            // most once per call.
            death_started = true;
            start_player_death_sequence(obj);
        }
    }
}

// Only sets flags; the slots come back when `obj_delete_all_that_should_be_dead` runs. Objects
// already flagged count as gone.
void free_object_slots(int num_used) {
    std::array<int16_t, MAX_OBJECTS> candidates;
    int candidate_count = 0;
    int in_use = 0;
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        const object& obj = Objects[objnum];
        if (is_free(obj) || should_be_dead(obj))
            continue;
        ++in_use;
        if (is_transient(obj))
            candidates[candidate_count++] = static_cast<int16_t>(objnum);
    }

    // Each pass looks at no more candidates than are still to be freed.
    int to_free = std::min(in_use - num_used, candidate_count);
    // With 335 in use, 330 wanted and 8 candidates, `to_free` starts at 5. At zero or below
    // nothing is flagged. The four tests exclude one another, so no object is flagged twice.
    for (const auto is_expendable : CULLING_ORDER) {
        for (int i = 0; i < to_free; ++i) {
            if (object& obj = Objects[candidates[i]]; is_expendable(obj)) {
                obj.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
                --to_free;
            }
        }
    }
}

void clear_transient_objects(bool clear_all) {
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        const object& obj = Objects[objnum];
        const bool stays = !clear_all && obj.type == OBJECT_TYPE_WEAPON && obj.id == WEAPON_PROXIMITY_BOMB;
        // The exemption covers only the second test: a proximity bomb that is exploding goes
        // regardless.
        if ((obj.flags & OBJECT_FLAG_EXPLODING) || (is_transient(obj) && !stays))
            obj_delete(objnum);
    }
}

// Puts the object at the head of the list. It must not be in another list, since its old links are
// overwritten without repairing the neighbours. An out-of-range segment leaves it unlinked.
void obj_link(int objnum, int segnum) {
    object& obj = Objects[objnum];
    obj.prev = obj.next = obj.segnum = -1;
    if (!in_range(segnum, MAX_SEGMENTS))
        return;

    segment& seg = Segments[segnum];
    obj.segnum = static_cast<int16_t>(segnum);
    obj.next = seg.objects;
    seg.objects = static_cast<int16_t>(objnum);
    if (obj.next != -1)
        Objects[obj.next].prev = static_cast<int16_t>(objnum);

    // Object 0 outlives the mine and may be linked into a list that it already heads.
    if (Objects[0].next == 0)
        Objects[0].next = -1;
    // Linking object 0 where it is already the head makes it its own `next` and `prev`; a walk
    // along the list would then never end.
    if (Objects[0].prev == 0)
        Objects[0].prev = -1;
}

void obj_unlink(int objnum) {
    object& obj = Objects[objnum];
    // An object that is not linked is left alone, so unlinking twice does no harm.
    if (!in_range(obj.segnum, MAX_SEGMENTS))
        return;
    (obj.prev == -1 ? Segments[obj.segnum].objects : Objects[obj.prev].next) = obj.next;
    if (obj.next != -1)
        Objects[obj.next].prev = obj.prev;
    // `next` and `prev` keep their old values; `segnum` alone tells that the object is unlinked.
    obj.segnum = -1;
}

void obj_relink(int objnum, int segnum) {
    obj_unlink(objnum);
    obj_link(objnum, segnum);
}

int find_object_seg(const object& obj) { return find_point_seg(obj.pos, obj.segnum); }

// On failure the object stays in its old list, which `fix_object_segs` relies on to choose a
// centre.
bool update_object_seg(object& obj) {
    const int segnum = find_object_seg(obj);
    if (segnum != -1 && segnum != obj.segnum)
        obj_relink(object_number(obj), segnum);
    return segnum != -1;
}

void fix_object_segs() {
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        object& obj = Objects[objnum];
        if (is_free(obj) || update_object_seg(obj))
            continue;
        // Segment 0 stands in for an invalid number, so that the lookup below has a real segment
        // to index.
        if (!is_valid_segment(obj.segnum))
            obj_relink(objnum, 0);
        obj.pos = compute_segment_center(Segments[obj.segnum]);
    }
}
