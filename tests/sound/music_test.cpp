/*
 * Checks the music player by the events it writes to a sequencer device. The songs_ calls and the
 * volume send commands to a player running in its own thread, which reads songs from the archive
 * written by the fixture. TestSequencer stands in for the device and holds the player at a wait
 * until the test allows it to pass, so the order of events is exact. describe turns those events
 * into words to compare, and tests that need captured output or separate state run in a child
 * process.
 */
#include "sound/music.h"

#include "core/safe_file.h"
#include "datagen/format/archive.h"
#include "datagen/format/song.h"
#include "sound/songs.h"
#include "support/input.h"
#include "support/process.h"
#include "test_sequencer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using datagen::SongTrack;

// The events in words: "start", "@86" (a wait), "n60" (a note), "stop".
std::string describe(const std::vector<oss::Event>& events) {
    // The time of a wait is stored low byte first: 0x14 and 0x0A give 20 + 10 * 256 = 2580.
    std::string words;
    for (const oss::Event& event : events) {
        if (event[0] == oss::EVENT_PRIVATE)
            words += "setup ";
        else if (event[0] == oss::EVENT_VOICE)
            words += "n" + std::to_string(event[4]) + ' ';
        else if (event[1] == oss::TIMER_WAIT_UNTIL)
            words += "@" + std::to_string(event[4] | event[5] << 8) + ' ';
        else
            words += event[1] == oss::TIMER_START ? "start " : "stop ";
    }
    return words;
}

int occurrences(std::string_view text, std::string_view part) {
    int count = 0;
    // Moves on by one character after a match, so overlapping matches are counted too.
    for (size_t at = 0; (at = text.find(part, at)) != text.npos; at++)
        count++;
    return count;
}

// Whether a queue is left whose last message came from that process.
bool has_message_queue(int sender) {
    std::ifstream table("/proc/sysvipc/msg");
    for (std::string line; std::getline(table, line);) {
        std::string skipped;
        int last_sender = 0;
        // The sixth column holds the process that sent last. The heading line does not parse as a
        // number and leaves 0, which matches no sender.
        std::istringstream(line) >> skipped >> skipped >> skipped >> skipped >> skipped >> last_sender;
        if (last_sender == sender)
            return true;
    }
    return false;
}

// Linux lists one entry here for each thread of the process.
size_t thread_count() { return find_files("/proc/self/task/*").size(); }

class Music : public testing::Test {
protected:
    void SetUp() override {
        Music_device = &device;
        write_songs({"title.hmi", "empty.hmi", "exit.hmi", "instant.hmi", "stub.hmi", "level.hmi", "b.hmi", "c.hmi"});
    }
    // Runs before the fixture is destroyed, so that the player is told to end while the device it
    // writes to still exists.
    void TearDown() override { kill_ipc(); }

    // A song's number is its place in the list, counted from 0 without the blank line in front.
    // b.hmi and c.hmi are listed but get no data, so they serve as missing songs.
    static void write_songs(const std::vector<std::string>& list) {
        datagen::Archive archive;
        archive.add("korvane.sng", "\n" + datagen::song_list(list));
        archive.add("title.hmi", datagen::song_file({SongTrack().note(0, 0, 60, 99, 100).note(200, 0, 62, 99, 100)}));
        archive.add("exit.hmi", datagen::song_file({SongTrack().note(100, 0, 70, 99, 9000).note(2400, 0, 71, 99, 50)}));
        archive.add("level.hmi", datagen::song_file({SongTrack().note(3000, 0, 80, 99, 1000).end_at(5000)}));
        archive.add("empty.hmi", datagen::song_file({}).zeros(100));
        archive.add("instant.hmi", datagen::song_file({SongTrack().event(0, {0x90, 90, 99})}));
        archive.add("stub.hmi", "too short");
        datagen::write_file("korvane.hog", archive.bytes());
    }

