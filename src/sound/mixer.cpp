#include "sound/mixer.h"

#include "core/bounds.h"
#include "core/error.h"
#include "main/data/piggy.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_objects.h"
#include "sound/sound_queue.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <span>

std::array<sound_slot, MAX_SOUND_CHANNELS> SoundSlots;
bool digi_initialised = false;
fix digi_volume = FULL_EFFECTS_VOLUME;

namespace {

constexpr int SILENCE = 128;
constexpr int OUTPUT_CHANNELS = 2;
constexpr int BUFFER_FRAMES = 64;
constexpr int MAX_VOLUME_ARGUMENT = 0x7fff;

// Any sample but silence saturates at this gain, and up to it a sample times a gain fits 32 bits.
constexpr fix SATURATING_GAIN = 255 * FIX_ONE;

int digi_max_channels = 16;
int next_channel = 0;

// Keeps the audio thread out of the callback. Hold it briefly: the device has under 6 ms of sound in hand.
struct AudioLock {
    AudioLock() { SDL_LockAudio(); }
    ~AudioLock() { SDL_UnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

bool is_channel(int channel) { return is_index_of(channel, SoundSlots); }

void silence(sound_slot& slot) {
    slot.playing = false;
    slot.owner = NO_SOUND_OWNER;
    slot.persistent = false;
}

template <class Change> void change_if_playing(int channel, Change change) {
    if (!digi_initialised || !is_channel(channel))
        return;
    AudioLock lock;
    if (SoundSlots[channel].playing)
        change(SoundSlots[channel]);
}

int channel_after(int channel) { return channel + 1 < digi_max_channels ? channel + 1 : 0; }

// The first channel in the round robin that is idle or may be taken. Whoever loses one is told.
int take_channel() {
    int channel = next_channel;
    while (SoundSlots[channel].playing && SoundSlots[channel].persistent) {
        channel = channel_after(channel);
        if (channel == next_channel)
            return NO_CHANNEL;
    }
    if (SoundSlots[channel].playing) {
        if (SoundSlots[channel].owner != NO_SOUND_OWNER)
            digi_end_soundobj(SoundSlots[channel].owner);
        if (channel == SoundQ_channel)
            SoundQ_end();
    }
    next_channel = channel_after(channel);
    return channel;
}

fix side_gain(fix distance_from_other_side, fix volume) {
    const fix gain = fixmul(std::min(2 * distance_from_other_side, FIX_ONE), volume);
    return std::clamp(gain, -SATURATING_GAIN, SATURATING_GAIN);
}

uint8_t mix8(uint8_t output, int sample, fix gain) {
    const fix product = sample * gain;
    const int scaled = f2i(product + fix(uint32_t(product >> 31) >> 16)); // toward zero, without a branch
    return static_cast<uint8_t>(std::clamp(output + scaled, 0, 255));
}

void mix_channel(sound_slot& slot, uint8_t* frame, int frames) {
    const fix pan = std::clamp(slot.pan, 0, FIX_ONE);
    const fix left_gain = side_gain(FIX_ONE - pan, slot.volume);
    const fix right_gain = side_gain(pan, slot.volume);

    while (frames > 0) {
        if (slot.position >= slot.length) {
            if (!slot.looped) {
                slot.playing = false;
                return;
            }
            slot.position = 0;
        }
        const int run = std::min(frames, slot.length - slot.position);
        for (const uint8_t sample : std::span(slot.samples + slot.position, run)) {
            frame[0] = mix8(frame[0], sample - SILENCE, left_gain);
            frame[1] = mix8(frame[1], sample - SILENCE, right_gain);
            frame += OUTPUT_CHANNELS;
        }
        slot.position += run;
        frames -= run;
    }
}

} // namespace

void audio_mixcallback(void*, uint8_t* stream, int length) {
    if (!digi_initialised)
        return;
    std::fill_n(stream, length, SILENCE);
    for (sound_slot& slot : SoundSlots)
        if (slot.playing)
            mix_channel(slot, stream, length / OUTPUT_CHANNELS);
}

int digi_init() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        Error("SDL audio initialisation failed: %s.", SDL_GetError());

