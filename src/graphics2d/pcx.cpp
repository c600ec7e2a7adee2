/*
 * Reads and writes PCX pictures with one byte a pixel, packed in runs, and a palette after the
 * image. Reading checks the header, decodes row by row into the caller's bitmap or a new one, and
 * then reads the palette, which can be found only when all the rows have been consumed. Writing
 * builds the complete file in memory before it opens the output.
 */
#include "graphics2d/pcx.h"

#include "core/byte_stream.h"
#include "core/cfile.h"
#include "graphics2d/scale.h"

#include <algorithm>

namespace {

// The top two bits mark a run and the lower six hold its length, hence the limit of 63.
constexpr uint8_t RUN_CODE = 0xC0; // plus the run's length
constexpr int MAX_RUN = 63;
constexpr uint8_t PALETTE_MARKER = 12;
constexpr int PALETTE_SCALE = 4; // from our six bits to the file's eight

struct PcxHeader {
    // Manufacturer, version, encoding, bits a pixel.
    static constexpr std::array<uint8_t, 4> SIGNATURE{10, 5, 1, 8};

    std::array<uint8_t, 4> signature = SIGNATURE;
    int16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    uint8_t planes = 1;
    int16_t bytes_per_line = 0; // not read: rows are taken to be as long as the picture is wide
};

// Both the reader and the writer use this layout, so they cannot drift apart. It adds up to 128
// bytes.
template <class Stream> void fields(Stream& s, PcxHeader& h) {
    s(h.signature, h.x_min, h.y_min, h.x_max, h.y_max);
    s.pad(53);
    s(h.planes, h.bytes_per_line);
    s.pad(60);
}

// Decodes a row of `width` pixels, and keeps as many as `dest` holds.
void decode_row(ByteReader& file, int width, std::span<uint8_t> dest) {
    for (int x = 0; x < width && file.ok();) {
        uint8_t color = file.read<uint8_t>();
        int end = x + 1;
        if (color >= RUN_CODE) {
            // A run is cut at the end of the row and its remainder dropped. The code 0xC5 stands
            // for five pixels of the byte after it.
            end = std::min(x + color - RUN_CODE, width);
            color = file.read<uint8_t>();
        }
        // Advances over pixels that do not fit as well, so the file position stays right for the
        // next row.
        for (; x < end; ++x)
            if (size_t(x) < dest.size())
                dest[x] = color;
    }
}

void pcx_encode_line(ByteWriter& file, std::span<const uint8_t> row) {
    for (size_t x = 0, run; x < row.size(); x += run) {
        for (run = 1; run < MAX_RUN && x + run < row.size() && row[x + run] == row[x];)
            ++run;
        // A single pixel of 0xC0 or more also needs a run code, or it would be read as one: 0xC8
        // is written as C1 C8, while five pixels of 7 become C5 07.
        if (run > 1 || row[x] >= RUN_CODE)
            file(uint8_t(RUN_CODE | run));
        file(row[x]);
    }
}

int read_palette(ByteReader& file, Palette& palette) {
    // Nothing after the image is an error, but a byte other than the marker counts as success and
    // leaves the palette untouched.
    if (file.remaining() == 0)
        return PCX_ERROR_NO_PALETTE;
    if (file.read<uint8_t>() != PALETTE_MARKER)
        return PCX_ERROR_NONE;
    const auto levels = file.take(palette.size());
    std::ranges::transform(levels, palette.begin(), [](int level) { return uint8_t(level / PALETTE_SCALE); });
    return file.ok() ? PCX_ERROR_NONE : PCX_ERROR_READING;
}

} // namespace

int pcx_read_bitmap(const char* filename, raster_bitmap& bitmap, int bitmap_type, Palette* palette) {
    const auto bytes = cfload(filename);
    if (!bytes)
        return PCX_ERROR_OPENING;
    ByteReader file(*bytes);
    const auto header = file.read<PcxHeader>();
    if (!file.ok())
        return PCX_ERROR_NO_HEADER;
    if (header.signature != PcxHeader::SIGNATURE || header.planes != 1)
        return PCX_ERROR_WRONG_VERSION;
    // The maxima are inclusive: 0 to 319 is a width of 320.
    const int width = header.x_max - header.x_min + 1, height = header.y_max - header.y_min + 1;
    if (std::min(width, height) < 1 || std::max(width, height) > MAX_BITMAP_SIZE)
        return PCX_ERROR_NO_HEADER;
    // A run takes two bytes for at most 63 pixels, so this lenient bound passes every complete
    // file.
    if (size_t(width * height / MAX_RUN) > file.remaining()) // a damaged size must not exhaust the memory
        return PCX_ERROR_READING;

    // Allocates only if the caller brought no pixels. An existing bitmap keeps its size, and the
    // picture is cropped to it.
    if (bitmap_type == BM_INDEX8 && !bitmap.data)
        gr_init_bitmap_alloc(bitmap, BM_INDEX8, 0, 0, width, height, width);
    // Rows that are not kept are still decoded, into an empty span, to get to the palette.
    const int kept_rows = bitmap.data && bitmap.type == BM_INDEX8 ? bitmap.h : 0;
    for (int y = 0; y < height; ++y)
        decode_row(file, width, y < kept_rows ? std::span(bitmap.row(y), size_t(bitmap.w)) : std::span<uint8_t>());
    if (!file.ok())
        return PCX_ERROR_READING;
    return palette ? read_palette(file, *palette) : PCX_ERROR_NONE;
}

int pcx_read_fullscr(const char* filename, Palette* palette) {
    OwnedBitmap picture;
    const int result = pcx_read_bitmap(filename, picture, BM_INDEX8, palette);
    if (result == PCX_ERROR_NONE)
        show_fullscr(picture);
    return result;
}

int pcx_write_bitmap(const char* filename, const raster_bitmap& bitmap, const Palette& palette) {
    ByteWriter image;
    image(PcxHeader{.x_max = int16_t(bitmap.w - 1), .y_max = int16_t(bitmap.h - 1), .bytes_per_line = bitmap.w});
    for (int y = 0; y < bitmap.h; ++y)
        pcx_encode_line(image, {bitmap.row(y), size_t(bitmap.w)});
    image(PALETTE_MARKER);
    // 63 is stored as 252, which read_palette divides back to 63.
    for (const uint8_t level : palette)
        image(uint8_t(level * PALETTE_SCALE));

    FileHandle file = open_file(filename, "wb");
    if (!file)
        return PCX_ERROR_OPENING;
    const bool written = std::fwrite(image.bytes().data(), image.bytes().size(), 1, file.get()) == 1;
    // Closed by hand, whether or not the write worked, because buffered data can still fail to
    // reach the disk here. release() keeps the handle from closing it again.
    const bool closed = std::fclose(file.release()) == 0;
    return written && closed ? PCX_ERROR_NONE : PCX_ERROR_WRITING;
}

const char* pcx_errormsg(int code) {
    static constexpr std::array MESSAGES{
        "No error.",
        "Error opening file.",
        "Couldn't read PCX header.",
        "Unsupported PCX version.",
        "Error reading data.",
        "Couldn't find palette information.",
        "Error writing data.",
    };
    return size_t(code) < MESSAGES.size() ? MESSAGES[code] : "";
}
