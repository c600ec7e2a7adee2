/*
 * Plays sounds one at a time from a ring in which SoundQ_head is the oldest entry and SoundQ_num
 * counts the one playing too. An entry stays at the head until its channel is found silent, so
 * after a pause or a failed start SoundQ_process simply starts it again.
 */
#include "sound/sound_queue.h"

#include "platform/timer.h"
#include "sound/effects.h"
#include "sound/mixer.h"

#include <array>

int SoundQ_channel = NO_CHANNEL;

namespace {

constexpr int QUEUE_SLOTS = 32; // one always stays empty
constexpr fix LONGEST_WAIT = 30 * FIX_ONE;
constexpr fix QUEUED_VOLUME = FIX_ONE + 1; // just loud enough to keep its channel

struct sound_queue_entry {
    fix time_queued;
    int archive_sound;
};

std::array<sound_queue_entry, QUEUE_SLOTS> SoundQ;
int SoundQ_head = 0;
int SoundQ_num = 0;

} // namespace

void SoundQ_init() {
    SoundQ_head = SoundQ_num = 0;
    SoundQ_channel = NO_CHANNEL;
}

void SoundQ_end() {
    SoundQ_head = (SoundQ_head + 1) % QUEUE_SLOTS;
    SoundQ_num--;
    SoundQ_channel = NO_CHANNEL;
}

void SoundQ_pause() { SoundQ_channel = NO_CHANNEL; }

void SoundQ_process() {
    if (SoundQ_channel != NO_CHANNEL) {
        if (digi_is_channel_playing(SoundQ_channel))
            return;
        SoundQ_end();
    }
    // Only waiting entries grow stale: one that is still playing has returned above.
    while (SoundQ_num > 0 && timer_get_fixed_seconds() - SoundQ[SoundQ_head].time_queued >= LONGEST_WAIT)
        SoundQ_end();
    if (SoundQ_num > 0)
        SoundQ_channel = digi_start_sound(SoundQ[SoundQ_head].archive_sound, QUEUED_VOLUME, PAN_PLAIN, false,
                                          NO_LOOP_POINT, NO_LOOP_POINT, NO_SOUND_OWNER);
}

void digi_start_sound_queued(int sound) {
    const int archive_sound = digi_xlat_sound(sound);
    if (archive_sound < 0)
        return;
    // A sound that finds 31 entries is dropped.
    if (SoundQ_num < QUEUE_SLOTS - 1) {
        // With the head at 30 and 3 entries, the new one goes to 33 % 32, slot 1.
        const int SoundQ_tail = (SoundQ_head + SoundQ_num++) % QUEUE_SLOTS;
        SoundQ[SoundQ_tail] = {timer_get_fixed_seconds(), archive_sound};
    }
    SoundQ_process();
}
