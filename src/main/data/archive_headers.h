// The directory entries of "korvane.pig", which a level's replacement files use too.
#pragma once

#include "core/strings.h"
#include "graphics2d/bitmap.h"

constexpr int BITMAP_HEADER_SIZE = 17;
constexpr int SOUND_HEADER_SIZE = 20;
constexpr int ARCHIVE_NAME_SIZE = 8;

struct bitmap_archive_header {
    static constexpr int FRAME_NUMBER = 0x3F, IS_FRAME = 0x40, IS_WIDE = 0x80; // the bits of dflags

    char name[ARCHIVE_NAME_SIZE];
    uint8_t dflags;
    uint8_t width; // the low eight bits
    uint8_t height;
    uint8_t flags;
    uint8_t avg_color;
    int32_t offset; // from the end of the directory

    int full_width() const { return width + ((dflags & IS_WIDE) ? 256 : 0); }
    uint8_t bitmap_flags() const {
        return flags & (BMF_TRANSPARENT | BMF_SUPER_TRANSPARENT | BMF_NO_LIGHTING | BMF_RLE);
    }

    std::string full_name() const {
        const std::string base(field_text(name));
        return (dflags & IS_FRAME) ? frame_name(base, dflags & FRAME_NUMBER) : base;
    }

    static std::string frame_name(const std::string& base, int frame) { return base + '#' + std::to_string(frame); }
};

struct sound_archive_header {
    char name[ARCHIVE_NAME_SIZE];
    int32_t length;
    int32_t data_length; // not used
    int32_t offset;
};

template <class Stream> void fields(Stream& s, bitmap_archive_header& h) {
    s(h.name, h.dflags, h.width, h.height, h.flags, h.avg_color, h.offset);
}

template <class Stream> void fields(Stream& s, sound_archive_header& h) {
    s(h.name, h.length, h.data_length, h.offset);
}
