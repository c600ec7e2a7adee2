// The music thread: it takes commands from a message queue, loads songs and plays them on a sequencer device. It
// never sleeps by itself; the device holds it back.
#pragma once

#include "sound/music.h"
#include "sound/sequencer.h"

#include <atomic>
#include <string>
#include <vector>

constexpr size_t MUSIC_COMMAND_SIZE = 16; // with the terminator

// What travels through the queue.
struct MusicMessage {
    long type = 1;
    struct Body {
        char text[MUSIC_COMMAND_SIZE];
        bool repeat; // of a play command. It rides along so that it cannot be applied to the song before.
    } body{};
};

class MusicPlayer {
public:
    // The first of the devices that opens is played on.
    MusicPlayer(int queue, std::vector<SequencerDevice*> devices) : queue_(queue), devices_(std::move(devices)) {}

    // The thread's body. It returns when the queue is removed or the device cannot be written to.
    void play_hmi();

    // From another thread, before removing the queue: makes play_hmi return without delay or complaint.
    void interrupt();

private:
    enum class Order { CARRY_ON, PLAY, STOP, QUIT };

    Order do_ipc(int receive_flags);
    Order change_volume(int new_volume);
    Order load_song();
    Order wait_for_song();
    Order play_once();

    const int queue_;
    const std::vector<SequencerDevice*> devices_;
    std::atomic<bool> interrupted_ = false;

    Sequencer sequencer_;
    std::vector<uint8_t> song_;
    std::string digi_last_midi_song;
    bool rephmi = true;
    int volume_ = FULL_MUSIC_VOLUME;
    int events_since_sync_ = 0;
};
