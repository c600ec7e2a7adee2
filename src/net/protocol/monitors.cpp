/*
 * Both directions walk the overlaid sides in the same order and give each monitor the next bit,
 * lowest first. With three monitors and the second shot out, the vector is binary 010.
 */
#include "net/protocol/monitors.h"

#include "core/bounds.h"
#include "main/world/effects.h"
#include "main/world/segment.h"

#include <algorithm>
#include <span>

namespace {

constexpr int NO_TEXTURE = -1;

// What the side will show once it is shot, if it is a whole monitor.
int wreck_texture(const side& sd) {
    const int effect = texture_properties(overlay_texture(sd)).eclip_num;
    return is_index_of(effect, Effects) ? Effects[effect].destroyed_texture : NO_TEXTURE;
}

bool shows_wreck(const side& sd) {
    return std::ranges::count(std::span(Effects).first(Num_effects), overlay_texture(sd), &eclip::destroyed_texture) >
           0;
}

template <class Visit> void for_each_overlaid_side(Visit visit) {
    for (segment& seg : std::span(Segments).first(Highest_segment_index + 1))
        for (side& sd : seg.sides)
            if (overlay_texture(sd) != 0)
                visit(sd);
}

} // namespace

uint32_t network_create_monitor_vector() {
    uint32_t blown = 0;
    uint32_t bit = 1;
    for_each_overlaid_side([&](const side& sd) {
        if (wreck_texture(sd) != NO_TEXTURE) {
            // A whole monitor uses up its bit too, or later ones would shift. After 32 monitors
            // the bit is shifted out to zero, and further wrecks add nothing.
            bit <<= 1;
        } else if (shows_wreck(sd)) {
            blown |= bit;
            bit <<= 1;
        }
    });
    return blown;
}

void network_process_monitor_vector(uint32_t blown) {
    for_each_overlaid_side([&](side& sd) {
        const int wreck = wreck_texture(sd);
        if (wreck == NO_TEXTURE)
            return;
        // Only the texture changes; the overlay keeps its rotation.
        if (blown & 1)
            sd.tmap_num2 = static_cast<uint16_t>(wreck | (sd.tmap_num2 & OVERLAY_ROTATION_MASK));
        blown >>= 1;
    });
}
