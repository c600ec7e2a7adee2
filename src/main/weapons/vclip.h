// Animation clips: the bitmap sequences that explosions, powerups, hostages and some weapons play.
#pragma once

#include "core/fix.h"

#include <array>
#include <cstdint>

constexpr int MAX_VCLIPS = 70;
constexpr int MAX_VCLIP_FRAMES = 30;

enum VclipId {
    VCLIP_NONE = -1,
    VCLIP_PLAYER_HIT = 1,
    VCLIP_SMALL_EXPLOSION = 2,
    VCLIP_VOLATILE_WALL_HIT = 5,
    VCLIP_MORPHING_ROBOT = 10,
    VCLIP_EXIT_EXPLOSION = 58,
    VCLIP_PLAYER_APPEARANCE = 61,
    VCLIP_POWERUP_DISAPPEARANCE = 62, // also shown where a powerup is put back into a multiplayer game
};

constexpr int VCLIP_FLAG_ROD = 1; // drawn as an upright rod instead of a blob

struct vclip {
    fix duration;
    int32_t frame_count;
    fix frame_interval;
    int32_t flags;
    int16_t sound; // -1 for none
    std::array<uint16_t, MAX_VCLIP_FRAMES> frames;
    fix light;
};

constexpr int VCLIP_STORED_SIZE = 82;

template <class Stream> void fields(Stream& s, vclip& v) {
    s(v.duration, v.frame_count, v.frame_interval, v.flags, v.sound, v.frames, v.light);
}

extern std::array<vclip, MAX_VCLIPS> Vclip;
extern int Num_vclips;

constexpr bool is_vclip_number(int clip) { return clip >= 0 && clip < MAX_VCLIPS; }

// Whether the number names a clip whose frames can be shown.
inline bool vclip_has_frames(int clip) {
    return is_vclip_number(clip) && Vclip[clip].frame_count >= 1 && Vclip[clip].frame_count <= MAX_VCLIP_FRAMES;
}
