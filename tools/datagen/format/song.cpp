/*
 * Collects the events of a song's tracks and writes them as a song file, along with the text list
 * that names the songs. note(), program() and controller() all go through event(), which stores
 * the bytes with an absolute tick. chunk() later sorts them and turns the ticks into distances, so
 * events may be added in any order.
 */
#include "datagen/format/song.h"

#include <algorithm>
#include <utility>

namespace datagen {
namespace {

constexpr size_t TRACK_COUNT_OFFSET = 48;
constexpr size_t FILE_HEADER_SIZE = 776;
constexpr size_t CHUNK_LENGTH_OFFSET = 4;
constexpr size_t MAX_CHUNK_SIZE = 0xFFFF;

constexpr int NOTE_OFF = 0x80;
constexpr int NOTE_ON = 0x90;
constexpr int CONTROLLER = 0xB0;
constexpr int PROGRAM = 0xC0;
constexpr int END_OF_TRACK = 0xFF;

// Seven bits a byte, the low ones first; the top bit marks the last byte.
void append_delta(Bytes& out, int ticks) {
    // 200 becomes 0x48 0x81: the low seven bits are 72, and the remaining 1 carries the end mark.
    for (; ticks > 0x7F; ticks >>= 7)
        out.u8(ticks & 0x7F);
    out.u8(ticks | 0x80);
}

} // namespace

SongTrack& SongTrack::note(int tick, int channel, int pitch, int velocity, int length) {
    event(tick, {NOTE_ON | channel, pitch, velocity});
    // At least one tick lies between the two events. With none, chunk() would sort the end before
    // the start and the note would go on sounding.
    return event(tick + std::max(length, 1), {NOTE_OFF | channel, pitch, 0});
}

SongTrack& SongTrack::program(int tick, int channel, int instrument) {
    return event(tick, {PROGRAM | channel, instrument});
}

SongTrack& SongTrack::controller(int tick, int channel, int number, int value) {
    return event(tick, {CONTROLLER | channel, number, value});
}

SongTrack& SongTrack::event(int tick, std::initializer_list<int> status_and_data) {
    events_.push_back({tick, {}});
    for (const int byte : status_and_data)
        events_.back().bytes.u8(byte);
    return end_at(tick);
}

SongTrack& SongTrack::end_at(int tick) {
    // The end can only move later. It is thus never before the last event, which keeps the final
    // distance in chunk() from being negative.
    end_ = std::max(end_, tick);
    return *this;
}

Bytes SongTrack::chunk(int track_number) const {
    std::vector<Event> in_order = events_;
    std::ranges::stable_sort(in_order, {}, [](const Event& event) {
        // At the same tick, note ends come first, so a pitch that is struck again right away isn't
        // cut off by the end of the note before it. The sort is stable, so other events at one
        // tick keep the order in which they were added.
        return std::pair(event.tick, (event.bytes.front() & 0xF0) != NOTE_OFF);
    });

    Bytes out;
    out.u32(track_number).u32(0).u32(0);
    int now = 0;
    for (const Event& event : in_order) {
        append_delta(out, event.tick - now);
        now = event.tick;
        out.append(event.bytes);
    }
    append_delta(out, end_ - now);
    out.u8(END_OF_TRACK);

    // The length includes the 12 bytes of the chunk's header. Just the low half of its 32-bit
    // field is patched, hence the limit.
    if (out.size() > MAX_CHUNK_SIZE)
        fail("a song's track is too long for its chunk");
    out.patch_u16(CHUNK_LENGTH_OFFSET, out.size());
    return out;
}

Bytes song_file(const std::vector<SongTrack>& tracks) {
    Bytes out;
    out.zeros(TRACK_COUNT_OFFSET).u8(tracks.size());
    out.zeros(FILE_HEADER_SIZE - out.size());
    for (int number = 0; const SongTrack& track : tracks)
        out.append(track.chunk(number++));
    return out;
}

std::string song_list(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files)
        text += file + " melodic.bnk drums.bnk\n"; // the banks are named, but never opened
    return text;
}

} // namespace datagen
