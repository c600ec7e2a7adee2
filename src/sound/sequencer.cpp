/*
 * Packs each MIDI message into 8-byte events and collects them in a buffer, which goes to the
 * device when it is full or when seqbuf_dump is called. seq_init must come first: it picks the
 * device and synthesizer, and so the mode that nearly every message method branches on. In voice
 * mode the voices table records which channel and note each voice holds; start_note fills an
 * entry, stop_note and stop_all free it, and the other messages use it to find their voices. A
 * failed write sets failed_ for good.
 */
#include "sound/sequencer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

constexpr uint32_t drumflag = 1 << 9; // one bit for each MIDI channel that plays percussion
constexpr int FIRST_DRUM_PROGRAM = 128;
constexpr int VOLUME_CONTROLLER = 7;
constexpr int FULL_VOICE_VOLUME = 0x3FFF; // stands for a controller value of 100
constexpr int KEY_PRESSURE_MARK = 0x80;   // in the note of a note-on
constexpr int MAX_VOICES = 256;           // an event has one byte to name the voice

constexpr int FIRST_CUT_CHANNEL = 4;
constexpr int FIRST_CUT_NOTE = 4;
constexpr int LAST_CUT_NOTE = 31;

// Picks one byte of a value, the lowest being index 0: for 0x1234, index 1 gives 0x12. Negative
// values wrap, so -1 gives 255.
constexpr uint8_t byte(int value, int index = 0) { return static_cast<uint8_t>(value >> (8 * index)); }

} // namespace

bool Sequencer::seq_init(std::span<SequencerDevice* const> devices) {
    const auto opened = std::ranges::find_if(devices, &SequencerDevice::open);
    if (opened == devices.end()) {
        std::perror("Error opening sequencer device");
        return false;
    }
    // Set before the requests below, which go through it. It stays set when one of them fails.
    device_ = *opened;

    int32_t synths = 0;
    int32_t midi_ports = 0;
    if (!device_->request(oss::REQUEST_SYNTH_COUNT, &synths) ||
        !device_->request(oss::REQUEST_MIDI_PORT_COUNT, &midi_ports)) {
        std::perror("There is no soundcard");
        return false;
    }
    if (synths == 0 && midi_ports == 0) {
        std::fputs("No synth or midi device!\n", stderr);
        return false;
    }
    // The second query is needed because choose_synth leaves card_info describing the last
    // synthesizer it asked about, not always the chosen one.
    if (!choose_synth(synths) || !query_synth(synth_dev))
        return false;

    channel_mode_ = card_info.type == oss::SAMPLE_SYNTH && card_info.subtype == oss::CHANNEL_MODE_SYNTH;
    if (channel_mode_) {
        private_event(oss::SET_CHANNEL_MODE, 0, 1, 0);
        // The mask travels as two 16-bit halves, the low one first: 0x200 and 0, which marks
        // channel 9, counted from 0.
        private_event(oss::SET_DRUM_CHANNELS, 0, drumflag & 0xFFFF, drumflag >> 16);
    } else {
        // With no voices the table is empty, and start_note then drops every note.
        voices.assign(std::clamp(card_info.voices, 0, MAX_VOICES), Voice{});
    }
    return true;
}

bool Sequencer::query_synth(int number) {
    card_info.device = number;
    if (device_->request(oss::REQUEST_SYNTH_INFO, &card_info))
        return true;
    std::perror("cannot get info on soundcard");
    return false;
}

// The first channel-mode synthesizer is best; next comes the first sample synthesizer, then number 0.
bool Sequencer::choose_synth(int count) {
    // The second pass overrides the first. If number 1 is a plain sample synthesizer and number 2
    // has channel mode, the first pass picks 1 and the second 2. The break leaves just the inner
    // loop.
    for (const bool channel_mode_only : {false, true}) {
        for (int number = 0; number < count; number++) {
            if (!query_synth(number))
                return false;
            if (card_info.type == oss::SAMPLE_SYNTH &&
                (!channel_mode_only || card_info.subtype == oss::CHANNEL_MODE_SYNTH)) {
                synth_dev = byte(number);
                break;
            }
        }
    }
    return true;
}

