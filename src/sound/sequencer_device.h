// The device that music is written to, as the OSS sequencer interface describes it: its requests, its 8-byte events,
// and the real "/dev/sequencer". A silent stand-in (desktop/silent_sequencer.h) takes the same bytes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace oss {

enum Request : uint32_t {
    REQUEST_RESET = 0x5100,
    REQUEST_SYNC = 0x5101,                // returns when everything written has played
    REQUEST_SYNTH_COUNT = 0x8004510a,     // stores an int32_t
    REQUEST_MIDI_PORT_COUNT = 0x8004510b, // stores an int32_t
    REQUEST_SYNTH_INFO = 0xc08c5102,      // fills the SynthInfo whose `device` is set
};

struct SynthInfo {
    char name[32];
    int32_t device;
    int32_t type;
    int32_t subtype;
    int32_t percussion_mode;
    int32_t voices;
    uint8_t unused[88];
};
static_assert(sizeof(SynthInfo) == 140);

constexpr int32_t SAMPLE_SYNTH = 1;          // SynthInfo::type
constexpr int32_t CHANNEL_MODE_SYNTH = 0x20; // SynthInfo::subtype: it takes MIDI channels as they are

// Byte 0 is the class. In a timing event byte 1 is the command; in the others it is the synthesizer's number, byte 2
// the command and byte 3 the channel or voice.
using Event = std::array<uint8_t, 8>;

enum EventClass : uint8_t { EVENT_TIMING = 0x81, EVENT_CHANNEL = 0x92, EVENT_VOICE = 0x93, EVENT_PRIVATE = 0xFE };
enum TimerCommand : uint8_t { TIMER_WAIT_UNTIL = 2, TIMER_STOP = 3, TIMER_START = 4 };
enum PrivateCommand : uint8_t { SET_CHANNEL_MODE = 0x8A, SET_DRUM_CHANNELS = 0x8B, SET_CHANNEL_PRESSURE = 0x8F };

constexpr int TICKS_PER_SECOND = 100;

} // namespace oss

// The high half of a MIDI status byte; also the command of a channel or voice event.
enum MidiCommand : uint8_t {
    MIDI_NOTE_OFF = 0x80,
    MIDI_NOTE_ON = 0x90,
    MIDI_KEY_PRESSURE = 0xA0,
    MIDI_CONTROLLER = 0xB0,
    MIDI_PROGRAM = 0xC0,
    MIDI_CHANNEL_PRESSURE = 0xD0,
    MIDI_PITCH_BEND = 0xE0,
    MIDI_SYSTEM = 0xF0,
};
constexpr int MIDI_CHANNELS = 16;
constexpr int MIDI_NOTES = 128;

// Used by the music thread alone, but for interrupt(). What fails returns false and sets errno.
class SequencerDevice {
public:
    virtual ~SequencerDevice() = default;

    virtual bool open() = 0;
    virtual bool request(oss::Request request, void* argument) = 0;
    virtual bool write(std::span<const uint8_t> events) = 0;
    virtual void close() = 0;

    // From another thread, at exit: ends any wait for the timer.
    virtual void interrupt() = 0;
};

class SystemSequencer final : public SequencerDevice {
public:
    ~SystemSequencer() override { close(); }

    bool open() override;
    bool request(oss::Request request, void* argument) override;
    bool write(std::span<const uint8_t> events) override;
    void close() override;
    void interrupt() override;

private:
    std::atomic<int> seqfd = -1;
};

// What plays when the system's device does not open: the stand-in on a desktop, nothing (null) on the console.
std::unique_ptr<SequencerDevice> make_fallback_sequencer();
