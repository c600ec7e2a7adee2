// Turns MIDI messages into the events of a sequencer device. A synthesizer that takes MIDI channels gets them as they
// are (channel mode); for any other, its voices are shared out among the notes here (voice mode).
#pragma once

#include "sound/sequencer_device.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class Sequencer {
public:
    // Takes the first of the devices that opens, and sets it up. A failure is reported on standard error.
    bool seq_init(std::span<SequencerDevice* const> devices);
    void seq_close();

    // Writes the buffered events. After a failed write, which is reported once, nothing is written any more.
    void seqbuf_dump();
    bool failed() const { return failed_; }

    void sync(); // waits until what was written has played

    void start_timer();
    void wait_until(int32_t tick);
    void stop_timer();

    void set_program(int channel, int number);
    void start_note(int channel, int note, int velocity);
    void stop_note(int channel, int note, int velocity);
    void set_control(int channel, int controller, int value);
    void set_pitchbend(int channel, int bend);
    void set_key_pressure(int channel, int note, int pressure);
    void set_chn_pressure(int channel, int pressure);

    void stop_all();   // silences every note, at once
    void cut_trough(); // the note-offs that go before every event of a song

private:
    struct Voice {
        int16_t note = -1; // both -1 while the voice is free
        int16_t channel = -1;
        bool operator==(const Voice&) const = default;
    };

    bool query_synth(int number);
    bool choose_synth(int count);
    int find_voice(int channel, int note) const;
    template <class Write> void for_voices_of(int channel, Write write);
    void stop_every_voice();

    void append(const oss::Event& event);
    void timer_event(oss::TimerCommand command, int32_t tick);
    void voice_event(MidiCommand command, int channel, int note, int velocity);
    void channel_event(MidiCommand command, int channel, int parameter, int value);
    void private_event(oss::PrivateCommand command, int channel, int first, int second);

    static constexpr size_t _seqbuflen = 1024;
    std::array<uint8_t, _seqbuflen> _seqbuf{};
    size_t _seqbufptr = 0;
    bool failed_ = false;

    SequencerDevice* device_ = nullptr;
    oss::SynthInfo card_info{};
    uint8_t synth_dev = 0;
    bool channel_mode_ = false;

    std::vector<Voice> voices;
    std::array<int, MIDI_CHANNELS> program{};
};
