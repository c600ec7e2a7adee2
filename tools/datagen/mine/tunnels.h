// Tunnels: square rings threaded on a smooth curve. A tunnel's segments are consecutive, each leading to the next
// through its FRONT. The first is a short funnel out of the room, so the ring behind it can take a door.
#pragma once

#include "datagen/format/level.h"
#include "datagen/mine/dice.h"
#include "datagen/mine/geometry.h"

namespace datagen {

struct Ring {
    Vec3 center, forward, up;
};

struct TunnelStyle {
    double swell = 0;       // how much wider than a door it may get, as a share
    double lean = 0;        // by what share the ceiling is narrower than the floor
    bool corkscrew = false; // makes an extra quarter turn about its axis, if it is long enough
};

Quad ring_corners(const Ring& ring, double width, double height, double lean = 0);

// The ring `depth` behind a solid side, as upright as the side is.
Ring ring_behind(const Level& level, SideRef side, double depth);

// Digs from a solid side to a dead end at `end`. Returns the last segment.
int bore(Level& level, SideRef from, const Ring& end, TunnelStyle style, Dice& dice);

// Digs from one solid side to another, with a funnel at each end.
void connect(Level& level, SideRef from, SideRef to, TunnelStyle style, Dice& dice);

} // namespace datagen
