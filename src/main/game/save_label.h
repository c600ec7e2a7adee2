// The front of a saved game, which is all that the slot choosers read: its signature, description and thumbnail.
#pragma once

#include "main/game/saved_game.h"

#include <array>
#include <cstdint>

constexpr int THUMBNAIL_WIDTH = 100;
constexpr int THUMBNAIL_HEIGHT = 50;
using Thumbnail = std::array<uint8_t, THUMBNAIL_WIDTH * THUMBNAIL_HEIGHT>;

constexpr std::array<char, 4> kgss_id{'K', 'G', 'S', 'S'};
constexpr int32_t SAVE_VERSION = 7;
constexpr int32_t OLDEST_SAVE_VERSION = 6; // has no cheat flags at its end

struct SaveLabel {
    std::array<char, 4> signature = kgss_id;
    int32_t version = SAVE_VERSION;
    char description[SAVE_DESCRIPTION_SIZE] = {};
    Thumbnail thumbnail{};

    bool is_known() const { return signature == kgss_id && version >= OLDEST_SAVE_VERSION; }
};

template <class Stream> void fields(Stream& s, SaveLabel& label) {
    s(label.signature, label.version, label.description, label.thumbnail);
    if constexpr (Stream::reading)
        label.description[SAVE_DESCRIPTION_SIZE - 1] = '\0';
}

// What the player sees just now.
Thumbnail thumbnail_of_view();
// The background of the level's briefing; black when it has none.
Thumbnail thumbnail_of_briefing(int level);
