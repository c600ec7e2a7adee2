// Sound effects as game code asks for them, by game sound number (sound/sound_ids.h and the data tables): plain
// sounds, sounds placed in the mine, sounds that follow an object, one global loop and a queue of announcements.
// A number that names no sound is silently ignored everywhere.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"
#include "sound/sound_ids.h"

constexpr fix DEFAULT_SOUND_RANGE = 256 * FIX_ONE; // sounds are heard up to 1.25 times their range
constexpr int ANY_SOUND = -1;
constexpr int NO_SOUND_LINK = -1;

int digi_xlat_sound(int sound);           // game sound number -> archive index, -1 for none
int digi_unxlat_sound(int archive_sound); // the first game sound number that plays this archive sound

void digi_play_sample(int sound, fix volume);
void digi_play_sample_once(int sound, fix volume);
void digi_play_sample_3d(int sound, fix pan, fix volume, bool no_duplicates = false);

// A looping link follows its object or stays at its point, and its signature is returned. Any other sound is placed
// once, now, and the result is NO_SOUND_LINK, as it is on failure.
int digi_link_sound_to_object(int sound, int objnum, bool looping, fix max_volume);
int digi_link_sound_to_object2(int sound, int objnum, bool looping, fix max_volume, fix max_distance);
int digi_link_sound_to_object3(int sound, int objnum, bool looping, fix max_volume, fix max_distance, int loop_start,
                               int loop_end);
int digi_link_sound_to_pos(int sound, int segnum, int side, const vms_vector& position, bool looping, fix max_volume);
int digi_link_sound_to_pos2(int sound, int segnum, int side, const vms_vector& position, bool looping, fix max_volume,
                            fix max_distance);

// The common case: once, at full volume.
inline void digi_play_sound_at(int sound, int segnum, const vms_vector& position) {
    digi_link_sound_to_pos(sound, segnum, 0, position, false, FIX_ONE);
}

void digi_kill_sound_linked_to_segment(int segnum, int side, int sound); // or ANY_SOUND
void digi_kill_sound_linked_to_object(int objnum);

// Once a frame: moves the queue on and places every linked sound anew as the viewer hears it.
void digi_sync_sounds();

void digi_init_sounds(); // at the start of a level: forgets every link
void digi_pause_all();
void digi_resume_all();
void digi_stop_all();
void digi_pause_digi_sounds();
void digi_resume_digi_sounds();
void digi_stop_digi_sounds();

// Plays the sound when those queued before it have ended.
void digi_start_sound_queued(int sound);

// The one loop that has no place in the mine.
void digi_play_sample_looping(int sound, fix volume, int loop_start, int loop_end);
void digi_change_looping_volume(fix volume);
void digi_pause_looping_sound();
void digi_unpause_looping_sound();
void digi_stop_looping_sound();