    SDL_AudioSpec WaveSpec{};
    WaveSpec.freq = digi_sample_rate;
    WaveSpec.format = AUDIO_U8;
    WaveSpec.channels = OUTPUT_CHANNELS;
    WaveSpec.samples = BUFFER_FRAMES;
    WaveSpec.callback = audio_mixcallback;
    if (SDL_OpenAudio(&WaveSpec, nullptr) < 0) {
        Warning("\nError: Couldn't open audio: %s\n", SDL_GetError());
        return 1;
    }

    {
        AudioLock lock;
        digi_initialised = true;
    }
    SDL_PauseAudio(0);
    std::atexit(digi_close);
    return 0;
}

void digi_close() {
    if (!digi_initialised)
        return;
    {
        AudioLock lock;
        digi_initialised = false;
    }
    SDL_CloseAudio();
}

void digi_reset() {}

int digi_start_sound(int archive_sound, fix volume, fix pan, bool looped, int /*loop_start*/, int /*loop_end*/,
                     int owner) {
    if (!digi_initialised || !is_index_of(archive_sound, GameSounds))
        return NO_CHANNEL;
    const game_sound& sound = GameSounds[archive_sound];
    if (!sound.data || sound.length <= 0)
        return NO_CHANNEL;

    AudioLock lock;
    const int channel = take_channel();
    if (channel == NO_CHANNEL)
        return NO_CHANNEL;
    SoundSlots[channel] = {
        .sound_number = archive_sound,
        .playing = true,
        .looped = looped,
        .pan = pan,
        .volume = fixmul(digi_volume, volume),
        .samples = sound.data,
        .length = sound.length,
        .position = 0,
        .owner = owner,
        .persistent = looped || owner != NO_SOUND_OWNER || volume > FIX_ONE,
    };
    return channel;
}

void digi_stop_sound(int channel) {
    if (!is_channel(channel))
        return;
    AudioLock lock;
    silence(SoundSlots[channel]);
}

void digi_stop_all_channels() {
    AudioLock lock;
    std::ranges::for_each(SoundSlots, silence);
}

void digi_end_sound(int channel) {
    change_if_playing(channel, [](sound_slot& slot) {
        slot.persistent = false;
        slot.owner = NO_SOUND_OWNER;
    });
}

void digi_set_channel_volume(int channel, fix volume) {
    change_if_playing(channel, [=](sound_slot& slot) { slot.volume = fixmul(volume, digi_volume); });
}

void digi_set_channel_pan(int channel, fix pan) {
    change_if_playing(channel, [=](sound_slot& slot) { slot.pan = pan; });
}

bool digi_is_channel_playing(int channel) {
    if (!digi_initialised || !is_channel(channel))
        return false;
    AudioLock lock;
    return SoundSlots[channel].playing;
}

bool digi_is_sound_playing(int sound) {
    const int archive_sound = digi_xlat_sound(sound);
    AudioLock lock;
    return std::ranges::any_of(
        SoundSlots, [=](const sound_slot& slot) { return slot.playing && slot.sound_number == archive_sound; });
}

int digi_find_channel(int /*sound*/) { return NO_CHANNEL; }

void digi_set_max_channels(int count) {
    digi_max_channels = std::clamp(count, 1, MAX_SOUND_CHANNELS);
    if (next_channel >= digi_max_channels) // a search that began out there would never come back to its start
        next_channel = 0;
    if (digi_initialised)
        digi_stop_all_channels();
}

int digi_get_max_channels() { return digi_max_channels; }

void digi_set_digi_volume(int volume) {
    digi_volume = std::clamp(volume, 0, MAX_VOLUME_ARGUMENT) * FULL_EFFECTS_VOLUME / MAX_VOLUME_ARGUMENT;
    if (digi_initialised)
        digi_sync_sounds();
}

void digi_set_volume(int effects_volume, int music_volume) {
    digi_set_digi_volume(effects_volume);
    digi_set_midi_volume(music_volume);
}
