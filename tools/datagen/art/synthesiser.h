// Makes sound effects out of tones and noise, at the mixer's 11,025 samples a second.
#pragma once

#include "datagen/format/bytes.h"

namespace datagen {

enum class Timbre { sine, square, saw, bell };

// A frequency in hertz that slides from the start of a sound to its end.
struct Glide {
    Glide(double start, double end) : from(start), to(end) {}
    Glide(double steady) : Glide(steady, steady) {}
    double from, to;
};

struct Wave {
    std::vector<double> samples;

    Wave fading(double steepness = 2) const; // from full to nothing
    Wave swelling() const;                   // from nothing up and down again
    Wave trembling(double hertz, double depth = 0.8) const;
    Wave delayed(double seconds) const;
    Wave echoing(double seconds, double strength = 0.35) const;

    // Unsigned eight-bit, scaled so that the peak is `loudness` of full scale.
    Bytes finished(double loudness) const;
};

Wave operator+(Wave a, const Wave& b);
Wave operator*(Wave wave, double gain);

Wave tone(Timbre timbre, double seconds, Glide pitch);
Wave hiss(double seconds, Glide cutoff); // a low cutoff makes it a rumble

// Fading notes, given in semitones above 440 Hz, one every `step` seconds.
Wave chime(Timbre timbre, double step, std::initializer_list<int> notes);

} // namespace datagen
