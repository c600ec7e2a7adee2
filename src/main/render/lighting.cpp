/*
 * Adds the light of muzzle flashes and objects to the mine's vertices, then reads it back to light
 * segments and objects. set_dynamic_light zeroes every second vertex of the listed segments and
 * sums the sources in Dynamic_light, so Render_list and N_render_segs must be built first.
 * compute_seg_dynamic_light averages that table over a segment. compute_object_light adds to this
 * the headlight and a static light smoothed from call to call, whose state is kept by object slot.
 */
#include "main/render/lighting.h"

#include "core/divider.h"
#include "graphics3d/view.h"
#include "main/game/game_clock.h"
#include "main/render/object_chain.h"
#include "main/render/render.h"
#include "main/render/visibility.h"
#include "main/weapons/powerup.h"
#include "main/weapons/projectile.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"
#include "platform/timer.h"

#include <algorithm>
#include <bitset>

std::array<fix, MAX_VERTICES> Dynamic_light;
bool Do_dynamic_light = true;
fix Beam_brightness = 0.5_fx;

namespace {

// Light falls off as intensity / distance, so this cuts it off where it is down to 1/64. A robot's
// 0.5 reaches 32.0.
constexpr int REACH_PER_INTENSITY = 64;
constexpr fix DIM_REACH = 8.0_fx; // a light that reaches no further keeps to its own segment
constexpr fix NEAREST_LIGHT_DISTANCE = 4.0_fx;

constexpr fix MUZZLE_FLASH_TIME = FIX_ONE / 3;
constexpr int MUZZLE_FLASH_SCALE = 9;
constexpr fix ROBOT_LIGHT = 0.5_fx, DEBRIS_LIGHT = 0.25_fx;
constexpr fix FIREBALL_FADE_TIME = 4.0_fx;

constexpr fix HEADLIGHT_REACH = 64.0_fx;
constexpr int HEADLIGHT_FALLOFF = 32;     // the distance over which the light drops by Beam_brightness
constexpr fix OBJECT_LIGHT_RATE = 4.0_fx; // the most that an object's static light changes in a second

// Gives each flare a flicker of its own.
constexpr std::array<fix, 16> Obj_light_xlate{0x1234, 0x3321, 0x2468, 0x1735, 0x0123, 0x19AF, 0x3F03, 0x232A,
                                              0x2123, 0x39AF, 0x0F03, 0x132A, 0x3123, 0x29AF, 0x1F03, 0x032A};
constexpr fix FLICKER_MASK = 0x3FFF;

// The vertices whose light is refreshed this frame, and the same sorted along x, where a light's reach takes in a slab
// of them. Only where every coordinate lies so near the origin that no difference of them overflows.
struct VertexAlongX {
    fix x;
    int vertex;
};

struct VertexList {
    std::span<const int16_t> vertices;
    std::span<const VertexAlongX> along_x;
    bool sorted;

