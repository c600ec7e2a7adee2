/*
 * Fills the song table on first use and turns a song number or a level number into a request to
 * the music player. Both ways of playing a song load the list first, so neither needs songs_init
 * called beforehand.
 */
#include "sound/songs.h"

#include "core/cfile.h"
#include "core/error.h"
#include "sound/music.h"

#include <cstdio>

std::array<song_entry, MAX_SONGS> Songs;
bool Songs_initialized = false;
int cGameSongsAvailable = 0;

namespace {

constexpr int LONGEST_LINE = 80;
constexpr int NO_SONG = -1;

} // namespace

void songs_init() {
    if (Songs_initialized)
        return;
    const CFileHandle file = cfopen("korvane.sng");
    if (!file)
        Error("Couldn't open korvane.sng");

    int count = 0;
    char line[LONGEST_LINE + 1];
    while (count < MAX_SONGS && cfgets(line, sizeof line, *file)) {
        song_entry& song = Songs[count];
        if (std::sscanf(line, "%15s %15s %15s", song.file, song.melodic_bank, song.drum_bank) > 0)
            count++;
    }
    // Negative for a list shorter than the fixed songs, which keeps the bound in songs_play_song
    // at the entries read.
    cGameSongsAvailable = count - SONG_FIRST_LEVEL;
    Songs_initialized = true;
}

void songs_play_song(int song, bool repeat) {
    songs_init();
    if (song >= 0 && song < SONG_FIRST_LEVEL + cGameSongsAvailable)
        digi_play_midi_song(Songs[song].file, Songs[song].melodic_bank, Songs[song].drum_bank, repeat);
    else
        digi_play_midi_song(nullptr, nullptr, nullptr, repeat);
}

void songs_play_level_song(int level) {
    songs_init();
    // With 3 level songs, level 5 has turn 4 and plays level song 1, counted from 0; secret level
    // -1 has turn 1.
    const int turn = level > 0 ? level - 1 : -level;
    songs_play_song(cGameSongsAvailable > 0 ? SONG_FIRST_LEVEL + turn % cGameSongsAvailable : NO_SONG, true);
}
