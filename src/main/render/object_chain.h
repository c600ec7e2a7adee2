// Following links between objects that may come, unchecked, from a saved game or a demo.
#pragma once

#include "main/world/object.h"
#include "main/world/segment.h"

// Visits objects from `first` on, until a link leads nowhere, or back to the same object, or must have come round.
template <class Link, class Visit> void for_each_linked_object(int first, Link link, Visit visit) {
    for (int objnum = first, steps = 0; is_valid_object(objnum) && steps < MAX_OBJECTS; ++steps) {
        object& obj = Objects[objnum];
        visit(obj);
        objnum = link(obj) == objnum ? -1 : link(obj);
    }
}

template <class Visit> void for_each_object_in(const segment& seg, Visit visit) {
    for_each_linked_object(
        seg.objects, [](const object& obj) { return obj.next; }, visit);
}
