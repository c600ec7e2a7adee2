// What textures do: their properties, their animations, and monitors that can be shot out. An effect animates every
// side and model that shows its texture at once, by changing which bitmap the texture number stands for.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"
#include "main/weapons/vclip.h"

#include <array>
#include <cstdint>

constexpr int MAX_TMAP_INFO = 800;
constexpr int MAX_EFFECTS = 60;

enum TmapFlag : uint8_t { TMAP_FLAG_VOLATILE = 0x01 }; // weapons that hit it explode

enum EffectFlag {
    EFFECT_FLAG_CRITICAL = 1, // only serves as another effect's alarm clip
    EFFECT_FLAG_ONE_SHOT = 2, // is running once, on one side
    EFFECT_FLAG_STOPPED = 4,
};

struct tmap_info {
    uint8_t flags; // TmapFlag
    fix lighting;
    fix damage;        // a second, to a ship that scrapes it
    int32_t eclip_num; // index into Effects, -1 for none
};

// Every number in it may be -1 for none.
struct eclip {
    vclip clip;
    fix time_left; // in the current frame
    int32_t frame_index;
    int16_t changing_wall_texture;   // the entry of Textures that it animates
    int16_t changing_object_texture; // the entry of ObjBitmaps that it animates
    int32_t flags;                   // EffectFlag
    int32_t critical_clip;           // the effect shown instead during the countdown
    int32_t destroyed_texture;       // what a monitor shows in the end
    int32_t destroyed_vclip;         // its explosion
    int32_t destroyed_eclip;         // the effect that plays once in between
    fix destroyed_size;
    int32_t sound; // loops at every side that shows the effect
    int32_t one_shot_segment;
    int32_t one_shot_side;
};

template <class Stream> void fields(Stream& s, tmap_info& info) {
    s.pad(13); // the texture's name
    s(info.flags, info.lighting, info.damage, info.eclip_num);
}

template <class Stream> void fields(Stream& s, eclip& e) {
    s(e.clip, e.time_left, e.frame_index, e.changing_wall_texture, e.changing_object_texture, e.flags);
    s(e.critical_clip, e.destroyed_texture, e.destroyed_vclip, e.destroyed_eclip, e.destroyed_size, e.sound);
    s(e.one_shot_segment, e.one_shot_side);
}

extern std::array<tmap_info, MAX_TMAP_INFO> TmapInfo;
extern std::array<eclip, MAX_EFFECTS> Effects;
extern int Num_effects;

// The properties of a texture; those of a plain one for a number out of range.
const tmap_info& texture_properties(int texture);

void init_special_effects();  // when the program starts
void reset_special_effects(); // when a level starts
void do_special_effects();    // once a frame
// Puts every effect's first frame back, when the game closes.
void restore_effect_bitmap_icons();
void stop_effect(int effect_num);
void restart_effect(int effect_num);

// A shot has hit a side at `point`. True when it blew up a monitor there.
bool check_effect_blowup(int segnum, int sidenum, const vms_vector& point);
