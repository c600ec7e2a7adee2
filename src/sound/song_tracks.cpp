/*
 * Reads a song in memory as a set of tracks, each with its own position and the absolute time of
 * its next event. start_tracks sets them up, after can_hold_a_song has accepted the data; the
 * caller then alternates next_track, which picks the earliest, and do_track_event, which plays one
 * event and reads the delay to the following one. Reading past the data ends the track.
 */
#include "sound/song_tracks.h"

#include "sound/sequencer.h"

namespace {

constexpr size_t TRACK_COUNT_OFFSET = 48;
constexpr size_t FIRST_CHUNK_OFFSET = 776;
constexpr size_t CHUNK_LENGTH_OFFSET = 4;
constexpr size_t CHUNK_HEADER_SIZE = 12;

constexpr int MAX_DELTA_BYTES = 4;
constexpr int LAST_DELTA_BYTE = 0x80;

int next_byte(SongData song, hmi_track& track) {
    if (track.position < song.size())
        return song[track.position++];
    track.ended = true;
    return 0;
}

// Seven bits a byte, the low ones first: the reverse of a standard MIDI file.
int32_t get_dtime(SongData song, hmi_track& track) {
    int32_t delta = 0;
    for (int group = 0; group < MAX_DELTA_BYTES; group++) {
        const int byte = next_byte(song, track);
        delta |= (byte & ~LAST_DELTA_BYTE) << (7 * group);
        if (byte & LAST_DELTA_BYTE)
            break;
    }
    return delta;
}

TrackEvent play_event(SongData song, hmi_track& track, Sequencer& sequencer) {
    const int status = next_byte(song, track);
    // The ended flag must be tested as well, since next_byte returns 0 at the end, which would
    // pass for an invalid status.
    if (track.ended || status >= MIDI_SYSTEM)
        return TrackEvent::TRACK_ENDS;
    if (status < MIDI_NOTE_OFF)
        return TrackEvent::INVALID;

    const int command = status & 0xF0;
    const int channel = status & 0x0F;
    const int first = next_byte(song, track);
    // These two commands have one data byte; reading another would swallow the start of the next
    // delay.
    const int second = command == MIDI_PROGRAM || command == MIDI_CHANNEL_PRESSURE ? 0 : next_byte(song, track);
    if (track.ended)
        return TrackEvent::TRACK_ENDS;

    switch (command) {
    case MIDI_NOTE_OFF:
    case MIDI_NOTE_ON:
        if (command == MIDI_NOTE_ON && second != 0)
            sequencer.start_note(channel, first, second);
        else
            sequencer.stop_note(channel, first, second);
        break;
    case MIDI_KEY_PRESSURE: sequencer.set_key_pressure(channel, first, second); break;
    case MIDI_CONTROLLER: sequencer.set_control(channel, first, second); break;
    case MIDI_PROGRAM: sequencer.set_program(channel, first); break;
    case MIDI_CHANNEL_PRESSURE: sequencer.set_chn_pressure(channel, first); break;
    // Two 7-bit halves, the low one first: 0 and 64 make 8192, the centre.
    case MIDI_PITCH_BEND: sequencer.set_pitchbend(channel, first + 128 * second); break;
    }
    return TrackEvent::PLAYED;
}

} // namespace

bool can_hold_a_song(SongData song) { return song.size() > FIRST_CHUNK_OFFSET + CHUNK_HEADER_SIZE; }

std::vector<hmi_track> start_tracks(SongData song) {
    std::vector<hmi_track> tracks(song[TRACK_COUNT_OFFSET]);
    size_t chunk = FIRST_CHUNK_OFFSET;
    for (hmi_track& track : tracks) {
        track.position = chunk + CHUNK_HEADER_SIZE;
        // The length counts from the chunk's own start, header included. When the header does not
        // fit, chunk stays put, and this track and those after it end at their first read.
        if (track.position <= song.size())
            chunk += song[chunk + CHUNK_LENGTH_OFFSET] | song[chunk + CHUNK_LENGTH_OFFSET + 1] << 8;
        track.time = get_dtime(song, track);
    }
    return tracks;
}

// Track 0 is chosen only when the others have all ended. On equal times the lower number wins; -1
// means that nothing is left.
int next_track(std::span<const hmi_track> tracks) {
    int earliest = -1;
    for (int number = 1; number < std::ssize(tracks); number++)
        if (!tracks[number].ended && (earliest < 0 || tracks[number].time < tracks[earliest].time))
            earliest = number;
    return earliest < 0 && !tracks.empty() && !tracks[0].ended ? 0 : earliest;
}

TrackEvent do_track_event(SongData song, hmi_track& track, Sequencer& sequencer) {
    const TrackEvent event = play_event(song, track, sequencer);
    // Written even if the event was refused, so that the wait and note-offs buffered before it
    // still go out.
    sequencer.seqbuf_dump();
    if (event == TrackEvent::PLAYED)
        track.time += get_dtime(song, track);
    else
        track.ended = true;
    return event;
}
