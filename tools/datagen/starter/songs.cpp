/*
 * Composes the game's songs from short text patterns and adds them to an archive. add_songs walks
 * the table, and arrange expands each entry to sixteen bars, stepping through them a sixteenth at
 * a time. At each step play looks up the bass and the melody, while arrange itself adds the chords
 * and drums. The patterns repeat for as long as the song lasts, and the chord of the current bar
 * shifts their notes.
 */
#include "datagen/format/song.h"
#include "datagen/starter/audio.h"

#include <array>

namespace datagen::starter {

namespace {

constexpr int STEPS_PER_BAR = 16, BARS = 16;
// Semitones above the key note for the seven steps of a natural minor scale.
constexpr int MINOR[] = {0, 2, 3, 5, 7, 8, 10};

enum Channel { BASS, PAD, LEAD };
enum Instrument { VIBRAPHONE = 11, SYNTH_BASS = 38, STRINGS = 50, BRASS = 62, SQUARE_LEAD = 80, SAW_LEAD = 81 };
enum Drum { KICK = 36, SNARE = 38, HI_HAT = 42 };

// A part is a character for each sixteenth: a digit is a step of the scale above the chord's root, "-" holds the
// note and "." rests. Drums are "k" kick, "s" snare and "h" hi-hat.
struct Song {
    const char* file;
    // The key is the pitch of step 0 in octave 0. Fewer ticks for a step make a faster song.
    int key, ticks_per_step;
    std::array<int, 4> chords; // steps of the scale, a bar each
    Instrument instrument;
    std::string_view melody, bass, drums;
};

// In the order of the song list: title, briefing, exit sequence, end of mission, credits, then the levels.
constexpr Song SONGS[] = {
    {"title.hmi",
     45,
     16,
     {0, 5, 3, 4},
     BRASS,
     "0---4---7-----6-4-------2-4-2---",
     "0..0..0.0..0..4.",
     "k.h.s.h.k.k.s.h."},
    {"briefing.hmi", 40, 24, {0, 0, 5, 6}, VIBRAPHONE, "0.4.7.4.2.4.9.4.", "0-------0---4---", "h...h...h...h.h."},
    {"escape.hmi", 43, 10, {0, 2, 5, 6}, SAW_LEAD, "0247024702470479", "0.0.0.0.0.0.0.7.", "khshkhshkhshkkss"},
    {"victory.hmi",
     45,
     18,
     {2, 6, 5, 2},
     BRASS,
     "0-0-4---7-------9---7---4-7-----",
     "0---4---0---4---",
     "k...s...k.k.s..."},
    {"credits.hmi",
     41,
     20,
     {2, 5, 0, 6},
     VIBRAPHONE,
     "4--2--0-2---4---7--4--2-4-------",
     "0-----4-7-----4-",
     "k.h.h.h.s.h.h.h."},
    {"shaft.hmi",
     40,
     14,
     {0, 0, 6, 5},
     SQUARE_LEAD,
     "7..4..2.0---....2..4..5.4---....",
     "0.00.0.00.00.7.6",
     "k.hhs.hkk.hhs.hh"},
    {"deep.hmi",
     38,
     17,
     {0, 3, 0, 4},
     VIBRAPHONE,
     "0...7...6.4.....0...7...8.7.4...",
     "0--0--0-0--0--2-",
     "k..hk.s.h.k.s..h"},
    {"smelter.hmi",
     42,
     12,
     {0, 5, 6, 0},
     SAW_LEAD,
     "4-4-3-2-4---0---2-2-1-0-2---4---",
     "0070007000700760",
     "k.h.s.hkh.k.s.hs"},
    {"frost.hmi", 44, 15, {0, 6, 3, 5}, SQUARE_LEAD, "9.7.4.7.9.7.4.2.", "0---..0-4---..4-", "k.hh.hs.hhk.hhs."},
};

int pitch_of(const Song& song, int octave, int degree) {
    // Steps past the seventh run on into the next octave: with key 45, octave 2 and degree 9 this
    // is 45 + 12 * 3 + 3 = 84. A negative degree would index outside the scale.
    return song.key + 12 * (octave + degree / 7) + MINOR[degree % 7];
}

void play(SongTrack& track, const Song& song, int step, std::string_view part, Channel channel, int octave, int chord) {
    const size_t at = step % part.size();
    if (part[at] < '0' || part[at] > '9')
        return;
    // Counts the digit and the dashes after it, so "4---" is held for 4 steps. A note ends with
    // its part at the latest, because a search that finds nothing is cut to the part's length;
    // dashes at the start of a part hold nothing.
    const auto held = static_cast<int>(std::min(part.find_first_not_of('-', at + 1), part.size()) - at);
    // Ending 2 ticks early leaves a gap, so that a repeated note is struck again. At 16 ticks a
    // step, 4 steps last 62 ticks. A step must therefore be longer than 2 ticks.
    track.note(step * song.ticks_per_step, channel, pitch_of(song, octave, chord + part[at] - '0'), 96,
               held * song.ticks_per_step - 2);
}

Bytes arrange(const Song& song) {
    SongTrack track;
    track.program(0, BASS, SYNTH_BASS).program(0, PAD, STRINGS).program(0, LEAD, song.instrument);
    for (int step = 0; step < BARS * STEPS_PER_BAR; ++step) {
        // The four chords come round every four bars, so a song goes through them four times.
        const int bar = step / STEPS_PER_BAR, tick = step * song.ticks_per_step, chord = song.chords[bar % 4];
        play(track, song, step, song.bass, BASS, 0, chord);
        if (bar >= 4) // the melody comes in late, and ends an octave higher
            play(track, song, step, song.melody, LEAD, bar >= 12 ? 3 : 2, chord);
        // Once a bar, the pad plays the chord as steps 0, 2 and 4 above its root and holds it for
        // the whole bar.
        if (step % STEPS_PER_BAR == 0)
            for (const int degree : {0, 2, 4})
                track.note(tick, PAD, pitch_of(song, 1, chord + degree), 56, STEPS_PER_BAR * song.ticks_per_step - 2);
        // Any character other than ".", "k" and "s" sounds as a hi-hat.
        if (const char drum = song.drums[step % song.drums.size()]; drum != '.')
            track.note(tick, DRUM_CHANNEL,
                       drum == 'k'   ? KICK
                       : drum == 's' ? SNARE
                                     : HI_HAT,
                       drum == 'h' ? 60 : 100, 4);
    }
    // The end is set from the number of steps rather than the last note, so the closing gap or
    // rest is kept and the song lasts whole bars: 256 * 16 = 4096 ticks for the title.
    return song_file({track.end_at(BARS * STEPS_PER_BAR * song.ticks_per_step)});
}

} // namespace

void add_songs(Archive& archive) {
    std::vector<std::string> files;
    for (const Song& song : SONGS) {
        archive.add(song.file, arrange(song));
        // Names are gathered in table order, and the list written after the loop depends on that
        // order.
        files.emplace_back(song.file);
    }
    archive.add("korvane.sng", song_list(files));
}

} // namespace datagen::starter