void Sequencer::seq_close() {
    if (!device_)
        return;
    // The order matters: sync waits only for events already written, and both calls need the
    // device open.
    seqbuf_dump();
    sync();
    device_->close();
    device_ = nullptr;
    voices.clear();
}

void Sequencer::seqbuf_dump() {
    if (_seqbufptr > 0 && !failed_) {
        errno = EBADF; // the reason when no device opened
        failed_ = !device_ || !device_->write(std::span(_seqbuf).first(_seqbufptr));
        if (failed_)
            std::perror("Error writing sequencer device");
    }
    // Emptied after a failure too, so that append always finds room.
    _seqbufptr = 0;
}

void Sequencer::sync() {
    if (device_ && !failed_)
        device_->request(oss::REQUEST_SYNC, nullptr);
}

void Sequencer::append(const oss::Event& event) {
    // The buffer holds 128 events; the 129th writes them out first.
    if (_seqbufptr + event.size() > _seqbuf.size())
        seqbuf_dump();
    std::ranges::copy(event, _seqbuf.begin() + _seqbufptr);
    _seqbufptr += event.size();
}

void Sequencer::timer_event(oss::TimerCommand command, int32_t tick) {
    append({oss::EVENT_TIMING, command, 0, 0, byte(tick, 0), byte(tick, 1), byte(tick, 2), byte(tick, 3)});
}

void Sequencer::voice_event(MidiCommand command, int channel, int note, int velocity) {
    append({oss::EVENT_VOICE, synth_dev, command, byte(channel), byte(note), byte(velocity), 0, 0});
}

void Sequencer::channel_event(MidiCommand command, int channel, int parameter, int value) {
    append({oss::EVENT_CHANNEL, synth_dev, command, byte(channel), byte(parameter), 0, byte(value), byte(value, 1)});
}

void Sequencer::private_event(oss::PrivateCommand command, int channel, int first, int second) {
    append({oss::EVENT_PRIVATE, synth_dev, command, byte(channel), byte(first), byte(first, 1), byte(second),
            byte(second, 1)});
}

void Sequencer::start_timer() { timer_event(oss::TIMER_START, 0); }
void Sequencer::wait_until(int32_t tick) { timer_event(oss::TIMER_WAIT_UNTIL, tick); }
void Sequencer::stop_timer() { timer_event(oss::TIMER_STOP, 0); }

// -1 when no voice holds that note. A free voice holds note -1 of channel -1.
int Sequencer::find_voice(int channel, int note) const {
    // The lowest matching voice wins. If a note was started twice on a channel, it holds two
    // voices, and each note-off frees one.
    const auto voice = std::ranges::find(voices, Voice{static_cast<int16_t>(note), static_cast<int16_t>(channel)});
    return voice == voices.end() ? -1 : static_cast<int>(voice - voices.begin());
}

template <class Write> void Sequencer::for_voices_of(int channel, Write write) {
    for (int voice = 0; voice < std::ssize(voices); voice++)
        if (voices[voice].channel == channel)
            write(voice);
}

// In voice mode the program is only remembered: notes already sounding keep theirs, and start_note
// sends it with the next one.
void Sequencer::set_program(int channel, int number) {
    if (channel_mode_)
        channel_event(MIDI_PROGRAM, channel, number, 0);
    else
        program[channel] = number;
}

// In voice mode a note that finds no free voice is dropped; no sounding note gives way to it.
void Sequencer::start_note(int channel, int note, int velocity) {
    if (channel_mode_) {
        voice_event(MIDI_NOTE_ON, channel, note, velocity);
    } else if (const int voice = find_voice(-1, -1); voice >= 0) {
        voices[voice] = {static_cast<int16_t>(note), static_cast<int16_t>(channel)};
        const bool percussion = (drumflag >> channel & 1) != 0;
        // Sent for every note, as the voice may last have served another channel. Percussion gets
        // a program for each note: note 36 on channel 9 selects 128 + 36 = 164.
        channel_event(MIDI_PROGRAM, voice, percussion ? FIRST_DRUM_PROGRAM + note : program[channel], 0);
        voice_event(MIDI_NOTE_ON, voice, note, velocity);
    }
}

