// The game's side of the music player: short text commands, sent through a message queue to a thread that is
// started by the first of them. No call here ever waits. Game code picks songs through sound/songs.h.
#pragma once

#include <string_view>

class SequencerDevice;

constexpr int FULL_MUSIC_VOLUME = 128;

// When set before the first command, music goes to this device rather than to the system's or its silent stand-in.
extern SequencerDevice* Music_device;

// A null file name stops the music. The banks are for synthesizers that this player does not drive.
void digi_play_midi_song(const char* file, const char* melodic_bank, const char* drum_bank, bool repeat);

// The player knows only silence (0 or less) and sound. Coming back from silence starts the last song again.
void digi_set_midi_volume(int volume);

// Music plays on through pauses and after a game has ended, so these do nothing.
void digi_stop_current_song();
void digi_pause_midi();
void digi_resume_midi();

// "p<file>" plays, "s" stops, "v<0..128>" sets the volume. Dropped when longer than 15 characters or when the queue
// is full. `repeat` goes with a play command.
void send_ipc(std::string_view command, bool repeat = true);

// Stops and joins the thread and removes the queue; runs at exit.
void kill_ipc();
