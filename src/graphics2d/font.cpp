// Font files: "SVFN", the size of the data block, the block, and for a colour font its palette.
#include "graphics2d/font.h"

#include "core/byte_stream.h"
#include "core/cfile.h"
#include "core/error.h"
#include "graphics2d/palette.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::array<char, 4> FONT_MAGIC{'S', 'V', 'F', 'N'};
constexpr std::string_view AVERAGE_SAMPLE = "abcdefghij1234.A";
constexpr uint8_t END_OF_KERNING = 255;
constexpr size_t KERNING_ENTRY_BYTES = 3;

// Both ends count: codes 32 to 126 make 95 letters. parse_font rejects a first_char above
// last_char before this is used.
int letter_count(const raster_font& font) { return font.last_char - font.first_char + 1; }

bool read_widths(raster_font& font, uint32_t offset) {
    ByteReader table(font.block);
    table.seek(offset);
    table(std::span(font.widths).first(letter_count(font)));
    // Negative widths are refused because locate_glyphs computes glyph sizes from them.
    return table.ok() && std::ranges::min(font.widths) >= 0;
}

// The glyphs follow one another. Returns the bytes of them all; nothing if they leave the block.
std::optional<std::span<uint8_t>> locate_glyphs(raster_font& font, size_t offset) {
    // This keeps end within the block from the start, so the subtraction in the loop cannot wrap
    // below zero.
    if (offset > font.block.size())
        return std::nullopt;
    size_t end = offset;
    for (int letter = 0; letter < letter_count(font); ++letter) {
        const size_t size = size_t(font.height) * font.glyph_row_bytes(font.widths[letter]);
        // Comparing with the space left avoids overflowing end + size. In a block of 1000 bytes
        // with end at 990, a glyph of 12 bytes fails.
        if (size > font.block.size() - end)
            return std::nullopt;
        // Glyph pointers lead into font.block, which must not be reallocated from here on.
        font.glyph_table[letter] = font.block.data() + end;
        end += size;
    }
    return std::span(font.block).subspan(offset, end - offset);
}

bool locate_kerning(raster_font& font, size_t offset) {
    // Looks for the end mark at entry starts only, so a 255 inside an entry does not count.
    // Finding it within the block is what lets find_kern_entry loop without a bound.
    for (size_t at = offset; at < font.block.size(); at += KERNING_ENTRY_BYTES) {
        if (font.block[at] == END_OF_KERNING) {
            font.kerning = &font.block[offset];
            return true;
        }
    }
    return false;
}

bool recolor_glyphs(std::span<uint8_t> glyphs, ByteReader& file) {
    const auto palette = file.read<Palette>();
    if (!file.ok())
        return false;
    ColorMap map = build_colormap_good(palette);
    // Colour matching could send this index elsewhere and make the background of the glyphs solid,
    // so it is pinned after the map is built.
    map[TRANSPARENCY_COLOR] = TRANSPARENCY_COLOR;
    for (uint8_t& pixel : glyphs)
        pixel = map[pixel];
    return true;
}

bool parse_font(raster_font& font, ByteReader file) {
    if (file.read<std::array<char, 4>>() != FONT_MAGIC)
        return false;
    const auto block = file.take(file.read<uint32_t>());
    // The font keeps its own copy because the glyph and kerning pointers outlive the loaded file,
    // and recolouring writes to it.
    font.block.assign(block.begin(), block.end());

    ByteReader header(font.block);
    uint32_t glyph_offset, widths_offset, kerning_offset;
    header(font.width, font.height, font.flags, font.baseline, font.first_char, font.last_char, font.bytes_per_row);
    header(glyph_offset);
    header.pad(4);
    header(widths_offset, kerning_offset);
    if (!header.ok() || font.width < 0 || font.height < 1 || font.first_char > font.last_char)
        return false;

    const bool proportional = font.flags & FONT_PROPORTIONAL;
    if (!proportional)
        font.widths.fill(font.width);
    else if (!read_widths(font, widths_offset))
        return false;
    // Fixed-width glyphs begin right after the header, so position() must be taken once every
    // header field is read.
    const auto glyphs = locate_glyphs(font, proportional ? glyph_offset : header.position());
    // Recolouring comes last, once the glyphs and any kerning have been found; it reads the
    // palette that follows the block in the file.
    return glyphs && (!(font.flags & FONT_KERNED) || locate_kerning(font, kerning_offset)) &&
           (!(font.flags & FONT_COLOR) || recolor_glyphs(*glyphs, file));
}

// Takes letter indexes, not character codes, and needs a kerning table that is not null.
const uint8_t* find_kern_entry(const raster_font& font, int first, int second) {
    for (const uint8_t* entry = font.kerning; entry[0] != END_OF_KERNING; entry += KERNING_ENTRY_BYTES)
        if (entry[0] == first && entry[1] == second)
            return entry;
    return nullptr;
}

} // namespace

raster_font* gr_init_font(const char* filename) {
    const auto file = cfload(filename);
    if (!file)
        Error("Can't open font file %s", filename);
    auto font = std::make_unique<raster_font>();
    if (!parse_font(*font, ByteReader(*file)))
        Error("File %s is not a font file", filename);

    // Measuring the sample uses the current font, so the new one is selected first. It stays
    // selected afterwards, with both font colours set to 0.
    gr_set_curfont(font.get());
    gr_set_fontcolor(0, 0);
    font->avg_width = float(gr_get_string_size(AVERAGE_SAMPLE).width) / float(AVERAGE_SAMPLE.size());
    return font.release();
}

// A canvas whose font pointer still refers to this font is left dangling, so select another one
// first.
void gr_close_font(raster_font* font) { delete font; }

char_metrics get_char_width(const raster_font& font, uint8_t code, uint8_t next) {
    if (!font.has_char(code))
        return {0, font.flags & FONT_PROPORTIONAL ? font.width / 2 : font.width};
    const int letter = code - font.first_char, width = font.widths[letter];
    if (font.kerning && next != '\0' && next != '\n' && font.has_char(next))
        if (const uint8_t* entry = find_kern_entry(font, letter, next - font.first_char))
            return {width, entry[2]};
    return {width, width};
}
