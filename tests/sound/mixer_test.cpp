/*
 * Checks the sound mixer from starting a sound to the stereo frames that come out. The AudioDevice
 * tests open a real SDL device whose disk driver writes to a file, while the Mixer tests pull
 * buffers by hand with mix and heard, so their results do not depend on timing. Samples are
 * unsigned bytes with 128 as silence, and expected values are worked out as distances from 128.
 * Channels keep their sounds between buffers, so a test that needs a clean start stops them first.
 */
#include "test_sounds.h"

#include "core/safe_file.h"
#include "support/process.h"
#include "support/virtual_clock.h"

#include <algorithm>
#include <array>
#include <map>
#include <random>

namespace {

class Mixer : public WithMixer {
protected:
    // Translates the game's sound number before starting it, as the mixer works with the
    // translated one. Returns the channel taken, or NO_CHANNEL if none could be had.
    static int start(int sound, fix volume = FIX_ONE, fix pan = PAN_CENTER, bool looped = false) {
        return digi_start_sound(digi_xlat_sound(sound), volume, pan, looped, -1, -1, NO_SOUND_OWNER);
    }
};

TEST(AudioDevice, ReceivesAWholeSoundBetweenSilence) {
    // SDL picks the driver and the file when the device opens, so these must be set before
    // digi_init.
    setenv("SDL_AUDIODRIVER", "disk", true);
    setenv("SDL_DISKAUDIOFILE", "out.raw", true);
    setenv("SDL_DISKAUDIODELAY", "1", true);
    define_sound(5, std::vector<uint8_t>(1000, 192));
    ASSERT_EQ(digi_init(), 0);
    // Lets some silence reach the file before the sound.
    SDL_Delay(20);
    digi_play_sample(5, FIX_ONE);
    // Gives up after about ten seconds, so a sound that never ends fails the test instead of
    // hanging it.
    for (int patience = 10'000; digi_is_sound_playing(5) && patience > 0; patience--)
        SDL_Delay(1);
    digi_close();

    const std::vector<Frame> frames = as_frames(*read_file("out.raw"));
    // 192 lies 64 above silence and half of that is 32, giving 160 on the left. The right gain
    // falls just short of half, so its result is cut to 31, giving 159.
    const auto sound = std::ranges::search_n(frames, 1000, Frame{160, 159});
    EXPECT_FALSE(sound.empty());
    // With 1000 frames taken by the sound, all the others must be silent, so nothing is repeated
    // or left over.
    EXPECT_EQ(std::ranges::count(frames, SILENT), std::ssize(frames) - 1000);
}

TEST(AudioDevice, ThatDoesNotOpenLeavesTheGameSilent) {
    // The folder does not exist, so the disk driver cannot open its file. Later calls must still
    // be harmless and report nothing as playing.
    const ProcessResult result = run_in_child([] {
        setenv("SDL_AUDIODRIVER", "disk", true);
        setenv("SDL_DISKAUDIOFILE", "no/such/folder/out.raw", true);
        define_sound(5, {192});
        const int failed = digi_init();
        digi_play_sample(5, FIX_ONE);
        digi_stop_all();
        std::printf("failed %d, playing %d", failed, digi_is_sound_playing(5));
    });
    EXPECT_TRUE(contains(result.output, "Error: Couldn't open audio: ")) << result.output;
    EXPECT_TRUE(contains(result.output, "failed 1, playing 0"));
}

TEST_F(Mixer, PansAndScalesEachChannel) {
    struct Case {
        fix volume, pan;
        Frame expected;
    };
    // Panning lowers only the far side. At 0x4000, a quarter of the way across, the left keeps its
    // full 32 above silence and the right gets twice a quarter, 16, hence 160 and 144.
    for (const auto& [volume, pan, expected] :
         {Case{1_fx, PAN_CENTER, {160, 160}}, Case{1_fx, 0, {160, 128}}, Case{1_fx, FIX_ONE, {128, 160}},
          Case{1_fx, 0x4000, {160, 144}}, Case{0.5_fx, PAN_CENTER, {144, 144}}, Case{FIX_MAX, 0, {255, 128}}}) {
        digi_stop_all_channels();
        start(HUM, volume, pan);
        EXPECT_EQ(heard(), expected) << volume << " at " << pan;
    }

    digi_stop_all_channels();
    digi_set_digi_volume(0x4000);
    start(HUM);
    EXPECT_EQ(heard(), Frame(144, 144));
}

TEST_F(Mixer, ClampsAfterEachChannel) {
    define_sound(1, {255, 0});
    define_sound(2, {64, 192});
    // At 4_fx the gain is 2: 255 becomes 128 + 254 and is held at 255, and 0 becomes 128 - 256 and
    // is held at 0.
    start(1, 4_fx);
    EXPECT_EQ(mix(2), (std::vector<Frame>{{255, 255}, {0, 0}}));

    start(1, 4_fx);
    // The second sound adds -32 and then 32 to the values already clamped: 255 - 32 = 223 and 0 +
    // 32 = 32. Clamping only the final sum would give 255 and 0.
    start(2);
    EXPECT_EQ(mix(2), (std::vector<Frame>{{223, 223}, {32, 32}}));
}

// Each sample is scaled by fixmul, which rounds toward zero on both sides of silence.
TEST_F(Mixer, RoundsScaledSamplesTowardSilence) {
    // At gain 0.5 the sample 1 is 127 below silence, and -63.5 becomes -63, giving 65. Rounding
    // down would give 64.
    define_sound(1, {127, 0, 1, 255, 129});
    for (const auto& [volume, expected] : {std::pair{1_fx, std::vector<uint8_t>{128, 64, 65, 191, 128}}, // gain 0.5
                                           {0.75_fx, {128, 80, 81, 175, 128}}}) {                        // gain 0.375
        digi_stop_all_channels();
        start(1, volume);
        std::vector<Frame> frames;
        for (const uint8_t level : expected)
            frames.emplace_back(level, level);
        EXPECT_EQ(mix(5), frames) << volume;
    }
}

// Against the rule worked a sample at a time: random sounds, gains from silence to saturation, pans beyond either
// side, and buffers that do not end with a sound.
TEST_F(Mixer, EverySampleIsScaledAndClampedAsByTheRule) {
    // The fixed seed repeats the same trials in every run, so a reported trial number can be
    // looked into again.
    std::mt19937 random(3);
    const auto any = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    const auto side_gain = [](fix side, fix volume) { // side is the distance from the other side
        // The product needs 64 bits because the volume can be as large as FIX_MAX.
        const int64_t gain = int64_t{std::min(2 * side, FIX_ONE)} * volume / FIX_ONE;
        // A gain of 255 already carries a sample one step off silence across the whole range, so
        // larger gains cannot change the result.
        return std::clamp<int64_t>(gain, -255 * FIX_ONE, 255 * FIX_ONE);
    };
    for (int trial = 0; trial < 200; ++trial) {
        // Sounds of the last trial may be longer than its buffer and would otherwise play on into
        // this one.
        digi_stop_all_channels();
        const int frames = any(1, 200);
        std::map<int, std::vector<uint8_t>> by_channel; // the channels are mixed in their order
        for (int sound = 1, sounds = any(1, 4); sound <= sounds; ++sound) {
            std::vector<uint8_t> samples(size_t(any(1, 2 * frames)));
            // About a quarter of the samples are 0 or 255, to reach the clamps often.
            for (uint8_t& sample : samples)
                sample = uint8_t(any(0, 3) == 0 ? 255 * any(0, 1) : any(0, 255));
            define_sound(sound, samples);
            const fix volume = std::array{0, FIX_ONE, FIX_MAX, -FIX_ONE, any(-8 * FIX_ONE, 8 * FIX_ONE)}[any(0, 4)];
            const int channel = start(sound, volume, any(-FIX_ONE / 4, FIX_ONE + FIX_ONE / 4));
            ASSERT_NE(channel, NO_CHANNEL);
            by_channel[channel] = samples;
        }
        std::vector<int> expected(2 * frames, 128);
        for (const auto& [channel, samples] : by_channel) {
            // Volume and pan come from the slot, as the start call stored them, so this checks the
            // mixing alone.
            const sound_slot& slot = SoundSlots[channel];
            const fix pan = std::clamp(slot.pan, 0, FIX_ONE);
            const int64_t gains[] = {side_gain(FIX_ONE - pan, slot.volume), side_gain(pan, slot.volume)};
            for (int i = 0; i < 2 * std::min(frames, int(samples.size())); ++i) {
                const int64_t product = (samples[size_t(i / 2)] - 128) * gains[i % 2];
                // Shifts the magnitude, since shifting a negative product directly would round
                // away from zero.
                const int64_t scaled = product < 0 ? -(-product >> 16) : product >> 16;
                expected[size_t(i)] = int(std::clamp<int64_t>(expected[size_t(i)] + scaled, 0, 255));
            }
        }
        std::vector<Frame> frames_expected;
        for (int i = 0; i < frames; ++i)
            frames_expected.emplace_back(expected[size_t(2 * i)], expected[size_t(2 * i + 1)]);
        ASSERT_EQ(mix(frames), frames_expected) << trial;
    }
}

TEST_F(Mixer, RepeatsLoopsAndEndsOtherSoundsInTheNextBuffer) {
    define_sound(1, {130, 132, 134});
    const int loop = start(1, FIX_ONE, 0, true);
    const int once = start(1, FIX_ONE, FIX_ONE);
    // The buffer ends exactly with both sounds, and the one played once still counts as playing.
    // Only the next buffer finds it used up, while the loop goes back to its first sample.
    EXPECT_EQ(mix(3), (std::vector<Frame>{{129, 129}, {130, 130}, {131, 131}}));
    EXPECT_TRUE(digi_is_channel_playing(once));
    EXPECT_EQ(mix(4), (std::vector<Frame>{{129, 128}, {130, 128}, {131, 128}, {129, 128}}));
    EXPECT_FALSE(digi_is_channel_playing(once));
    EXPECT_TRUE(digi_is_channel_playing(loop));
}

TEST_F(Mixer, TakesOnlyReplaceableChannelsForNewSounds) {
    for (int sound = 0; sound < 5; sound++)
        start(HUM);
    digi_set_max_channels(3); // with the round robin standing beyond the new limit

    // Loops and sounds louder than FIX_ONE keep their channels. So 2_fx passes over channel 2 and
    // the loop in 0 and takes 1, after which nothing is left until the loop is ended.
    EXPECT_EQ(start(HUM, FIX_ONE, PAN_CENTER, true), 0);
    EXPECT_EQ(start(HUM), 1);
    EXPECT_EQ(start(HUM, FIX_ONE + 1), 2);
    EXPECT_EQ(start(HUM, 2_fx), 1);
    EXPECT_EQ(start(HUM), NO_CHANNEL);
    digi_end_sound(0);
    EXPECT_EQ(start(HUM), 0);

    digi_set_max_channels(0);
    EXPECT_EQ(digi_get_max_channels(), 1);
    digi_set_max_channels(40);
    EXPECT_EQ(digi_get_max_channels(), 32);
}

TEST_F(Mixer, IgnoresNumbersThatNameNothing) {
    // An empty sound, table entries that lead to no loaded data, and numbers outside the table
    // must all be passed over without a sound. Channels -1 and 32 lie just outside the valid 0 to
    // 31.
    define_sound(1, {});
    Sounds[2] = 252;
    Sounds[3] = 100; // never loaded
    for (const int sound : {-1, 0, 1, 2, 3, 250, 255, 70'000})
        digi_play_sample(sound, FIX_ONE);
    for (const int channel : {-1, 32}) {
        digi_stop_sound(channel);
        digi_set_channel_volume(channel, FIX_ONE);
    }
    EXPECT_EQ(heard(), SILENT);
}

TEST_F(Mixer, LowMemoryModePlaysTheSubstitute) {
    digi_lomem = true;
    AltSounds.fill(SILENT_SOUND);
    AltSounds[9] = HUM;
    AltSounds[10] = 251;
    // Sound 9 is replaced by HUM, while HUM itself has a silent entry and gives -1. Translating
    // back must yield 9, the number the game asked for.
    EXPECT_EQ(digi_xlat_sound(9), HUM + 1);
    EXPECT_EQ(digi_xlat_sound(HUM), -1);
    EXPECT_EQ(digi_xlat_sound(10), -1);
    EXPECT_EQ(digi_unxlat_sound(HUM + 1), 9);
}

TEST_F(Mixer, QueuedSoundsPlayInTurnUnlessTheyWaitTooLong) {
    use_virtual_clock();
    define_sound(1, {130});
    define_sound(2, {140});
    define_sound(3, {150});
    const auto next_left = [] {
        // Two frames are one more than each sound has, so the buffer runs past its end and
        // digi_sync_sounds can start the next.
        const int left = mix(2).front().first;
        digi_sync_sounds();
        return left;
    };

    // The first sound starts at once. When it ends, the second has waited 30'000 and is dropped,
    // while the third has waited 10'000 and plays: 150 gives 128 + 11 = 139.
    digi_start_sound_queued(1);
    digi_start_sound_queued(2);
    advance_clock(20'000);
    digi_start_sound_queued(3);
    advance_clock(10'000);
    EXPECT_EQ(next_left(), 129);
    EXPECT_EQ(next_left(), 139);
    EXPECT_EQ(next_left(), 128);
}

TEST_F(Mixer, TheGlobalLoopSurvivesAPauseButNotAStop) {
    digi_play_sample_looping(HUM, FIX_ONE, -1, -1);
    digi_change_looping_volume(0.5_fx);
    digi_pause_all();
    EXPECT_EQ(heard(), SILENT);
    digi_resume_all();
    // The second resume must not start another copy, which would be heard as 160 and 158.
    digi_resume_all();
    EXPECT_EQ(heard(), Frame(144, 143));
    digi_stop_all();
    digi_resume_all();
    EXPECT_EQ(heard(), SILENT);
}

} // namespace
