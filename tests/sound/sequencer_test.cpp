/*
 * Checks, event by event, what the sequencer writes to a recording device for single notes and
 * whole songs. A test sets the device's synthesizers, calls init(), then drives the sequencer
 * directly or through play(). The sequencer buffers its output, so results are mostly read through
 * written(), which flushes before it takes the record. Taking empties the record, so a comparison
 * covers just what came after the previous one.
 */
#include "sound/sequencer.h"

#include "datagen/format/song.h"
#include "sound/song_tracks.h"
#include "support/process.h"
#include "test_sequencer.h"

#include <gtest/gtest.h>

namespace {

using Events = std::vector<oss::Event>;

class SequencerOutput : public testing::Test {
protected:
    bool init() {
        device.records_note_offs = true;
        SequencerDevice* const devices[] = {&device};
        return sequencer.seq_init(devices);
    }

    Events written() {
        sequencer.seqbuf_dump();
        return device.take_events();
    }

    Events play(SongData song) {
        // Drops what came before the song; the events that init() causes would otherwise head the
        // result.
        written();
        std::vector<hmi_track> tracks = start_tracks(song);
        for (int number; (number = next_track(tracks)) >= 0;)
            do_track_event(song, tracks[number], sequencer);
        return written();
    }

    TestSequencer device;
    Sequencer sequencer;
};

// All events are on channel 2, which tells a channel in the output from voice 0 of a synthesizer
// that hands out voices. The last one is a note-on with velocity 0, expected back as a note-off
// (0x80).
datagen::Bytes one_of_each_event() {
    datagen::SongTrack track;
    track.event(1, {0xC2, 17}).event(2, {0x92, 60, 100}).event(3, {0xA2, 60, 9}).event(4, {0xB2, 7, 50});
    track.event(5, {0xB2, 10, 1}).event(6, {0xD2, 33}).event(7, {0xE2, 1, 64}).event(300, {0x92, 60, 0});
    return datagen::song_file({track});
}

TEST_F(SequencerOutput, PrefersTheSynthesizerThatTakesChannels) {
    device.synths = {{0, 0, 9}, {oss::SAMPLE_SYNTH, 0x10, 14}, {oss::SAMPLE_SYNTH, oss::CHANNEL_MODE_SYNTH, 32}};
    ASSERT_TRUE(init());
    EXPECT_EQ(written(), (Events{{0xFE, 2, 0x8A, 0, 1, 0, 0, 0}, {0xFE, 2, 0x8B, 0, 0, 2, 0, 0}}));
    // Key pressure is expected as a note-on with 128 added to the key: 60 + 128 = 188. The bend
    // bytes 1 and 64 make 64 * 128 + 1 = 0x2001, stored low byte first.
    EXPECT_EQ(play(one_of_each_event()), (Events{{0x92, 2, 0xC0, 2, 17, 0, 0, 0},
                                                 {0x93, 2, 0x90, 2, 60, 100, 0, 0},
                                                 {0x93, 2, 0x90, 2, 188, 9, 0, 0},
                                                 {0x92, 2, 0xB0, 2, 7, 0, 50, 0},
                                                 {0x92, 2, 0xB0, 2, 10, 0, 1, 0},
                                                 {0xFE, 2, 0x8F, 2, 33, 0, 0, 0},
                                                 {0x92, 2, 0xE0, 2, 0, 0, 0x01, 0x20},
                                                 {0x93, 2, 0x80, 2, 60, 0, 0, 0}}));

    sequencer.cut_trough();
    EXPECT_EQ(written().size(), 336u);
    sequencer.stop_all();
    // stop_all() has to flush by itself, as the record is taken without written(). 2048 events are
    // 16 channels of 128 keys; a write of 1024 bytes holds 128 events of 8 bytes.
    EXPECT_EQ(device.take_events().size(), 2048u);
    EXPECT_EQ(device.longest_write, 1024u);
}

TEST_F(SequencerOutput, SharesOutTheVoicesOfAnyOtherSynthesizer) {
    device.synths = {{0, 0, 9}, {oss::SAMPLE_SYNTH, 0x10, 2}};
    ASSERT_TRUE(init());
    // Byte 3 is now the voice, not the channel. Controller 10 leaves no event, so seven come out,
    // not eight.
    EXPECT_EQ(play(one_of_each_event()), (Events{{0x92, 1, 0xC0, 0, 17, 0, 0, 0},
                                                 {0x93, 1, 0x90, 0, 60, 100, 0, 0},
                                                 {0x93, 1, 0xA0, 0, 60, 9, 0, 0},
                                                 {0x92, 1, 0xB0, 0, 7, 0, 0xFF, 0x1F},
                                                 {0x92, 1, 0xD0, 0, 33, 0, 0, 0},
                                                 {0x92, 1, 0xE0, 0, 0, 0, 0x01, 0x20},
                                                 {0x93, 1, 0x80, 0, 60, 0, 0, 0}}));

    sequencer.start_note(0, 50, 1);
    written();
    sequencer.cut_trough();
    EXPECT_EQ(written(), (Events{{0x93, 1, 0x80, 0, 50, 0, 0, 0}, {0x93, 1, 0x80, 1, 255, 0, 0, 0}}));
    sequencer.start_note(9, 36, 1);
    sequencer.start_note(0, 52, 1); // no voice is left for it
    sequencer.stop_note(0, 52, 0);
    // Key 36 on channel 9 first selects program 128 + 36 = 164. The refused key 52 leaves no
    // trace, neither at its start nor at its stop.
    EXPECT_EQ(written(), (Events{{0x92, 1, 0xC0, 1, 164, 0, 0, 0}, {0x93, 1, 0x90, 1, 36, 1, 0, 0}}));

    sequencer.stop_all();
    EXPECT_EQ(device.notes_sounding(), 0);
    sequencer.start_note(0, 52, 1);
    EXPECT_EQ(written().back(), (oss::Event{0x93, 1, 0x90, 0, 52, 1, 0, 0}));
}

TEST_F(SequencerOutput, ReportsAMachineWithoutSynthesizers) {
    device.synths.clear();
    EXPECT_EQ(run_in_child([this] { std::exit(init()); }).output, "No synth or midi device!\n");
}

TEST_F(SequencerOutput, MergesTheTracksButKeepsTheFirstForLast) {
    ASSERT_TRUE(init());
    std::vector<datagen::SongTrack> tracks(3);
    // Programs are numbered in the order in which they should come out. Number 5 has the earliest
    // time but is in the first track, which waits for the others; 99 lies behind the 0xF0 that
    // ends its track.
    tracks[0].program(1, 0, 5);
    tracks[1].program(200, 0, 2).program(20'000, 0, 4);
    tracks[2].program(133, 0, 1).program(200, 0, 3).event(201, {0xF0}).program(202, 0, 99);

    std::vector<int> programs;
    for (const oss::Event& event : play(datagen::song_file(tracks)))
        programs.push_back(event[4]);
    EXPECT_EQ(programs, (std::vector{1, 2, 3, 4, 5}));
}

TEST_F(SequencerOutput, EndsTracksThatRunOutOfTheFile) {
    ASSERT_TRUE(init());
    datagen::Bytes song = one_of_each_event();
    song[48] = 255;
    // The uncut song may give up to eight events. Each round cuts one byte off the end, and a
    // shorter file must not yield more than a longer one, down to none.
    size_t events_before = 8;
    for (; can_hold_a_song(song); song.pop_back()) {
        const size_t events = play(datagen::Bytes(song)).size();
        EXPECT_LE(events, events_before);
        events_before = events;
    }
    EXPECT_EQ(events_before, 0u);
}

} // namespace
