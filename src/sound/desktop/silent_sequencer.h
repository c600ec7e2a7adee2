// The stand-in for machines that have no sequencer. It poses as one channel-mode synthesizer and keeps time, which
// the music thread relies on for its pace, but it makes no sound.
#pragma once

#include "sound/sequencer_device.h"

#include <bitset>
#include <chrono>
#include <condition_variable>
#include <mutex>

class SilentSequencer : public SequencerDevice {
public:
    bool open() override { return true; }
    bool request(oss::Request request, void* argument) override;
    bool write(std::span<const uint8_t> events) override;
    void close() override {}
    void interrupt() override;

    int notes_sounding() const;

protected:
    // Sees every event, in order. An override can record the stream.
    virtual void play(const oss::Event& event);

    // The clock: holds until so many ticks after the timer was started.
    virtual void wait_until(int32_t tick);

private:
    using Clock = std::chrono::steady_clock;

    mutable std::mutex mutex_; // guards the two members that other threads see
    std::bitset<MIDI_CHANNELS * MIDI_NOTES> sounding_;
    bool interrupted_ = false;

    std::condition_variable wake_;
    Clock::time_point timer_started_ = Clock::now();
};
