/*
 * Drives the CD player code against a fake drive by defining the SDL CD functions here. The fakes
 * and the tests share the global drive: a test sets its status, and each track start is logged in
 * it. Options are read by cd_init, so set_arguments comes first.
 */
#include "sound/cd_audio.h"

#include "support/input.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <utility>

namespace {

using Tracks = std::vector<int>;

struct FakeDrive {
    bool present = true;
    SDL_CD disc{};
    CDstatus status = CD_STOPPED;
    Tracks started;
    int calls = 0;
} drive;

// Marks the drive as stopped before each call, as if the track had just ended, and empties the log
// for the next check.
Tracks started_by(void (*operation)(), int times = 1) {
    while (times-- > 0) {
        drive.status = CD_STOPPED;
        operation();
    }
    return std::exchange(drive.started, {});
}

} // namespace

// These take the place of the library's own.
SDL_CD* SDL_CDOpen(int) { return drive.disc.numtracks = 3, drive.present ? &drive.disc : nullptr; }
void SDL_CDClose(SDL_CD*) {}
CDstatus SDL_CDStatus(SDL_CD*) { return drive.calls++, drive.status; }
int SDL_CDStop(SDL_CD*) { return drive.calls++, drive.status = CD_STOPPED, 0; }
// Not logged as a start, so a resume shows as an empty list with the drive playing.
int SDL_CDResume(SDL_CD*) { return drive.calls++, drive.status = CD_PLAYING, 0; }
int SDL_CDPlayTracks(SDL_CD*, int track, int, int, int) {
    drive.started.push_back(track);
    drive.status = CD_PLAYING;
    return 0;
}

TEST(CdAudio, PlaysTheDiscRoundAndRound) {
    cd_init();
    EXPECT_EQ(started_by(cd_cycle), Tracks{});
    EXPECT_EQ(started_by(cd_playtoggle), Tracks{1});
    // Called directly because started_by would stop the drive. A track started here would show up
    // in the next list.
    cd_cycle(); // while the track plays
    EXPECT_EQ(started_by(cd_cycle, 3), (Tracks{2, 3, 1}));
    EXPECT_EQ(started_by(cd_playprev), Tracks{3});

    // Pauses the playing track. cd_cycle must then start nothing, although the drive reads as
    // stopped.
    cd_playtoggle();
    EXPECT_EQ(started_by(cd_cycle), Tracks{});
    EXPECT_EQ(started_by(cd_playtoggle), Tracks{}); // resumes
    EXPECT_EQ(drive.status, CD_PLAYING);
}

TEST(CdAudio, FollowsThePlayListOption) {
    // The 9 after the comma is not played: the steps go round 3, 5 and 7.
    set_arguments({"-cdplaylist", "3 5 7,9"});
    cd_init();
    EXPECT_EQ(started_by(cd_playnext, 4), (Tracks{7, 3, 5, 7}));
}

TEST(CdAudio, DoesNothingWithoutADriveOrWhenSwitchedOff) {
    for (const bool switched_off : {false, true}) {
        // The first round has no drive; the second has one but passes -nocdaudio.
        drive.present = switched_off;
        set_arguments({switched_off ? "-nocdaudio" : ""});
        cd_init();
        for (const auto operation : {cd_playtoggle, cd_playnext, cd_playprev, cd_cycle, cd_stop, cd_playtoggle})
            operation();
        EXPECT_EQ(drive.calls, 0);
    }
}
