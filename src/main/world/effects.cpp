/*
 * Animates textures by changing entries of Textures and ObjBitmaps, and turns monitors that are
 * shot into wrecks. Once a frame do_special_effects advances each running effect and shows its
 * current frame, or that of its alarm clip once the reactor is destroyed. check_effect_blowup
 * hands a side to a second effect that plays once; when that effect's clip wraps round, advance
 * puts the final picture on the side and frees the effect for the next monitor.
 */
#include "main/world/effects.h"

#include "core/bounds.h"
#include "main/data/game_tables.h"
#include "main/demo/demo_record.h"
#include "main/game/game_clock.h"
#include "main/weapons/explosion.h"
#include "main/world/reactor.h"
#include "main/world/segment.h"
#include "main/world/texel.h"
#include "sound/effects.h"

#include <algorithm>
#include <span>

std::array<tmap_info, MAX_TMAP_INFO> TmapInfo;
std::array<eclip, MAX_EFFECTS> Effects;
int Num_effects;

namespace {

std::span<eclip> effects_in_use() { return std::span(Effects).first(std::clamp(Num_effects, 0, MAX_EFFECTS)); }

eclip* find_effect(int effect_num) { return in_range(effect_num, MAX_EFFECTS) ? &Effects[effect_num] : nullptr; }

bool has_frames(const eclip& e) { return e.clip.frame_count >= 1 && e.clip.frame_count <= MAX_VCLIP_FRAMES; }

// A frame number left outside the clip falls back to 0, so it can safely index the frames.
int current_frame(const eclip& e) { return in_range(e.frame_index, e.clip.frame_count) ? e.frame_index : 0; }

// Makes the textures that `e` animates show a frame of `source`.
void show(const eclip& e, const eclip& source, int frame) {
    // A source without a usable frame count leaves the pictures as they are.
    if (!has_frames(source))
        return;
    const uint16_t bitmap = source.clip.frames[frame];
    if (is_valid_texture(e.changing_wall_texture))
        Textures[e.changing_wall_texture] = bitmap;
    if (in_range(e.changing_object_texture, MAX_OBJ_BITMAPS))
        ObjBitmaps[e.changing_object_texture] = bitmap;
}

// Keeps the overlay's rotation.
void replace_overlay(int segnum, int sidenum, int texture) {
    if (!is_valid_side(segnum, sidenum) || !is_valid_texture(texture))
        return;
    uint16_t& overlay = Segments[segnum].sides[sidenum].tmap_num2;
    // The texture number and the rotation share these 16 bits, so only the number is exchanged.
    overlay = static_cast<uint16_t>((overlay & OVERLAY_ROTATION_MASK) | texture);
}

void end_one_shot(eclip& e) {
    e.flags &= ~EFFECT_FLAG_ONE_SHOT;
    // A segment of -1 marks the effect as free; wreck_monitor tests for it.
    e.one_shot_segment = -1;
}

void advance(eclip& e) {
    // With an interval of zero the loop below would never end.
    if (e.clip.frame_interval <= 0)
        return;
    e.frame_index = current_frame(e);
    // A long frame may skip several pictures. With 0.02 seconds left, an interval of 0.1 and a
    // frame of 0.25, the time drops to -0.23 and three steps bring it back to 0.07.
    for (e.time_left -= FrameTime; e.time_left < 0; e.time_left += e.clip.frame_interval) {
        if (++e.frame_index < e.clip.frame_count)
            continue;
        e.frame_index = 0;
        if (e.flags & EFFECT_FLAG_ONE_SHOT) {
            // The side has to be used before end_one_shot forgets it. With the flag cleared, a
            // further wrap in this loop changes nothing on the wall.
            replace_overlay(e.one_shot_segment, e.one_shot_side, e.destroyed_texture);
            end_one_shot(e);
        }
    }
}

// Only one side at a time can play a monitor's dying animation. Any other goes straight to the last picture.
void wreck_monitor(const eclip& monitor, int segnum, int sidenum) {
    eclip* dying = find_effect(monitor.destroyed_eclip);
    if (!dying || dying->one_shot_segment != -1 || !is_valid_texture(dying->changing_wall_texture)) {
        replace_overlay(segnum, sidenum, monitor.destroyed_texture);
        return;
    }
    dying->time_left = dying->clip.frame_interval;
    dying->frame_index = 0;
    dying->one_shot_segment = segnum;
    dying->one_shot_side = sidenum;
    dying->flags |= EFFECT_FLAG_ONE_SHOT;
    // advance finds the last picture in the effect that is playing, so the monitor's is copied
    // there.
    dying->destroyed_texture = monitor.destroyed_texture;
    replace_overlay(segnum, sidenum, dying->changing_wall_texture);
}

} // namespace

