/*
 * Steps through a play list of track numbers and has the drive play one entry at a time. cd_init
 * opens the drive and fills the list, from the disc or the command line. After that, cd_cycle has
 * to be called regularly, since it is what notices that a track has ended and starts the next.
 * Whether the drive was told to play, and whether it was ever used, is remembered here between
 * calls.
 */
#include "sound/cd_audio.h"

#include "core/args.h"
#include "platform/startup.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace {

constexpr int PLAYLIST_SIZE = 20;

SDL_CD* cdrom = nullptr;
bool nocdaudio = false;

std::array<int, PLAYLIST_SIZE> playlist;
int tracks_used = 0;
int cd_currenttrack = 1; // index into the play list
bool cd_playing = false; // the drive was told to play
bool cd_used = false;    // so the play key resumes rather than starts over

// A missing drive reads as CD_ERROR, so callers can test the status before they touch cdrom.
CDstatus drive_status() { return cdrom ? SDL_CDStatus(cdrom) : CD_ERROR; }

// SDL itself must stay up for the exit handlers that follow.
void cd_close() {
    if (cdrom)
        SDL_CDClose(cdrom);
    cdrom = nullptr;
    SDL_QuitSubSystem(SDL_INIT_CDROM);
}

} // namespace

void cd_init() {
    nocdaudio = FindArg("-nocdaudio") != 0;
    if (nocdaudio) {
        if (Kaldero_verbose)
            std::puts("cd audio disabled.");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_CDROM) == 0) {
        std::atexit(cd_close);
        cdrom = SDL_CDOpen(0);
    }
    cd_playlist_reset();
    if (const char* numbers = arg_value("-cdplaylist"))
        cd_playlist_set(numbers);
}

void cd_playlist_reset() {
    if (nocdaudio)
        return;
    // SDL_CDStatus also refreshes the track count of a disc that is present, so the status has to
    // be read before numtracks. A disc of 25 tracks is cut to the 20 that the list holds.
    tracks_used = drive_status() != CD_ERROR ? std::clamp(cdrom->numtracks, 0, PLAYLIST_SIZE) : 0;
    playlist.fill(1);
    std::iota(playlist.begin(), playlist.begin() + tracks_used, 1);
}

void cd_playlist_set(std::string_view numbers) {
    if (nocdaudio)
        return;
    tracks_used = 0;
    while (tracks_used < PLAYLIST_SIZE) {
        // from_chars skips no blanks, so "3 1  7" yields 3 and 1 and ends at the second space. A
        // number that fails to parse is not counted.
        const auto [end, error] =
            std::from_chars(numbers.data(), numbers.data() + numbers.size(), playlist[tracks_used]);
        if (error != std::errc{})
            break;
        tracks_used++;
        numbers.remove_prefix(end - numbers.data());
        if (!numbers.starts_with(' '))
            break;
        numbers.remove_prefix(1);
    }
}

bool cd_playtrack(int playlist_index) {
    if (nocdaudio || playlist_index < 0 || playlist_index >= PLAYLIST_SIZE)
        return false;
    // The status test comes first and fails for a null cdrom, which therefore never reaches SDL. A
    // refusal leaves cd_playing false, so cd_cycle does not try again.
    cd_playing = CD_INDRIVE(drive_status()) && SDL_CDPlayTracks(cdrom, playlist[playlist_index], 0, 1, 0) == 0;
    cd_used = true;
    return cd_playing;
}

void cd_stop() {
    if (cdrom)
        SDL_CDStop(cdrom);
    cd_playing = false;
}

bool cd_resume() {
    if (nocdaudio)
        return false;
    cd_playing = CD_INDRIVE(drive_status()) && SDL_CDResume(cdrom) == 0;
    cd_used = true;
    return cd_playing;
}

void cd_playprev() {
    if (nocdaudio)
        return;
    if (--cd_currenttrack < 0)
        cd_currenttrack = tracks_used - 1;
    cd_playtrack(cd_currenttrack);
    cd_used = true;
}

void cd_playnext() {
    if (nocdaudio)
        return;
    // Wraps to the first entry, so a list of one track repeats it.
    if (++cd_currenttrack >= tracks_used)
        cd_currenttrack = 0;
    cd_playtrack(cd_currenttrack);
    cd_used = true;
}

void cd_playtoggle() {
    if (nocdaudio)
        return;
    if (drive_status() == CD_PLAYING) {
        cd_stop();
    } else if (cd_used) {
        cd_resume();
    } else {
        cd_currenttrack = 0;
        cd_playtrack(cd_currenttrack);
    }
    cd_used = true;
}

void cd_cycle() {
    // After cd_stop the flag is false, which keeps a deliberate stop from being taken for the end
    // of a track.
    if (cd_playing && drive_status() != CD_PLAYING)
        cd_playnext();
}
