// What a corner of a textured polygon carries besides its position.
#pragma once

#include "core/fix.h"

struct uvl {
    fix u, v; // 1.0 is the texture's whole width or height
    fix l;    // 1.0 is full light
};

template <class Stream> void fields(Stream& s, uvl& corner) { s(corner.u, corner.v, corner.l); }
