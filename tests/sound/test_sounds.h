// An open mixer whose callback the test runs by hand, and sounds to play on it.
#pragma once

#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "sound/effects.h"
#include "sound/mixer.h"

#include <SDL.h>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

using Frame = std::pair<int, int>; // left, right
constexpr Frame SILENT{128, 128};

// Game sound n is archive sound n + 1, so that a translation made twice, or not at all, shows.
inline void define_sound(int sound, std::vector<uint8_t> samples) {
    static std::deque<std::vector<uint8_t>> storage;
    storage.push_back(std::move(samples));
    Sounds[sound] = sound + 1;
    GameSounds[sound + 1] = {8, digi_sample_rate, static_cast<int32_t>(storage.back().size()), storage.back().data()};
}

inline std::vector<Frame> as_frames(const std::vector<uint8_t>& stream) {
    std::vector<Frame> frames;
    for (size_t i = 0; i + 1 < stream.size(); i += 2)
        frames.emplace_back(stream[i], stream[i + 1]);
    return frames;
}

class WithMixer : public testing::Test {
protected:
    static constexpr int HUM = 5; // 1,000 samples of 192

    void SetUp() override {
        ASSERT_EQ(digi_init(), 0);
        SDL_PauseAudio(1);
        Sounds.fill(SILENT_SOUND);
        define_sound(HUM, std::vector<uint8_t>(1000, 192));
    }
    void TearDown() override { digi_close(); }

    static std::vector<Frame> mix(int frames) {
        std::vector<uint8_t> stream(2 * frames);
        audio_mixcallback(nullptr, stream.data(), 2 * frames);
        return as_frames(stream);
    }
    static Frame heard() { return mix(1).front(); }
};
