// The song list, korvane.sng: five fixed songs, then the level songs, which are played in rotation.
#pragma once

#include <array>

enum SongNumber { SONG_TITLE, SONG_BRIEFING, SONG_EXIT_SEQUENCE, SONG_END_OF_MISSION, SONG_CREDITS, SONG_FIRST_LEVEL };

constexpr int MAX_SONGS = 27;

struct song_entry {
    char file[16];
    char melodic_bank[16];
    char drum_bank[16];
};

extern std::array<song_entry, MAX_SONGS> Songs;
extern bool Songs_initialized;
extern int cGameSongsAvailable; // the number of level songs

void songs_init(); // reads the list, once; a missing list is fatal

// A song that the list does not have stops the music.
void songs_play_song(int song, bool repeat);
void songs_play_level_song(int level); // negative for a secret level
