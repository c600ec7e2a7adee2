/*
 * Waits for a play command, then sends the song's events to the sequencer in time order and looks
 * into the message queue after each one. do_ipc turns a message into an Order; play_once hands
 * whatever is not CARRY_ON up to play_hmi, which silences the device and decides what comes next.
 * The song data, the volume and the last file name belong to the music thread; other threads reach
 * it through the queue and interrupt().
 */
#include "sound/music_player.h"

#include "core/cfile.h"
#include "sound/song_tracks.h"

#include <sys/msg.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int EVENTS_PER_SYNC = 20;       // keeps the device's queue short, so that commands take effect soon
constexpr int32_t NO_REPEAT_LIMIT = 1950; // timer ticks

// The product needs 64 bits: a time above 24,970,740 would overflow 32. The result is rounded
// down, so 1 becomes 0 and 120 becomes 103.
int32_t timer_ticks(int32_t song_ticks) { return static_cast<int32_t>(int64_t{song_ticks} * 86 / 100); }

double as_fraction(int volume) { return static_cast<double>(volume) / FULL_MUSIC_VOLUME; }

} // namespace

void MusicPlayer::play_hmi() {
    std::puts("play_hmi");
    Order order = wait_for_song();
    if (order == Order::PLAY)
        sequencer_.seq_init(devices_); // a failure shows again at the first write, which ends the thread

    while (order != Order::QUIT) {
        order = play_once();
        if (order == Order::PLAY)
            sequencer_.stop_all();
        sequencer_.stop_timer();
        if (order == Order::STOP || order == Order::QUIT)
            sequencer_.stop_all();
        // Checked before waiting again, as stop_all writes too and may be what failed.
        if (sequencer_.failed())
            break;
        if (order == Order::STOP)
            order = wait_for_song();
    }
}

void MusicPlayer::interrupt() {
    // The flag goes first, so that a thread released from the device finds it set at its next
    // do_ipc.
    interrupted_ = true;
    for (SequencerDevice* device : devices_)
        device->interrupt();
}

MusicPlayer::Order MusicPlayer::wait_for_song() {
    Order order = Order::STOP;
    while (order != Order::PLAY && order != Order::QUIT)
        order = do_ipc(0);
    return order;
}

// Plays the song from the top until it ends or an order comes. CARRY_ON asks for it to be played again.
MusicPlayer::Order MusicPlayer::play_once() {
    std::vector<hmi_track> tracks = start_tracks(song_);
    sequencer_.start_timer();
    int32_t previous_tick = 0;
    bool took_time = false;

    for (int number; (number = next_track(tracks)) >= 0;) {
        if (++events_since_sync_ == EVENTS_PER_SYNC) {
            events_since_sync_ = 0;
            sequencer_.sync();
        }

        hmi_track& track = tracks[number];
        if (track.time < 0)
            std::printf("Track %d has run past the end of time\n", number);
        const int32_t tick = timer_ticks(track.time);
        took_time |= tick > 0;

        sequencer_.cut_trough();
        if (tick != previous_tick)
            sequencer_.wait_until(tick);
        previous_tick = tick;
        if (do_track_event(song_, track, sequencer_) == TrackEvent::INVALID)
            std::printf("Error playing data in chunk %d\n", number);
        if (sequencer_.failed())
            return Order::QUIT;

        // 1950 ticks are 19.5 seconds. Song time 2268 still gives 1950; 2269 gives 1951 and stops
        // the song, once that event has been written.
        const bool time_is_up = !rephmi && tick > NO_REPEAT_LIMIT;
        // Anything but CARRY_ON must leave at once: load_song may have overwritten song_, and the
        // tracks hold positions in the old one.
        if (const Order order = do_ipc(IPC_NOWAIT); order != Order::CARRY_ON)
            return order;
        if (time_is_up)
            return Order::STOP;
    }
    return took_time ? Order::CARRY_ON : Order::STOP; // repeating a song of no length would spin
}

MusicPlayer::Order MusicPlayer::do_ipc(int receive_flags) {
    MusicMessage message;
    const bool received = msgrcv(queue_, &message, sizeof message.body, 0, MSG_NOERROR | receive_flags) >= 0;
    // Looked at before errno, since removing the queue fails the receive with EIDRM, which would
    // be reported as trouble.
    if (interrupted_)
        return Order::QUIT;
    if (!received) {
        if (errno == ENOMSG || errno == EINTR)
            return Order::CARRY_ON;
        std::perror("IPC trouble");
        return Order::QUIT;
    }

    char* const text = message.body.text;
    text[MUSIC_COMMAND_SIZE - 1] = '\0';
    std::printf("do_ipc %s\n", text);

    switch (text[0]) {
    case 's': return Order::STOP;
    case 'v': return change_volume(std::atoi(text + 1));
    case 'p':
        if (text[1] == '\0')
            return Order::STOP;
        // Kept even when load_song refuses it: a song asked for during silence starts when the
        // volume comes back.
        digi_last_midi_song = text + 1;
        rephmi = message.body.repeat;
        return load_song();
    default: return Order::CARRY_ON;
    }
}

// Only crossing zero matters: 128 to 64 carries on, 64 to 0 stops, and 0 to 64 loads the last song
// from the top.
MusicPlayer::Order MusicPlayer::change_volume(int new_volume) {
    std::printf("vol %f->%f\n", as_fraction(volume_), as_fraction(new_volume));
    const bool was_audible = volume_ > 0;
    volume_ = new_volume;
    if (was_audible == (volume_ > 0))
        return Order::CARRY_ON;
    return was_audible ? Order::STOP : load_song();
}

MusicPlayer::Order MusicPlayer::load_song() {
    if (volume_ <= 0 || digi_last_midi_song.empty())
        return Order::STOP;
    const CFileHandle file = cfopen(digi_last_midi_song);
    if (!file)
        return Order::STOP;

    const int length = cfilelength(*file);
    song_.resize(length);
    if (cfread(song_.data(), 1, length, *file) != length || !can_hold_a_song(song_))
        return Order::STOP;
    std::printf("good. fpr=%p l=%i data=%p\n", static_cast<void*>(file.get()), length,
                static_cast<void*>(song_.data()));
    return Order::PLAY;
}
