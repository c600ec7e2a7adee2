// The software mixer: 32 channels of unsigned 8-bit mono samples, summed into one stereo stream on SDL's audio
// thread. It knows sounds by their index in the archive; game code plays them through sound/effects.h.
#pragma once

#include "core/fix.h"

#include <array>
#include <cstdint>

constexpr int digi_sample_rate = 11025;
constexpr int MAX_SOUND_CHANNELS = 32;
constexpr int NO_CHANNEL = -1;
constexpr int NO_SOUND_OWNER = -1;
constexpr int NO_LOOP_POINT = -1;

constexpr fix FULL_EFFECTS_VOLUME = 0x8000; // a gain of one half

constexpr fix PAN_CENTER = 0x8000; // 0 is full left, FIX_ONE full right
constexpr fix PAN_PLAIN = 0x7fff;  // what sounds without a place in the mine are given

// One channel. The audio thread reads and advances it, so it is only ever touched under SDL's audio lock.
struct sound_slot {
    int sound_number = 0; // index into GameSounds
    bool playing = false;
    bool looped = false;
    fix pan = 0;
    fix volume = 0; // already multiplied by digi_volume
    const uint8_t* samples = nullptr;
    int length = 0;
    int position = 0;
    int owner = NO_SOUND_OWNER; // index into SoundObjects
    bool persistent = false;    // may not be taken for a newer sound
};

extern std::array<sound_slot, MAX_SOUND_CHANNELS> SoundSlots;
extern bool digi_initialised;
extern fix digi_volume; // the effects volume, 0..FULL_EFFECTS_VOLUME

// Opens the audio device. Returns 0, or 1 after a warning; while the mixer is closed every call here is harmless.
int digi_init();
void digi_close();
void digi_reset();

// Returns the channel, or NO_CHANNEL when the sound has no samples or every channel is persistent.
// Looped and owned sounds, and those louder than 1.0, are persistent. A loop always repeats the whole sound.
int digi_start_sound(int archive_sound, fix volume, fix pan, bool looped, int loop_start, int loop_end, int owner);

// The channel operations ignore a number that is no channel.
void digi_stop_sound(int channel);
void digi_end_sound(int channel); // plays on, but may now be taken for a newer sound
void digi_set_channel_volume(int channel, fix volume);
void digi_set_channel_pan(int channel, fix pan);
bool digi_is_channel_playing(int channel);

// Once this returns the audio thread holds no pointer to any samples: call it before freeing some.
void digi_stop_all_channels();

bool digi_is_sound_playing(int sound); // by game sound number
int digi_find_channel(int sound);      // the mixer keeps no such index: always NO_CHANNEL

void digi_set_max_channels(int count); // clamped to 1..32; stops every channel
int digi_get_max_channels();

void digi_set_digi_volume(int volume);                      // 0..0x7fff
void digi_set_volume(int effects_volume, int music_volume); // 0..0x7fff and 0..128

// SDL's callback: fills `length` bytes of interleaved left and right samples.
void audio_mixcallback(void* user_data, uint8_t* stream, int length);