void Sequencer::stop_note(int channel, int note, int velocity) {
    if (channel_mode_) {
        voice_event(MIDI_NOTE_OFF, channel, note, velocity);
    } else if (const int voice = find_voice(channel, note); voice >= 0) {
        voices[voice] = {};
        voice_event(MIDI_NOTE_OFF, voice, note, velocity);
    }
}

// Voice mode passes on the volume alone, and only to voices sounding now; other controllers are
// ignored.
void Sequencer::set_control(int channel, int controller, int value) {
    if (channel_mode_)
        channel_event(MIDI_CONTROLLER, channel, controller, value);
    else if (controller == VOLUME_CONTROLLER)
        for_voices_of(channel, [&](int voice) {
            // A value of 50 becomes 50 * 16383 / 100 = 8191, which is why the event carries two
            // bytes.
            channel_event(MIDI_CONTROLLER, voice, controller, value * FULL_VOICE_VOLUME / 100);
        });
}

void Sequencer::set_pitchbend(int channel, int bend) {
    if (channel_mode_)
        channel_event(MIDI_PITCH_BEND, channel, 0, bend);
    else
        for_voices_of(channel, [&](int voice) { channel_event(MIDI_PITCH_BEND, voice, 0, bend); });
}

// Channel mode sends a note-on whose note has the top bit set: 60 - 128 is -68, which byte() turns
// into 188, or 60 + 128.
void Sequencer::set_key_pressure(int channel, int note, int pressure) {
    if (channel_mode_)
        voice_event(MIDI_NOTE_ON, channel, note - KEY_PRESSURE_MARK, pressure);
    else
        for_voices_of(channel, [&](int voice) {
            if (voices[voice].note == note)
                voice_event(MIDI_KEY_PRESSURE, voice, note, pressure);
        });
}

void Sequencer::set_chn_pressure(int channel, int pressure) {
    if (channel_mode_)
        private_event(oss::SET_CHANNEL_PRESSURE, channel, pressure, 0);
    else
        for_voices_of(channel, [&](int voice) { channel_event(MIDI_CHANNEL_PRESSURE, voice, pressure, 0); });
}

// Leaves the table alone, so the voices still count as held. stop_all clears it afterwards; after
// cut_trough, a later stop_note still finds its voice.
void Sequencer::stop_every_voice() {
    for (int voice = 0; voice < std::ssize(voices); voice++)
        voice_event(MIDI_NOTE_OFF, voice, voices[voice].note, 0);
}

// Channel mode keeps no record of sounding notes, so all 16 * 128 = 2048 get a note-off. That is
// 16 buffers full, written as append runs out of room.
void Sequencer::stop_all() {
    if (channel_mode_) {
        for (int channel = 0; channel < MIDI_CHANNELS; channel++)
            for (int note = 0; note < MIDI_NOTES; note++)
                voice_event(MIDI_NOTE_OFF, channel, note, 0);
    } else {
        stop_every_voice();
        std::ranges::fill(voices, Voice{});
    }
    seqbuf_dump();
}

// In channel mode this is 12 channels by 28 notes, 336 events or 2688 bytes, so append writes part
// of them on the way. The rest waits for the next seqbuf_dump.
void Sequencer::cut_trough() {
    if (channel_mode_) {
        for (int channel = FIRST_CUT_CHANNEL; channel < MIDI_CHANNELS; channel++)
            for (int note = FIRST_CUT_NOTE; note <= LAST_CUT_NOTE; note++)
                voice_event(MIDI_NOTE_OFF, channel, note, 0);
    } else {
        stop_every_voice();
    }
}
