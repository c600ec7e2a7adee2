/*
 * Writes a font as a signature, a length and a block, followed by the palette if it has one. The
 * glyphs, widths and kerning are put together first, because the header in front of them holds
 * their offsets, counted from the start of the block. Glyphs take a byte for each pixel in a
 * colour font and a bit otherwise.
 */
#include "datagen/format/font.h"

namespace datagen {
namespace {

constexpr int COLOR = 1, PROPORTIONAL = 2, KERNED = 4;
constexpr size_t HEADER_SIZE = 28;
constexpr int END_OF_KERNING = 255;

Bytes pack_bits(const Image& glyph) {
    // Each row starts on a new byte, so 9 pixels take two.
    const int row_bytes = (glyph.width + 7) / 8;
    Bytes bits(size_t(row_bytes) * glyph.height);
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.at(x, y))
                bits[y * row_bytes + x / 8] |= 0x80 >> x % 8;
    return bits;
}

} // namespace

Bytes write_font(const FontInfo& font) {
    const int last_char = font.first_char + int(font.glyphs.size()) - 1;
    if (font.glyphs.empty() || last_char > 255)
        fail("a font's characters must lie in 0..255");
    const int height = font.glyphs[0].height;

    Bytes glyphs, widths, kerning;
    for (const Image& glyph : font.glyphs) {
        if (glyph.height != height || (!font.proportional && glyph.width != font.width))
            fail("a glyph does not have its font's size");
        if (font.palette)
            glyphs.append(glyph.pixels);
        else
            glyphs.append(pack_bits(glyph));
        if (font.proportional)
            widths.u16(glyph.width);
    }
    // Characters are stored relative to the first one. The cast keeps codes above 127 from turning
    // negative where char is signed.
    for (const auto& [first, second, spacing] : font.kerning)
        kerning.u8(uint8_t(first) - font.first_char).u8(uint8_t(second) - font.first_char).u8(spacing);
    kerning.u8(END_OF_KERNING);

    const int flags =
        (font.palette ? COLOR : 0) | (font.proportional ? PROPORTIONAL : 0) | (font.kerning.empty() ? 0 : KERNED);
    // HEADER_SIZE must match the fields written below: 12 bytes of sizes, flags and characters,
    // then four 32-bit numbers.
    const size_t widths_offset = HEADER_SIZE + glyphs.size();
    Bytes block;
    block.u16(font.width).u16(height).u16(flags).u16(font.baseline).u8(font.first_char).u8(last_char);
    block.u16(font.palette ? font.width : (font.width + 7) / 8);
    block.u32(HEADER_SIZE).u32(0).u32(widths_offset).u32(widths_offset + widths.size());
    block.append(glyphs).append(widths).append(kerning);

    Bytes file;
    file.text("SVFN").u32(block.size()).append(block);
    if (font.palette)
        for (const auto& [r, g, b] : *font.palette)
            file.u8(r).u8(g).u8(b);
    return file;
}

} // namespace datagen