    // What the device gets until the player is held by the wait after the allowed ones.
    std::string played_through(int waits) {
        device.allow_waits(waits);
        // Events are taken only once the player is held, as an earlier look could find the list
        // half written.
        EXPECT_TRUE(eventually([this] { return device.is_held(); }));
        return describe(device.take_events());
    }

    // For songs that end: gathers events over several looks until the last one is a stop and no
    // note sounds any more.
    std::string played_until_stopped(int waits) {
        device.allow_waits(waits);
        std::string words;
        EXPECT_TRUE(eventually([&] {
            words += describe(device.take_events());
            return words.ends_with("stop ") && device.notes_sounding() == 0;
        }));
        return words;
    }

    // Used by the player's thread as well as the test, through Music_device.
    TestSequencer device;
};

TEST_F(Music, RepeatsASongAndFollowsTheVolume) {
    songs_play_song(SONG_TITLE, true);
    // Times are song ticks times 0.86, so ticks 100, 200 and 300 become 86, 172 and 258. Three
    // allowed waits carry the player through the song, and it is held at the first wait of the
    // repeat.
    EXPECT_EQ(played_through(3), "setup setup start n60 @86 @172 n62 @258 stop start n60 @86 ");
    EXPECT_EQ(played_through(1), "@172 ");

    // Volume 0 stops the song, and raising it starts the song again from the beginning, not from
    // where it stopped.
    digi_set_midi_volume(0);
    EXPECT_EQ(played_until_stopped(1), "n62 stop ");
    digi_set_midi_volume(128);
    EXPECT_EQ(played_through(0), "start n60 @86 ");

    digi_set_midi_volume(16); // only silence is told from sound
    EXPECT_EQ(played_through(2), "@172 n62 @258 ");
}

TEST_F(Music, RemembersASongAskedForInSilence) {
    digi_set_midi_volume(0);
    songs_play_song(SONG_EXIT_SEQUENCE, false);
    // A play command with an overlong name must not displace the song remembered from the line
    // before.
    send_ipc("pa-name-too-long");
    digi_set_midi_volume(64);
    EXPECT_EQ(played_through(0), "setup setup start @86 ");
}

TEST_F(Music, AppliesNoRepeatToTheNewSongOnly) {
    songs_play_level_song(1);
    EXPECT_EQ(played_through(1), "setup setup start @2580 n80 @3440 ");
    songs_play_song(SONG_EXIT_SEQUENCE, false);
    // The level song is cut off at its wait and the new one starts from time zero.
    EXPECT_EQ(played_through(1), "stop start @86 ");
    // Note 70 is long enough to outlast note 71, so the stop has to silence it. No second start
    // follows, as this song was asked for without repeat.
    EXPECT_EQ(played_until_stopped(2), "n70 @2064 n71 stop ");
}

TEST_F(Music, TakesWhatCannotBePlayedAsAStop) {
    songs_play_song(SONG_BRIEFING, true); // no tracks
    songs_play_song(SONG_END_OF_MISSION, true);
    std::string words;
    // The second song takes no time at all, so repeating it would never reach a wait. It must play
    // once, even though a repeat was asked for.
    EXPECT_TRUE(eventually([&] { return (words += describe(device.take_events())).ends_with("n90 stop "); }));
    EXPECT_EQ(words, "setup setup start stop start n90 stop ");

    for (const int song : {+SONG_CREDITS, 6, 8, -1}) { // cut short, missing, and not in the list
        // A playing title song makes the stop visible and shows that the player still works after
        // the song before.
        songs_play_song(SONG_TITLE, true);
        EXPECT_EQ(played_through(0), "start n60 @86 ");
        songs_play_song(song, true);
        EXPECT_EQ(played_until_stopped(1), "stop ") << song;
    }
}

