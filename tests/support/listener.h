// Hears what the game plays, through the real mixer with no audio thread behind it.
#pragma once

#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "sound/mixer.h"
#include "sound/sound_ids.h"

#include <vector>

using SoundList = std::vector<int>;

inline void start_listening() {
    static uint8_t samples[64];
    for (int sound = 0; sound < MAX_SOUNDS; ++sound) {
        Sounds[sound] = static_cast<uint8_t>(sound);
        GameSounds[sound] = {.bits = 8, .freq = digi_sample_rate, .length = sizeof samples, .data = samples};
    }
    Num_sound_files = MAX_SOUNDS;
    digi_initialised = true;
    digi_volume = FULL_EFFECTS_VOLUME;
}

// The sounds started since the last call, by ascending number.
inline SoundList sounds_heard() {
    SoundList heard;
    for (int sound = 0; sound < MAX_SOUNDS; ++sound) {
        for (const sound_slot& slot : SoundSlots) {
            if (slot.playing && slot.sound_number == sound)
                heard.push_back(sound);
        }
    }
    digi_stop_all_channels();
    return heard;
}
