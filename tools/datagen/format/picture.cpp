/*
 * Encodes palettes and 8-bit images into the game's own formats and into PCX and IFF. The bitmap
 * and PCX writers share one run-length scheme that differs just in its run code, while IFF bodies
 * use a signed-count scheme of their own. Rows are encoded one at a time, so no run crosses from
 * one row to the next. Palette components stay at 0 to 63 in palette files and are multiplied by 4
 * for the picture formats.
 */
#include "datagen/format/picture.h"

#include <algorithm>
#include <limits>

namespace datagen {
namespace {

using Row = std::span<const uint8_t>;

Row row_of(const Image& image, int y) { return Row(image.pixels).subspan(size_t(y) * image.width, image.width); }

// How often the row's first byte repeats.
size_t run_length(Row row, size_t limit) {
    size_t length = 1;
    while (length < std::min(limit, row.size()) && row[length] == row[0])
        ++length;
    return length;
}

// The scheme of both bitmaps and PCX: a byte from `run_code` up is a count, and the next byte is repeated.
Bytes encode_runs(Row row, int run_code) {
    Bytes out;
    while (!row.empty()) {
        // The count must fit between the run code and 255: up to 31 for 0xE0 and 63 for 0xC0.
        const size_t length = run_length(row, 255 - run_code);
        // A single byte that is itself as high as the run code would be read as a count, so it is
        // written as a run of one. With 0xC0, the byte 0xC5 becomes C1 C5.
        if (length > 1 || row[0] >= run_code)
            out.u8(run_code + length);
        out.u8(row[0]);
        row = row.subspan(length);
    }
    return out;
}

// A head byte above 128 means a run of 257 minus that byte, and one below 128 means that many plus
// one literal bytes follow. Five equal bytes give 252 and the byte; three different ones give 2
// and the bytes.
Bytes encode_byte_run(Row row) {
    constexpr size_t LONGEST = 128, SHORTEST_RUN = 3;
    Bytes out;
    while (!row.empty()) {
        size_t length = run_length(row, LONGEST);
        if (length >= SHORTEST_RUN) {
            out.u8(257 - length).u8(row[0]);
        } else {
            // Literals go on until a run of three begins. A pair stays among them, as breaking off
            // for it would save nothing.
            while (length < std::min(LONGEST, row.size()) && run_length(row.subspan(length), LONGEST) < SHORTEST_RUN)
                ++length;
            out.u8(length - 1).append(row.first(length));
        }
        row = row.subspan(length);
    }
    return out;
}

Bytes write_colors(const Palette& palette, int scale) {
    Bytes out;
    for (const auto& [r, g, b] : palette)
        out.u8(r * scale).u8(g * scale).u8(b * scale);
    return out;
}

Bytes bit_plane(Row row, int plane) {
    Bytes bits((row.size() + 7) / 8);
    // The leftmost pixel goes into the highest bit, and unused bits of the last byte stay 0.
    for (size_t x = 0; x < row.size(); ++x)
        if (row[x] >> plane & 1)
            bits[x / 8] |= 0x80 >> x % 8;
    return bits;
}

Bytes iff_body(const Image& image, const IffOptions& options) {
    Bytes body;
    for (int y = 0; y < image.height; ++y) {
        const Row row = row_of(image, y);
        std::vector<Bytes> planes;
        for (int plane = 0; plane < (options.planar ? 8 : 1); ++plane)
            planes.push_back(options.planar ? bit_plane(row, plane) : Bytes(row.begin(), row.end()));
        // The mask copies the size of an unpadded plane, so it has to be made before the loop
        // below evens out the lengths.
        if (options.mask_plane)
            planes.emplace_back(planes[0].size(), uint8_t(0xff));
        for (Bytes& plane : planes) {
            // Rows are padded to an even length before they are compressed, so the padding is part
            // of the packed data.
            plane.zeros(plane.size() % 2);
            body.append(options.compressed ? encode_byte_run(plane) : plane);
        }
    }
    return body;
}

// The size leaves out the padding byte that keeps the next chunk at an even offset: 5 bytes of
// data are announced as 5 but take up 6.
Bytes iff_chunk(std::string_view id, const Bytes& data) {
    return Bytes().text(id).u32_big(data.size()).append(data).zeros(data.size() % 2);
}

} // namespace

uint8_t closest_color(const Palette& palette, double r, double g, double b) {
    int best = 0;
    double best_distance = std::numeric_limits<double>::max();
    for (int i = 0; i < SUPER_TRANSPARENT; ++i) {
        const double dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
        // The comparison is strict, so among equally close colours the lowest index wins.
        if (const double distance = dr * dr + dg * dg + db * db; distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return uint8_t(best);
}

FadeTable linear_fade_table(const Palette& palette) {
    constexpr int FULL_LIGHT = 31;
    FadeTable fades;
    for (int level = 0; level < int(fades.size()); ++level) {
        const double light = double(level) / FULL_LIGHT;
        for (int i = 0; i < int(palette.size()); ++i) {
            const auto& [r, g, b] = palette[i];
            // The transparent indexes must survive at all levels, even in the dark, or holes in a
            // picture would turn into a visible colour.
            const bool unchanged = level >= FULL_LIGHT || i >= SUPER_TRANSPARENT;
            fades[level][i] = unchanged ? uint8_t(i) : closest_color(palette, r * light, g * light, b * light);
        }
    }
    return fades;
}

Bytes write_palette(const Palette& palette, const FadeTable& fades) {
    Bytes out = write_colors(palette, 1);
    for (const auto& row : fades)
        out.append(row);
    return out;
}

std::optional<Bytes> write_rle(const Image& image) {
    constexpr int RUN_CODE = 0xE0; // on its own it ends the row
    Bytes lengths, rows;
    for (int y = 0; y < image.height; ++y) {
        const Bytes row = encode_runs(row_of(image, y), RUN_CODE).u8(RUN_CODE);
        // A row's length, with the end code, is kept in one byte. Compression can make a row
        // longer: 128 different bytes from 0xE0 up would take 257.
        if (row.size() > 255)
            return std::nullopt;
        lengths.u8(row.size());
        rows.append(row);
    }
    // The size counts its own four bytes too, so a block has to make up for them and for the
    // length table to be worth storing.
    const size_t size = 4 + lengths.size() + rows.size();
    if (size > image.pixels.size())
        return std::nullopt;
    return Bytes().u32(size).append(lengths).append(rows);
}

Bytes write_pcx(const Image& image, const Palette& palette) {
    constexpr int RUN_CODE = 0xC0, PALETTE_MARKER = 12;
    Bytes out{10, 5, 1, 8}; // manufacturer, version, encoding, bits a pixel
    // The corners are inclusive, hence the minus one. The zeros here and below bring the header to
    // its fixed 128 bytes: 12 and 53, then 3 and 60.
    out.u16(0).u16(0).u16(image.width - 1).u16(image.height - 1).zeros(53);
    out.u8(1).u16(image.width).zeros(60);
    for (int y = 0; y < image.height; ++y)
        out.append(encode_runs(row_of(image, y), RUN_CODE));
    return out.u8(PALETTE_MARKER).append(write_colors(palette, 4));
}

Bytes write_iff(const Image& image, const Palette& palette, IffOptions options) {
    // The mask plane takes precedence if a transparent colour is given as well; the colour is
    // still written to the header.
    const int masking = options.mask_plane ? 1 : options.transparent_color >= 0 ? 2 : 0;
    Bytes header;
    header.u16_big(image.width).u16_big(image.height).zeros(4).u8(8).u8(masking).u8(options.compressed).u8(0);
    header.u16_big(options.transparent_color >= 0 ? options.transparent_color : TRANSPARENT);
    header.u8(1).u8(1).u16_big(image.width).u16_big(image.height);

    Bytes form;
    form.text(options.planar ? "ILBM" : "PBM ").append(iff_chunk("BMHD", header));
    form.append(iff_chunk("CMAP", write_colors(palette, 4))).append(iff_chunk("BODY", iff_body(image, options)));
    return iff_chunk("FORM", form);
}

} // namespace datagen
