/*
 * Writes a paletted bitmap as a PNG without an image library. save_png builds the palette and the
 * enlarged rows, zlib_stored wraps the rows in blocks and a checksum, and chunk frames each part
 * with its length and CRC. screenshot applies this to the current screen.
 */
#include "support/screenshot.h"

#include "datagen/format/bytes.h"
#include "graphics2d/screen.h"

#include <algorithm>
#include <cstdlib>

namespace {

using datagen::Bytes;

uint32_t crc32(const Bytes& bytes) {
    uint32_t crc = ~0u;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
    }
    return ~crc;
}

uint32_t adler32(const Bytes& bytes) {
    constexpr uint32_t MODULUS = 65521;
    uint32_t low = 1, high = 0;
    for (const uint8_t byte : bytes) {
        low = (low + byte) % MODULUS;
        high = (high + low) % MODULUS;
    }
    return high << 16 | low;
}

// A zlib stream of stored blocks, which need no compressor.
Bytes zlib_stored(const Bytes& data) {
    Bytes out{0x78, 0x01};
    for (std::span<const uint8_t> rest = data; !rest.empty();) {
        const size_t size = std::min<size_t>(rest.size(), 0xffff);
        // A block holds its last-block flag, its length and that length's complement, then at most
        // 65535 bytes. A 320 by 240 picture has 240 rows of 321 bytes, 77040 in all: 65535 with
        // flag 0, then 11505 with flag 1.
        out.u8(size == rest.size()).u16(size).u16(0xffff - size).append(rest.first(size));
        rest = rest.subspan(size);
    }
    return out.u32_big(adler32(data));
}

Bytes chunk(std::string_view type, const Bytes& data) {
    // The CRC covers the type and the data, but not the length.
    const Bytes checked = Bytes().text(type).append(data);
    return Bytes().u32_big(data.size()).append(checked).u32_big(crc32(checked));
}

} // namespace

void save_png(const std::string& path, const raster_bitmap& bitmap, const Palette& palette, int zoom) {
    constexpr int BIT_DEPTH = 8, PALETTISED = 3, NO_FILTER = 0;
    const int width = bitmap.w * zoom, height = bitmap.h * zoom;
    Bytes colors, rows;
    for (const int level : palette)
        colors.u8(std::min(level, MAX_COLOR_COMPONENT) * 255 / MAX_COLOR_COMPONENT);
    for (int y = 0; y < height; ++y) {
        rows.u8(NO_FILTER);
        // At zoom 2, columns 0 and 1 both read source column 0; rows repeat likewise.
        for (int x = 0; x < width; ++x)
            rows.push_back(bitmap.row(y / zoom)[x / zoom]);
    }

    Bytes file;
    file.text("\x89PNG\r\n\x1a\n");
    file.append(chunk("IHDR", Bytes().u32_big(width).u32_big(height).u8(BIT_DEPTH).u8(PALETTISED).zeros(3)));
    file.append(chunk("PLTE", colors)).append(chunk("IDAT", zlib_stored(rows))).append(chunk("IEND", {}));
    datagen::write_file(path, file);
}

void screenshot(const std::string& name, const Palette& palette) {
    if (const char* folder = std::getenv("KORVANE_SCREENSHOTS")) {
        const raster_bitmap& screen = grd_curscreen->canvas.bitmap;
        save_png(std::string(folder) + "/" + name + ".png", screen, palette, screen.w < 640 ? 2 : 1);
    }
}
