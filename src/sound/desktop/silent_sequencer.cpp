/*
 * Answers sequencer requests and consumes the event stream in real time, without producing sound.
 * write() cuts the stream into events and hands them to play(), which starts the clock, waits on
 * it or notes which keys are down. A wait blocks the thread that writes, until the tick is due or
 * another thread calls interrupt().
 */
#include "sound/desktop/silent_sequencer.h"

#include "core/byte_stream.h"

#include <algorithm>
#include <cerrno>

namespace {

constexpr int32_t VOICES = 32;

// Reports failure as a system call would: the reason in errno, and false as the result.
bool fail(int error) {
    errno = error;
    return false;
}

bool describe_synthesizer(oss::SynthInfo& info) {
    if (info.device != 0)
        return fail(ENXIO);
    info = {};
    info.type = oss::SAMPLE_SYNTH;
    info.subtype = oss::CHANNEL_MODE_SYNTH;
    info.voices = VOICES;
    return true;
}

int32_t time_of(const oss::Event& event) { return ByteReader(std::span(event).last<4>()).read<int32_t>(); }

} // namespace

std::unique_ptr<SequencerDevice> make_fallback_sequencer() { return std::make_unique<SilentSequencer>(); }

bool SilentSequencer::request(oss::Request request, void* argument) {
    switch (request) {
    case oss::REQUEST_SYNTH_COUNT: *static_cast<int32_t*>(argument) = 1; return true;
    case oss::REQUEST_MIDI_PORT_COUNT: *static_cast<int32_t*>(argument) = 0; return true;
    case oss::REQUEST_SYNTH_INFO: return describe_synthesizer(*static_cast<oss::SynthInfo*>(argument));
    case oss::REQUEST_SYNC: return true; // write() has done the waiting
    default: return fail(EINVAL);
    }
}

bool SilentSequencer::write(std::span<const uint8_t> events) {
    // Bytes at the end that do not fill a whole event are dropped, not kept for the next write.
    for (oss::Event event; events.size() >= event.size(); events = events.subspan(event.size())) {
        std::copy_n(events.begin(), event.size(), event.begin());
        play(event);
    }
    return true;
}

void SilentSequencer::play(const oss::Event& event) {
    if (event[0] == oss::EVENT_TIMING) {
        if (event[1] == oss::TIMER_START)
            timer_started_ = Clock::now();
        else if (event[1] == oss::TIMER_WAIT_UNTIL)
            wait_until(time_of(event));
        return;
    }

    const int command = event[2];
    const int channel = event[3];
    const int note = event[4]; // with its top bit set, a note-on is key pressure
    const bool switches_note = command == MIDI_NOTE_ON || command == MIDI_NOTE_OFF;
    // The bounds keep the index inside the bitset, which has MIDI_NOTES bits for each channel. A
    // repeated note-on sets the same bit, so it counts once.
    if (event[0] == oss::EVENT_VOICE && switches_note && channel < MIDI_CHANNELS && note < MIDI_NOTES) {
        const std::lock_guard lock(mutex_);
        sounding_[channel * MIDI_NOTES + note] = command == MIDI_NOTE_ON;
    }
}

void SilentSequencer::wait_until(int32_t tick) {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, oss::TICKS_PER_SECOND>>;
    std::unique_lock lock(mutex_);
    // The deadline is counted from the timer's start, not from now, so delays between events do
    // not add up, and a tick already past returns at once. The lock is released while waiting,
    // which lets interrupt() in.
    wake_.wait_until(lock, timer_started_ + Ticks(tick), [this] { return interrupted_; });
}

void SilentSequencer::interrupt() {
    const std::lock_guard lock(mutex_);
    // Set under the mutex, or a waiter that had just tested the flag could miss the wake-up.
    // Nothing here clears it, so later waits return at once too.
    interrupted_ = true;
    wake_.notify_all();
}

int SilentSequencer::notes_sounding() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(sounding_.count());
}
