#include "sound/mixer.h"

#include "core/bounds.h"
#include "core/error.h"
#include "main/data/piggy.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_objects.h"
#include "sound/sound_queue.h"

#include <SDL.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>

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

// A gain of at most one moves an output level by at most the sample, so a table can saturate the sum.
bool is_gentle(fix gain) { return gain >= 0 && gain <= FIX_ONE; }

constexpr int SATURATED_BELOW = SILENCE;
constexpr auto Saturated = [] {
    std::array<uint8_t, 256 + 2 * SATURATED_BELOW> table{};
    for (int i = 0; i < int(table.size()); ++i)
        table[i] = uint8_t(std::clamp(i - SATURATED_BELOW, 0, 255));
    return table;
}();

#ifdef __SSE2__
// mix8 for eight frames of a sound at once. A gain is taken in halves: a sample times the top half fits 16 bits, as
// the gain is clamped, and the bottom half's share is the high word of a signed 16-bit product, which falls short by
// the sample where that half reads as negative. A negative product that is not a whole level takes one more, which
// rounds it toward zero.
class EightFrames {
public:
    EightFrames(fix left_gain, fix right_gain)
        : high_(pair(left_gain >> 16, right_gain >> 16)), low_(pair(left_gain, right_gain)),
          low_wraps_(_mm_srai_epi16(low_, 15)) {}

    void mix(uint8_t* frame, const uint8_t* samples) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i sound =
            _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples)), zero),
                          _mm_set1_epi16(SILENCE));
        const __m128i output = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame));
        const __m128i first = _mm_adds_epi16(_mm_unpacklo_epi8(output, zero), scaled(_mm_unpacklo_epi16(sound, sound)));
        const __m128i last = _mm_adds_epi16(_mm_unpackhi_epi8(output, zero), scaled(_mm_unpackhi_epi16(sound, sound)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(frame), _mm_packus_epi16(first, last));
    }

private:
    static __m128i pair(fix left, fix right) {
        const auto l = int16_t(left), r = int16_t(right);
        return _mm_set_epi16(r, l, r, l, r, l, r, l);
    }

    // Each sample times its side's gain, in output levels, rounded toward zero.
    __m128i scaled(__m128i samples) const {
        const __m128i floor =
            _mm_add_epi16(_mm_mullo_epi16(samples, high_),
                          _mm_add_epi16(_mm_mulhi_epi16(samples, low_), _mm_and_si128(samples, low_wraps_)));
        const __m128i whole = _mm_cmpeq_epi16(_mm_mullo_epi16(samples, low_), _mm_setzero_si128());
        return _mm_sub_epi16(floor, _mm_andnot_si128(whole, _mm_srai_epi16(floor, 15)));
    }

    __m128i high_, low_, low_wraps_;
};
#endif

// Mixes `count` samples of a sound, from `samples` on, into as many frames.
void mix_run(uint8_t* frame, const uint8_t* samples, int count, fix left_gain, fix right_gain) {
    const uint8_t* const end = samples + count;
#ifdef __SSE2__
    constexpr int AT_ONCE = 8;
    const EightFrames eight(left_gain, right_gain);
    for (; end - samples >= AT_ONCE; samples += AT_ONCE, frame += AT_ONCE * OUTPUT_CHANNELS)
        eight.mix(frame, samples);
#endif
    if (is_gentle(left_gain) && is_gentle(right_gain)) {
        const uint8_t* saturated = &Saturated[SATURATED_BELOW];
        asm("" : "+r"(saturated)); // hidden, or the compiler adds the base and the offset in every turn
        for (; samples != end; ++samples, frame += OUTPUT_CHANNELS) {
            const int sample = *samples - SILENCE;
            const int toward_zero = sample >> 31 & (FIX_ONE - 1); // the product has the sample's sign, or is zero
            frame[0] = saturated[frame[0] + ((sample * left_gain + toward_zero) >> 16)];
            frame[1] = saturated[frame[1] + ((sample * right_gain + toward_zero) >> 16)];
        }
        return;
    }
    for (; samples != end; ++samples, frame += OUTPUT_CHANNELS) {
        const int sample = *samples - SILENCE; // read once: the output might overlap it, as far as the compiler knows
        frame[0] = mix8(frame[0], sample, left_gain);
        frame[1] = mix8(frame[1], sample, right_gain);
    }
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
        mix_run(frame, slot.samples + slot.position, run, left_gain, right_gain);
        frame += run * OUTPUT_CHANNELS;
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
