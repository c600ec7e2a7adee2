// Writes song files (HMI) and the song list.
//
// The player leaves track 0 until all others have ended, so use one track or leave track 0 empty. It cuts notes 4-31
// of channels 4-15 short, and reads commands only between events, so keep the gaps small. A song that is to play
// only once needs an event at SONG_TICKS_TO_PLAY_ONCE or later, and is stopped there.
#pragma once

#include "datagen/format/bytes.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace datagen {

constexpr double SONG_TICKS_PER_SECOND = 100 / 0.86;
constexpr int SONG_TICKS_TO_PLAY_ONCE = 2269;
constexpr int DRUM_CHANNEL = 9;

// Events may be added in any order; those of one tick keep theirs, but note-offs go first.
class SongTrack {
public:
    SongTrack& note(int tick, int channel, int pitch, int velocity, int length);
    SongTrack& program(int tick, int channel, int instrument);
    SongTrack& controller(int tick, int channel, int number, int value);
    SongTrack& event(int tick, std::initializer_list<int> status_and_data);

    // The track ends, and so a song repeats, at this tick or at its last event, whichever is later.
    SongTrack& end_at(int tick);

    Bytes chunk(int track_number) const;

private:
    struct Event {
        int tick;
        Bytes bytes;
    };
    std::vector<Event> events_;
    int end_ = 0;
};

Bytes song_file(const std::vector<SongTrack>& tracks);

// The text of "korvane.sng": title, briefing, exit sequence, end of mission, credits, then the level songs.
std::string song_list(const std::vector<std::string>& files);

} // namespace datagen
