// Sound objects: looping sounds tied to an object or to a point of the mine, placed anew each frame as the viewer
// hears them. Game code makes and ends them through sound/effects.h.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"

#include <array>
#include <cstdint>

constexpr int MAX_SOUND_OBJECTS = 150;

enum SoundObjectFlag : uint8_t {
    SOUND_OBJECT_USED = 0x01,
    SOUND_OBJECT_ON_OBJECT = 0x04,
    SOUND_OBJECT_AT_POSITION = 0x08,
    SOUND_OBJECT_LOOPING = 0x10,
    SOUND_OBJECT_HELD = 0x20, // made while none could be started: it gets a channel only while few are taken
};

struct sound_object {
    int16_t signature = 0;
    uint8_t flags = 0; // 0: the slot is free
    fix max_volume = 0;
    fix max_distance = 0;
    fix volume = 0;
    fix pan = 0;
    int channel = -1;
    int16_t sound_number = 0; // index into GameSounds
    int loop_start = -1;
    int loop_end = -1;

    // SOUND_OBJECT_ON_OBJECT
    int16_t object_number = 0;
    int16_t object_signature = 0;

    // SOUND_OBJECT_AT_POSITION
    int16_t segment_number = 0;
    int16_t side_number = 0;
    vms_vector position{};
};

extern std::array<sound_object, MAX_SOUND_OBJECTS> SoundObjects;
extern int N_active_sound_objects; // those that hold a channel
extern bool Dont_start_sound_objects;

struct SoundPlacement {
    fix volume = 0;
    fix pan = 0;
};

// How a listener hears a source: the volume falls with the length of the way through the mine.
SoundPlacement digi_get_sound_loc(const vms_matrix& listener_orient, const vms_vector& listener_pos, int listener_seg,
                                  const vms_vector& sound_pos, int sound_seg, fix max_volume, fix max_distance);

void digi_end_soundobj(int index); // the mixer has taken this sound object's channel

void pause_sound_objects(); // each is started again when its volume next changes
void free_sound_objects();
