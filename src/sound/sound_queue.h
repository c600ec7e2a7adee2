// The queue of sounds that are played one after another. Game code fills it through digi_start_sound_queued.
#pragma once

extern int SoundQ_channel; // of the entry that is playing, or NO_CHANNEL

void SoundQ_init();    // empties the queue
void SoundQ_process(); // starts the next entry when none is playing
void SoundQ_end();     // the playing entry is over
void SoundQ_pause();   // its channel was stopped: it will be played again
