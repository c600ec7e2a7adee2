/*
 * Turns game sound numbers into archive indices and starts them on mixer channels, and keeps the
 * state of the single global loop. That loop's sound, volume and end points outlive its channel,
 * so pausing gives the channel up and unpausing starts the sound again from the remembered values.
 * The group calls at the end apply pause, resume and stop to the loop, the linked sounds, the
 * queue and the music together.
 */
#include "sound/effects.h"

#include "core/bounds.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/demo/demo_record.h"
#include "sound/mixer.h"
#include "sound/music.h"
#include "sound/sound_objects.h"
#include "sound/sound_queue.h"

namespace {

// In fixed point, about 0.00015 of full volume.
constexpr fix FAINTEST_AUDIBLE_VOLUME = 10;

int digi_looping_sound = -1; // index into GameSounds
int digi_looping_channel = NO_CHANNEL;
fix digi_looping_volume = 0;
int digi_looping_start = NO_LOOP_POINT;
int digi_looping_end = NO_LOOP_POINT;

void start_one_shot(int sound, fix volume, fix pan) {
    digi_start_sound(digi_xlat_sound(sound), volume, pan, false, NO_LOOP_POINT, NO_LOOP_POINT, NO_SOUND_OWNER);
}

} // namespace

int digi_xlat_sound(int sound) {
    if (digi_lomem && is_index_of(sound, AltSounds))
        sound = AltSounds[sound];
    // Both steps are checked, as a table entry may itself lie outside the next table; if
    // Sounds[12] is 40, sound 12 gives 40 only while GameSounds has an entry 40.
    return is_index_of(sound, Sounds) && is_index_of(Sounds[sound], GameSounds) ? Sounds[sound] : -1;
}

int digi_unxlat_sound(int archive_sound) {
    if (archive_sound < 0)
        return -1;
    // Searches through digi_xlat_sound, so the low-memory substitutes are honoured. An index that
    // no sound uses gives 0, which a caller cannot tell from sound number 0.
    for (int sound = 0; sound < MAX_SOUNDS; sound++)
        if (digi_xlat_sound(sound) == archive_sound)
            return sound;
    return 0;
}

void digi_play_sample(int sound, fix volume) {
    newdemo_record_sound(sound);
    start_one_shot(sound, volume, PAN_PLAIN);
}

// An earlier copy plays on: the mixer cannot say which channel has it.
void digi_play_sample_once(int sound, fix volume) { digi_play_sample(sound, volume); }

void digi_play_sample_3d(int sound, fix pan, fix volume, bool /*no_duplicates*/) {
    // Recorded before the volume test, so the demo also gets sounds too faint to be started here.
    newdemo_record_sound_3d_once(sound, pan, volume);
    if (volume >= FAINTEST_AUDIBLE_VOLUME)
        start_one_shot(sound, volume, pan);
}

void digi_play_sample_looping(int sound, fix volume, int loop_start, int loop_end) {
    const int archive_sound = digi_xlat_sound(sound);
    // An unknown number leaves the current loop playing.
    if (archive_sound < 0)
        return;
    digi_looping_sound = archive_sound;
    digi_looping_volume = volume;
    digi_looping_start = loop_start;
    digi_looping_end = loop_end;
    digi_unpause_looping_sound();
}

void digi_change_looping_volume(fix volume) {
    digi_set_channel_volume(digi_looping_channel, volume);
    // Kept even when no channel is playing, so a paused loop comes back at the new volume.
    digi_looping_volume = volume;
}

void digi_pause_looping_sound() {
    digi_stop_sound(digi_looping_channel);
    digi_looping_channel = NO_CHANNEL;
}

void digi_unpause_looping_sound() {
    digi_pause_looping_sound(); // a second copy would be out of anyone's reach, and loop for ever
    // With no loop set the index is -1, which digi_start_sound refuses, so unpausing is then
    // harmless.
    digi_looping_channel = digi_start_sound(digi_looping_sound, digi_looping_volume, PAN_PLAIN, true,
                                            digi_looping_start, digi_looping_end, NO_SOUND_OWNER);
}

void digi_stop_looping_sound() {
    digi_pause_looping_sound();
    // Unlike a pause, this forgets the sound, and a later unpause starts nothing.
    digi_looping_sound = -1;
}

void digi_pause_digi_sounds() {
    digi_pause_looping_sound();
    pause_sound_objects();
    // Plain one-shots end here for good: nothing remembers them for the resume.
    digi_stop_all_channels();
    SoundQ_pause();
}

void digi_resume_digi_sounds() {
    digi_sync_sounds();
    digi_unpause_looping_sound();
}

void digi_stop_digi_sounds() {
    digi_stop_looping_sound();
    free_sound_objects();
    digi_stop_all_channels();
    SoundQ_init();
}

void digi_init_sounds() { digi_stop_digi_sounds(); }

void digi_pause_all() {
    digi_pause_midi();
    digi_pause_digi_sounds();
}

void digi_resume_all() {
    digi_resume_midi();
    // Only the loop is restarted directly; linked sounds and the queue wait for the next
    // digi_sync_sounds.
    digi_unpause_looping_sound();
}

void digi_stop_all() {
    digi_stop_current_song();
    digi_stop_digi_sounds();
}