TEST_F(Music, GivesUpOnceWithoutADevice) {
    for (const bool opens : {false, true}) {
        device.refuses_to_open = !opens;
        device.fails_to_write = true;
        const ProcessResult result = run_in_child([] {
            // Printed first so that std::stoi can read the process number from the start of the
            // output.
            std::fprintf(stderr, "%d\n", getpid());
            const auto threads_before = thread_count();
            songs_play_song(SONG_TITLE, true);
            eventually([=] { return thread_count() == threads_before; });
            // With the player gone nobody reads commands, so this many must neither block on a
            // full queue nor leave the queue behind.
            for (int command = 0; command < 5000; command++)
                digi_set_midi_volume(64);
        });
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(occurrences(result.output, "Error opening sequencer device: No such file"), opens ? 0 : 1);
        EXPECT_EQ(occurrences(result.output, "Error writing sequencer device"), 1);
        EXPECT_FALSE(has_message_queue(std::stoi(result.output)));
    }
}

TEST_F(Music, OfTwoProcessesStaysApart) {
    const auto play = [this](int song, const char* expected) {
        for (int round = 0; round < 5; round++) {
            songs_play_song(song, true);
            // The first round finds no player at a wait. Later ones must let it pass one before it
            // sees the new command.
            if (!played_through(round > 0).ends_with(expected))
                return false;
        }
        return true;
    };
    // Forked before either process has a player, since a fork copies only the calling thread. Each
    // process then has its own device and must see only its own song.
    const pid_t other = fork();
    if (other == 0)
        std::exit(play(SONG_FIRST_LEVEL, "start @2580 ") ? 0 : 1);
    EXPECT_TRUE(play(SONG_TITLE, "start n60 @86 "));
    int status = -1;
    waitpid(other, &status, 0);
    EXPECT_EQ(status, 0);
}

TEST(SilentSequencer, KeepsTimeUntilItIsInterrupted) {
    SilentSequencer device;
    const auto began = std::chrono::steady_clock::now();
    device.write(std::array<uint8_t, 16>{0x81, 4, 0, 0, 0, 0, 0, 0, 0x81, 2, 0, 0, 5, 0, 0, 0});
    // write itself must hold the caller back, as a real device would.
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(50));

    std::thread player([&] { device.write(oss::Event{0x81, 2, 0, 0, 0, 0, 0, 0x7F}); });
    // This may run before the thread has entered write, so an interrupt must also end a wait that
    // begins after it. The test passes if join returns.
    device.interrupt();
    player.join();
}

TEST_F(Music, LevelsTakeTheirSongsInTurn) {
    const auto commands = [](std::initializer_list<int> levels) {
        std::istringstream output(run_in_child([&] {
                                      // Silence keeps songs from playing, but the commands are
                                      // still sent and printed, and only their names are
                                      // collected.
                                      digi_set_midi_volume(0);
                                      for (const int level : levels)
                                          songs_play_level_song(level);
                                  }).output);
        std::string sent;
        for (std::string line; std::getline(output, line);)
            if (line.starts_with("sendipc p"))
                sent += line.substr(9) + ';';
        return sent;
    };
    // Three songs follow the first five, so level 4 comes back to the first of them.
    EXPECT_EQ(commands({1, 2, 4, -2}), "level.hmi;b.hmi;level.hmi;c.hmi;");

    std::vector<std::string> list(40, "x.hmi");
    list[5] = "first.hmi";
    write_songs(list);
    // Of the 35 level songs only 22 are used: level 22 still gets its own, and level 23 starts
    // over with first.hmi.
    EXPECT_EQ(commands({22, 23}), "x.hmi;first.hmi;");
    write_songs({"title.hmi"});
    // Without level songs a play command still goes out, with an empty name.
    EXPECT_EQ(commands({1}), ";");

    set_arguments({"-nomusic"});
    EXPECT_EQ(run_in_child([] { songs_play_song(SONG_TITLE, true), digi_set_midi_volume(64); }).output, "");
    std::remove("korvane.hog");
    // A missing archive is fatal when the songs are loaded, unlike a single missing song, which
    // only stops the music.
    EXPECT_EQ(fatal_error_of(songs_init), "Couldn't open korvane.sng");
}

} // namespace
