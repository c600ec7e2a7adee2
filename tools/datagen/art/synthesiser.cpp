/*
 * Builds sounds as lists of doubles and turns them into bytes only in finished(), which divides by
 * the peak, so sums and gains may exceed 1 on the way. Envelopes, tremolo and plain gain all go
 * through shaped(), and so does generate(), from which tones and hiss come. The operations return
 * new waves, so they can be chained.
 */
#include "datagen/art/synthesiser.h"

#include "datagen/art/noise.h"
#include "datagen/art/painting.h"

#include <cmath>

namespace datagen {

namespace {

constexpr double SAMPLE_RATE = 11025;

size_t sample_count(double seconds) { return static_cast<size_t>(std::lround(seconds * SAMPLE_RATE)); }

// Multiplies by a gain that depends on the fraction of the wave that has passed.
Wave shaped(Wave wave, auto gain) {
    // The fraction starts at 0 and stays below 1. An empty wave never reaches the division.
    for (size_t i = 0; i < wave.samples.size(); ++i)
        wave.samples[i] *= gain(static_cast<double>(i) / static_cast<double>(wave.samples.size()));
    return wave;
}

// Asks `next` for each sample, telling it the frequency of the moment in cycles a sample.
Wave generate(double seconds, Glide glide, auto next) {
    // The wave starts as all ones, so each gain becomes the sample itself. `next` is called once a
    // sample and in order, which tone() and hiss() need because they carry state from call to
    // call.
    return shaped({std::vector<double>(sample_count(seconds), 1)}, [&](double progress) {
        // The glide is geometric: from 400 to 100 Hz it passes 200 Hz halfway. Neither end may be
        // 0.
        return next(glide.from * std::pow(glide.to / glide.from, progress) / SAMPLE_RATE);
    });
}

double oscillate(Timbre timbre, double cycles) {
    const double angle = cycles * TURN;
    switch (timbre) {
    case Timbre::square: return std::clamp(3 * std::sin(angle), -0.7, 0.7);
    case Timbre::saw: return 0.7 * (std::sin(angle) + std::sin(2 * angle) / 2 + std::sin(3 * angle) / 3);
    case Timbre::bell: return std::sin(angle + 1.3 * std::sin(1.41 * angle));
    default: return std::sin(angle);
    }
}

} // namespace

Wave Wave::fading(double steepness) const {
    // The rise over the first hundredth of the wave avoids a click at the start.
    return shaped(*this, [&](double t) { return std::min(t * 100, 1.0) * std::pow(1 - t, steepness); });
}

Wave Wave::swelling() const {
    return shaped(*this, [](double t) { return std::sqrt(std::sin(t * TURN / 2)); });
}

Wave Wave::trembling(double hertz, double depth) const {
    // The gain sees only fractions of the wave, so the rate is turned into cycles over its whole
    // length: 5 Hz over 2 seconds makes 10.
    const double cycles = hertz * static_cast<double>(samples.size()) / SAMPLE_RATE;
    return shaped(*this, [&](double t) { return 1 - depth * (0.5 - 0.5 * std::cos(t * cycles * TURN)); });
}

Wave Wave::delayed(double seconds) const {
    Wave wave = *this;
    wave.samples.insert(wave.samples.begin(), sample_count(seconds), 0);
    return wave;
}

Wave Wave::echoing(double seconds, double strength) const {
    return *this + delayed(seconds) * strength + delayed(2 * seconds) * (strength * strength);
}

Bytes Wave::finished(double loudness) const {
    // Not 0, so that a silent wave does not divide by zero and comes out as 128 throughout.
    double peak = 1e-9;
    for (const double sample : samples)
        peak = std::max(peak, std::abs(sample));
    Bytes bytes;
    for (const double sample : samples)
        bytes.u8(128 + std::lround(127 * loudness * sample / peak));
    return bytes;
}

Wave operator+(Wave a, const Wave& b) {
    a.samples.resize(std::max(a.samples.size(), b.samples.size()));
    for (size_t i = 0; i < b.samples.size(); ++i)
        a.samples[i] += b.samples[i];
    return a;
}

Wave operator*(Wave wave, double gain) {
    return shaped(std::move(wave), [&](double) { return gain; });
}

Wave tone(Timbre timbre, double seconds, Glide pitch) {
    double cycles = 0;
    // Adding up the frequency keeps the phase continuous while the pitch slides.
    return generate(seconds, pitch, [&](double frequency) { return oscillate(timbre, cycles += frequency); });
}

Wave hiss(double seconds, Glide cutoff) {
    double first = 0, second = 0;
    int draws = 0;
    return generate(seconds, cutoff, [&](double frequency) {
        // The share of the remaining distance that each of the two low-pass stages covers in one
        // sample; it grows with the cutoff.
        const double response = 1 - std::exp(-TURN * frequency);
        first += (2 * random_at(draws++, static_cast<int>(cutoff.from)) - 1 - first) * response;
        second += (first - second) * response;
        return std::tanh(2 * second / std::sqrt(response)); // as loud at any cutoff, and a little overdriven
    });
}

Wave chime(Timbre timbre, double step, std::initializer_list<int> notes) {
    Wave wave;
    double start = 0;
    for (const int note : notes) {
        // A note lasts 2.2 steps, so it still rings when the next one starts. Note 12 gives 880
        // Hz.
        wave = wave + tone(timbre, 2.2 * step, 440 * std::exp2(note / 12.0)).fading().delayed(start);
        start += step;
    }
    return wave;
}

} // namespace datagen
