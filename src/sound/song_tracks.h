// The tracks of a song file (HMI) and the walk through their events in playing order. The file is not trusted: a
// track that would read past its end simply ends there.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class Sequencer;

using SongData = std::span<const uint8_t>;

struct hmi_track {
    size_t position = 0; // of the next byte in the song
    bool ended = false;
    int32_t time = 0; // of the next event, in song ticks
};

// Whether there is room for the header and the start of a first track.
bool can_hold_a_song(SongData song);

// Every track of such a song, each at its first event.
std::vector<hmi_track> start_tracks(SongData song);

// The track whose event is due next, or -1 when all have ended. Track 0 gets its turn only after all the others.
int next_track(std::span<const hmi_track> tracks);

enum class TrackEvent { PLAYED, TRACK_ENDS, INVALID };

// Hands the track's next event to the sequencer, and moves on to the one after it or ends the track.
TrackEvent do_track_event(SongData song, hmi_track& track, Sequencer& sequencer);
