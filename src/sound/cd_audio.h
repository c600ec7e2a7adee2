// Audio CDs, played from a list of track numbers. Without a drive or a disc, or with "-nocdaudio", every call
// returns silently.
#pragma once

#include <string_view>

void cd_init();

bool cd_playtrack(int playlist_index); // whether the drive now plays
void cd_stop();
bool cd_resume();
void cd_playprev();
void cd_playnext();
void cd_playtoggle();
void cd_cycle(); // moves on to the next entry when the track has finished

void cd_playlist_reset();                       // every track of the disc, in order
void cd_playlist_set(std::string_view numbers); // up to 20 track numbers, separated by single spaces
