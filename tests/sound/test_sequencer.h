// The stand-in sequencer with what only tests need: a record of its events, a clock that the test moves, and faults.
#pragma once

#include "sound/desktop/silent_sequencer.h"

#include <cerrno>
#include <functional>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

class TestSequencer final : public SilentSequencer {
public:
    struct Synth {
        int32_t type, subtype, voices;
    };
    std::vector<Synth> synths{{oss::SAMPLE_SYNTH, oss::CHANNEL_MODE_SYNTH, 32}};
    bool refuses_to_open = false;
    bool fails_to_write = false;
    bool records_note_offs = false; // there are hundreds before every event of a song
    size_t longest_write = 0;

    // errno is set on success too; it has a meaning only when the result is false.
    bool open() override { return errno = ENOENT, !refuses_to_open; }

    bool request(oss::Request request, void* argument) override {
        if (request == oss::REQUEST_SYNTH_COUNT)
            return *static_cast<int32_t*>(argument) = static_cast<int32_t>(synths.size()), true;
        if (request != oss::REQUEST_SYNTH_INFO)
            return SilentSequencer::request(request, argument);
        auto& info = *static_cast<oss::SynthInfo*>(argument);
        // The caller chooses info.device; at() throws for a number beyond the list.
        const Synth& synth = synths.at(info.device);
        std::tie(info.type, info.subtype, info.voices) = std::tie(synth.type, synth.subtype, synth.voices);
        return true;
    }

    bool write(std::span<const uint8_t> events) override {
        longest_write = std::max(longest_write, events.size());
        // A failing write stops here: its events do not reach the base class, though its size
        // still counts for longest_write.
        return errno = EIO, !fails_to_write && SilentSequencer::write(events);
    }

    // Lets go of a wait that is being held and lets later ones through.
    void interrupt() override { allowed_waits_ = INT32_MAX; }

    // The player gets through so many more waits; the next holds it.
    void allow_waits(int count) { allowed_waits_ += count; }
    // With two waits allowed, the first two pass; the third makes 3 > 2 and is held until the test
    // allows more.
    bool is_held() const { return waits_ > allowed_waits_; }

    std::vector<oss::Event> take_events() {
        const std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

private:
    void play(const oss::Event& event) override {
        // A note-off that is left out of the record is still passed on to the base class.
        if (records_note_offs || event[0] != oss::EVENT_VOICE || event[2] != MIDI_NOTE_OFF) {
            const std::lock_guard lock(mutex_);
            events_.push_back(event);
        }
        SilentSequencer::play(event);
    }

    // The requested time is ignored. A wait is counted once and then polls, so that another thread
    // can end it through allow_waits() or interrupt().
    void wait_until(int32_t) override {
        for (waits_++; is_held();)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    // Guards events_, which one thread may add to while another takes from it.
    std::mutex mutex_;
    std::vector<oss::Event> events_;
    std::atomic<int> waits_ = 0;
    std::atomic<int> allowed_waits_ = 0;
};

// For what another thread brings about.
inline bool eventually(const std::function<bool()>& condition) {
    for (int patience = 20'000; patience > 0 && !condition(); patience--)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asks once more, so the condition has to stay true once it is. The loop above gives up after
    // 20,000 sleeps of a millisecond, at least 20 seconds.
    return condition();
}