    auto begin() const { return vertices.begin(); }
    auto end() const { return vertices.end(); }
};

// With coordinates and reach below 2^29, a difference stays below 2^30, and adding the reach keeps
// it below 2^31, within a signed 32-bit fix.
constexpr uint32_t SORTED_COORDINATE = 1u << 29;

// The static light last given to the object in each slot, and whose it was.
std::array<fix, MAX_OBJECTS> object_light;
std::array<uint8_t, MAX_OBJECTS> object_id;
const object* old_viewer = nullptr;

// Every second vertex of the listed segments. The others keep their light for one more frame.
VertexList vertices_to_refresh() {
    static std::array<int16_t, MAX_VERTICES / 2> chosen;
    std::bitset<MAX_VERTICES> seen;
    size_t count = 0;
    // With an unchanged list, even frames take the 1st, 3rd and 5th distinct vertex, odd frames
    // the 2nd, 4th and 6th.
    bool take = FrameCount % 2 == 0;
    for (int entry = 0; entry < N_render_segs; ++entry) {
        for (const int16_t vertex : Segments[Render_list[entry]].verts) {
            if (vertex < 0 || vertex > Highest_vertex_index || seen[vertex])
                continue;
            // Segments share vertices, and one listed twice would receive the same light twice.
            seen[vertex] = true;
            if (take)
                chosen[count++] = vertex;
            take = !take;
        }
    }
    static std::array<VertexAlongX, MAX_VERTICES / 2> along_x;
    uint32_t bits = 0;
    for (size_t index = 0; index < count; ++index) {
        const vms_vector& v = Vertices[chosen[index]];
        bits |= fix_magnitude(v.x) | fix_magnitude(v.y) | fix_magnitude(v.z);
        along_x[index] = {v.x, chosen[index]};
    }
    if (bits >= SORTED_COORDINATE)
        return {{chosen.data(), count}, {}, false};
    std::sort(along_x.begin(), along_x.begin() + count,
              [](const VertexAlongX& a, const VertexAlongX& b) { return a.x < b.x; });
    return {{chosen.data(), count}, {along_x.data(), count}, true};
}

void apply_light(fix intensity, int segnum, const vms_vector& position, const VertexList& refreshed) {
    if (intensity == 0)
        return;
    const fix reach = intensity * REACH_PER_INTENSITY;
    const auto add_light = [&](int vertex, fix distance) {
        // A light of 0.5 adds 0.5 / 8 = 0.0625 at distance 8.0. Anything nearer than 4.0 counts as
        // 4.0 and gets 0.125, which also keeps the divisor off zero.
        if (distance < reach)
            Dynamic_light[vertex] += FractionDivider(std::max(distance, NEAREST_LIGHT_DISTANCE)).divide(intensity);
    };

    if (reach > DIM_REACH) {
        // A distance is never less than any of its components, which rules most vertices out.
        const auto is_near = [reach](fix offset) { return uint32_t(offset + reach) < 2 * uint32_t(reach); };
        // The unsigned comparison in is_near tests both ends at once, as an offset below -reach
        // wraps to a huge number. It accepts -reach but not +reach, so the slab below leaves out
        // low and takes in high.
        const vms_vector light = position;
        const uint32_t bits = fix_magnitude(light.x) | fix_magnitude(light.y) | fix_magnitude(light.z);
        if (!refreshed.sorted || bits >= SORTED_COORDINATE || uint32_t(reach) >= SORTED_COORDINATE) {
            for (const int vertex : refreshed) {
                const vms_vector& v = Vertices[vertex];
                if (is_near(light.x - v.x) && is_near(light.y - v.y) && is_near(light.z - v.z))
                    add_light(vertex, vm_vec_dist_quick(light, v));
            }
            return;
        }
        // Where nothing overflows, x is near for the vertices above light.x - reach and up to light.x + reach.
        const fix low = light.x - reach, high = light.x + reach;
        const auto end = refreshed.along_x.end();
        // A binary search for the first vertex past low, which relies on the ascending sort. With
        // light.x at 100.0 and a reach of 32.0, the walk covers x above 68.0 and up to 132.0.
        for (auto slab = std::partition_point(refreshed.along_x.begin(), end,
                                              [low](const VertexAlongX& v) { return v.x <= low; });
             slab != end && slab->x <= high; ++slab) {
            const vms_vector& v = Vertices[slab->vertex];
            if (is_near(light.y - v.y) && is_near(light.z - v.z))
                add_light(slab->vertex, vm_vec_dist_quick(light, v));
        }
    } else if (is_valid_segment(segnum)) {
        for (const int vertex : Segments[segnum].verts) {
            // The squared quarter stands in for the distance: 8.0 becomes 4.0, but 12.0 becomes
            // 9.0, beyond the reach of at most 8.0 here.
            const fix quarter = vm_vec_dist_quick(position, Vertices[vertex]) / 4;
            add_light(vertex, fixmul(quarter, quarter));
        }
    }
}

void cast_muzzle_flash_light(const VertexList& refreshed) {
    const fix now = timer_get_fixed_seconds();
    for (muzzle_flash_info& flash : Muzzle_data) {
        if (flash.time == 0)
            continue;
        // The light falls in a straight line from about 3.0 to nothing, passing 1.5 at half time.
        // An expired flash gets time 0, which marks its slot as empty.
        if (const fix age = now - flash.time; age < MUZZLE_FLASH_TIME)
            apply_light((MUZZLE_FLASH_TIME - age) * MUZZLE_FLASH_SCALE, flash.segment, flash.position, refreshed);
        else
            flash.time = 0;
    }
}

fix fireball_light(const object& fireball) {
    if (!is_vclip_number(fireball.id))
        return 0;
    const vclip& clip = Vclip[fireball.id];
    if (fireball.lifeleft >= FIREBALL_FADE_TIME)
        return clip.light;
    // Near its end a fireball dims with the share of the clip's duration still left: 1.0 of 2.0
    // seconds gives half of clip.light.
    return fixmul(fixdiv(fireball.lifeleft, clip.duration), clip.light);
}

fix weapon_light(const object& weapon) {
    if (weapon.id >= MAX_WEAPON_TYPES)
        return 0;
    const fix light = Weapon_info[weapon.id].light;
    if (weapon.id != WEAPON_FLARE)
        return light;
    // The slot number picks the pattern and the low bits of GameTime keep it changing, within 0 to
    // 0x3FFF. Once lifeleft is less than the flare's light it takes over, so a flare dims as it
    // dies.
    const fix flicker = (Obj_light_xlate[object_number(weapon) % Obj_light_xlate.size()] ^ GameTime) & FLICKER_MASK;
    return 2 * (flicker + std::min(weapon.lifeleft, light));
}

fix emitted_light(const object& obj) {
    switch (obj.type) {
    case OBJECT_TYPE_FIREBALL: return fireball_light(obj);
    case OBJECT_TYPE_ROBOT: return ROBOT_LIGHT;
    case OBJECT_TYPE_WEAPON: return weapon_light(obj);
    case OBJECT_TYPE_POWERUP: return obj.id < MAX_POWERUP_TYPES ? Powerup_info[obj.id].powerup_light : 0;
    case OBJECT_TYPE_DEBRIS: return DEBRIS_LIGHT;
    case OBJECT_TYPE_LIGHT: return obj.light_intensity;
    default: return 0;
    }
}

// Follows the segment's light gradually, so that an object does not blink as it passes from one to the next.
fix smoothed_static_light(const object& obj) {
    const int slot = object_number(obj);
    fix light = Segments[obj.segnum].static_light;
    // The old light counts only if the slot last held an object with this id and the viewer is
    // that of the last call. Otherwise the segment's light applies at once.
    if (Viewer == old_viewer && object_id[slot] == obj.id) {
        const fix step = fixmul(OBJECT_LIGHT_RATE, FrameTime);
        // Holds the new light within one step of the old. At a FrameTime of 0.05 the step is 0.2,
        // so 0.3 on its way to 0.9 becomes 0.5.
        light = std::max(object_light[slot] - step, std::min(light, object_light[slot] + step));
    }
    object_id[slot] = obj.id;
    object_light[slot] = light;
    old_viewer = Viewer;
    return light;
}

} // namespace