const tmap_info& texture_properties(int texture) {
    // Static, because the function returns a reference to it.
    static constexpr tmap_info plain{.flags = 0, .lighting = 0, .damage = 0, .eclip_num = -1};
    return in_range(texture, MAX_TMAP_INFO) ? TmapInfo[texture] : plain;
}

void init_special_effects() {
    for (eclip& e : effects_in_use())
        e.time_left = e.clip.frame_interval;
}

void reset_special_effects() {
    for (eclip& e : effects_in_use()) {
        // Drops an unfinished dying animation without touching its side, so the new level starts
        // with the effect free.
        end_one_shot(e);
        e.flags &= ~EFFECT_FLAG_STOPPED;
        show(e, e, current_frame(e));
    }
}

void do_special_effects() {
    for (eclip& e : effects_in_use()) {
        const bool animates_nothing = e.changing_wall_texture == -1 && e.changing_object_texture == -1;
        if (animates_nothing || (e.flags & EFFECT_FLAG_STOPPED) || !has_frames(e))
            continue;
        advance(e);
        // An alarm clip has been advanced by now, but is shown only through the effects that name
        // it.
        if (e.flags & EFFECT_FLAG_CRITICAL)
            continue;

        const eclip* alarm = Fuelcen_control_center_destroyed ? find_effect(e.critical_clip) : nullptr;
        const eclip& source = alarm ? *alarm : e;
        // The alarm's frames go into the textures of `e`, at the alarm's own position in its clip.
        show(e, source, current_frame(source));
    }
}

void restore_effect_bitmap_icons() {
    for (const eclip& e : effects_in_use()) {
        if (!(e.flags & EFFECT_FLAG_CRITICAL))
            show(e, e, 0);
    }
}

void stop_effect(int effect_num) {
    if (eclip* e = find_effect(effect_num)) {
        e->flags |= EFFECT_FLAG_STOPPED;
        // After restart_effect the animation therefore begins again from its first frame.
        e->frame_index = 0;
        show(*e, *e, 0);
    }
}

void restart_effect(int effect_num) {
    if (eclip* e = find_effect(effect_num))
        e->flags &= ~EFFECT_FLAG_STOPPED;
}

bool check_effect_blowup(int segnum, int sidenum, const vms_vector& point) {
    if (!is_valid_side(segnum, sidenum) || Segments[segnum].sides[sidenum].tmap_num2 == 0)
        return false;
    const eclip* monitor = find_effect(texture_properties(overlay_texture(Segments[segnum].sides[sidenum])).eclip_num);
    // An effect running once is itself a monitor's dying animation and cannot be blown up again.
    if (!monitor || !is_valid_texture(monitor->destroyed_texture) || (monitor->flags & EFFECT_FLAG_ONE_SHOT))
        return false;
    if (is_overlay_transparent_at(point, segnum, sidenum))
        return false; // the shot hit the wall beside the monitor

    newdemo_record_effect_blowup(segnum, sidenum, point);
    // Without an explosion clip the monitor is still wrecked, only without the blast and its
    // sound.
    if (is_vclip_number(monitor->destroyed_vclip)) {
        object_create_explosion(segnum, point, monitor->destroyed_size, monitor->destroyed_vclip);
        digi_play_sound_at(Vclip[monitor->destroyed_vclip].sound, segnum, point);
    }
    // The monitor's looping sound is tied to this side and would otherwise go on after it is
    // wrecked.
    if (monitor->sound >= 0)
        digi_kill_sound_linked_to_segment(segnum, sidenum, monitor->sound);
    wreck_monitor(*monitor, segnum, sidenum);
    return true;
}
