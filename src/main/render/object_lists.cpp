#include "main/render/object_lists.h"

#include "main/render/draw_object.h"
#include "main/render/object_chain.h"
#include "main/render/render.h"
#include "main/render/visibility.h"
#include "main/world/geometry.h"
#include "main/world/wall.h"

#include <algorithm>

std::array<int16_t, MAX_RENDERED_OBJECTS> Ordered_rendered_object_list;
int Num_rendered_objects = 0;

namespace {

constexpr int OBJECTS_PER_ROW = 4;
constexpr int CONTINUATION_ROWS = 50;
constexpr int MAX_SORTED_OBJECTS = 49; // of one entry; any more are not drawn

struct ObjectRow {
    std::array<int16_t, OBJECTS_PER_ROW> objects;
    int count;
    ObjectRow* continuation;
};

// A row for each entry of the render list, followed by the rows that crowded entries share out.
std::array<ObjectRow, MAX_RENDER_SEGS + CONTINUATION_ROWS> render_obj_list;
size_t next_free_row = 0;

// Calls visit(slot) for each object number in an entry's rows, up to the most that are sorted.
template <class Visit> void for_each_slot(int entry, Visit visit) {
    int budget = MAX_SORTED_OBJECTS;
    for (ObjectRow* row = &render_obj_list[entry]; row; row = row->continuation)
        for (int i = 0; i < row->count && budget > 0; ++i, --budget)
            visit(row->objects[i]);
}

void add_obj_to_seglist(int objnum, int entry) {
    ObjectRow* row = &render_obj_list[entry];
    while (row->continuation)
        row = row->continuation;
    if (row->count == OBJECTS_PER_ROW) {
        if (next_free_row == render_obj_list.size())
            return;
        row = row->continuation = &render_obj_list[next_free_row++];
        *row = {};
    }
    row->objects[row->count++] = int16_t(objnum);
}

// An object that reaches through an open side must be drawn after the segment there, or that would cover it.
int nearest_entry_reached(const object& obj, int entry) {
    if (obj.type == OBJECT_TYPE_REACTOR || !is_valid_segment(obj.segnum))
        return entry;
    const segment& home = Segments[obj.segnum];
    for (int tested = -1; entry != tested && entry > 0;) {
        tested = entry;
        const int segnum = Render_list[entry];
        for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
            if (!is_flyable(home, sidenum))
                continue;
            // Only a neighbour listed earlier matters, so only then is the object measured against the side.
            if (const int neighbor = render_pos(home.children[sidenum]);
                neighbor >= 0 && neighbor < entry && sphere_reaches_behind_side(obj.pos, segnum, sidenum, obj.size))
                entry = neighbor;
        }
    }
    return entry;
}

void sort_far_to_near(int entry) {
    struct Item {
        int16_t objnum;
        fix distance;
    };
    std::array<Item, MAX_SORTED_OBJECTS> sort_list;
    int n_sort_items = 0;

    // By insertion, which is stable: objects at one distance come out in the same order on every machine.
    for_each_slot(entry, [&](int16_t objnum) {
        const Item item{objnum, vm_vec_dist_quick(Objects[objnum].pos, Viewer_eye)};
        int place = n_sort_items++;
        for (; place > 0 && sort_list[place - 1].distance > item.distance; --place)
            sort_list[place] = sort_list[place - 1];
        sort_list[place] = item;
    });
    for_each_slot(entry, [&](int16_t& slot) { slot = sort_list[--n_sort_items].objnum; });
}

void note_as_rendered(int objnum) {
    if (Num_rendered_objects >= MAX_RENDERED_OBJECTS)
        Num_rendered_objects /= 2;
    Ordered_rendered_object_list[Num_rendered_objects++] = int16_t(objnum);
}

void do_render_object(int objnum) {
    object& obj = Objects[objnum];
    if (obj.type == OBJECT_TYPE_ROBOT || obj.type == OBJECT_TYPE_PLAYER)
        note_as_rendered(objnum);
    if (obj.next == objnum) {
        obj.next = -1;
        return;
    }
    render_object(obj);
    for_each_linked_object(
        obj.attached_obj, [](const object& attached) { return attached.explosion.next_attach; }, render_object);
}

} // namespace

void build_object_lists(int entry_count) {
    std::fill_n(render_obj_list.begin(), entry_count, ObjectRow{});
    next_free_row = MAX_RENDER_SEGS;

    for (int entry = 0; entry < entry_count; ++entry) {
        for_each_object_in(Segments[Render_list[entry]], [entry](const object& obj) {
            if (!(obj.flags & OBJECT_FLAG_ATTACHED))
                add_obj_to_seglist(object_number(obj), nearest_entry_reached(obj, entry));
        });
    }
    for (int entry = 0; entry < entry_count; ++entry)
        if (render_obj_list[entry].count > 1)
            sort_far_to_near(entry);
}

void render_object_row(int entry) { for_each_slot(entry, do_render_object); }