void set_dynamic_light() {
    if (!Do_dynamic_light)
        return;
    const VertexList refreshed = vertices_to_refresh();
    for (const int vertex : refreshed)
        Dynamic_light[vertex] = 0;

    cast_muzzle_flash_light(refreshed);
    for (int entry = 0; entry < N_render_segs; ++entry)
        for_each_object_in(Segments[Render_list[entry]],
                           [&](const object& obj) { apply_light(emitted_light(obj), obj.segnum, obj.pos, refreshed); });
}

fix compute_headlight_light(const vms_vector& view_position, fix facing) {
    const fix distance = vm_vec_mag_quick(view_position);
    if (distance >= HEADLIGHT_REACH)
        return 0;
    // The range test above keeps this from going negative. At 32.0, with a Beam_brightness of 0.5,
    // the beam is 0.5. Facing 1.0 keeps three quarters of it, 0.375, while edge-on or turned away
    // keeps one quarter.
    const fix beam = fixmul(Beam_brightness, (HEADLIGHT_REACH - distance) / HEADLIGHT_FALLOFF);
    return fixmul(beam, std::max(facing, 0) / 2 + FIX_ONE / 4);
}

fix compute_seg_dynamic_light(int segnum) {
    fix sum = 0;
    for (const int vertex : Segments[segnum].verts)
        sum += Dynamic_light[vertex];
    // Divides by eight, for the mean over the corners of a cube.
    return sum >> 3;
}

fix compute_object_light(const object& obj, const vms_vector* view_position) {
    g3_point rotated;
    if (!view_position) {
        // Uses the current view matrix, which must therefore be set before objects are lit.
        g3_rotate_point(rotated, obj.pos);
        view_position = &rotated;
    }
    const fix headlight = compute_headlight_light(*view_position, FIX_ONE);
    if (!is_valid_segment(obj.segnum))
        return headlight;
    return smoothed_static_light(obj) + headlight + compute_seg_dynamic_light(obj.segnum);
}
