/*
 * Decodes an IFF picture from memory into a bitmap of one byte a pixel. iff_read_bitmap loads the
 * file, iff_parse_bitmap checks the outer FORM, and iff_parse_ilbm_pbm walks the chunks inside it,
 * gathering what they hold in one iff_picture. The header chunk has to come before the pixel data,
 * because it sets the size and allocates the raw rows that the body and delta chunks write to. The
 * bitmap gets its pixels only once the whole parse has succeeded, and bit planes are merged into
 * bytes at that point.
 */
#include "graphics2d/iff.h"

#include "core/byte_stream.h"
#include "core/cfile.h"

#include <algorithm>
#include <cstdlib>

uint8_t iff_transparent_color = 0;
bool iff_has_transparency = false;

namespace {

enum : uint8_t { MASK_NONE, MASK_PLANE, MASK_COLOR };
enum : uint8_t { COMPRESSION_NONE, COMPRESSION_BYTE_RUN };

// Each plane supplies one bit of a pixel, and a pixel is one byte.
constexpr int MAX_PLANES = 8;
constexpr size_t BEST_COMPRESSION = 64; // two bytes for 128
constexpr int PALETTE_SCALE = 4;

// Packs the first letter highest, so that an id equals what read_number<uint32_t> makes of the
// same four bytes: "BODY" is 0x424F4459.
constexpr uint32_t chunk_id(const char (&name)[5]) { return name[0] << 24 | name[1] << 16 | name[2] << 8 | name[3]; }

// The format is big-endian.
template <class Number> Number read_number(ByteReader& file) {
    // The bytes 01 40 give 0x0140, or 320. The cast at the end restores the sign for signed types.
    uint32_t value = 0;
    for (const uint8_t byte : file.take(sizeof(Number)))
        value = value << 8 | byte;
    return Number(value);
}

struct iff_picture {
    bool planar = false;
    int w = 0, h = 0; // 0 until the header is read
    int planes = 0;
    uint8_t masking = MASK_NONE, compression = COMPRESSION_NONE;
    Palette palette{};
    std::vector<uint8_t> raw; // row by row, each row plane by plane, without padding
    bool has_body = false;

    // A 20-pixel row takes 3 bytes in a plane. The pad byte that follows it in the file is not
    // counted here.
    size_t plane_row_bytes() const { return planar ? (w + 7) / 8 : w; }
};

// A row being decoded. One of odd length is stored with a pad byte, which is dropped.
class PaddedRow {
public:
    explicit PaddedRow(std::span<uint8_t> pixels) : pixels_(pixels) {}

    size_t position() const { return position_; }
    // Includes the pad byte: a fresh row of 3 bytes has room for 4.
    size_t room() const { return pixels_.size() + pixels_.size() % 2 - position_; }

    // These three fail the reader for a run that passes the end of the row.
    void copy(ByteReader& source, size_t count) {
        const auto bytes = source.take(count);
        // Can be one byte shorter than what was taken, when the run covers the pad byte, so its
        // size decides how much is copied.
        const auto dest = claim(source, bytes.size());
        std::copy_n(bytes.begin(), dest.size(), dest.begin());
    }
    void repeat(ByteReader& source, size_t count) { std::ranges::fill(claim(source, count), source.read<uint8_t>()); }
    void skip(ByteReader& source, size_t count) { claim(source, count); }

private:
    // Moves the position by the whole count, but returns only the part that lies in the row. In a
    // row of 3 bytes at position 2, a run of 2 gets one byte and leaves the position at 4. A count
    // above the room fails the reader and leaves the position alone.
    std::span<uint8_t> claim(ByteReader& source, size_t count) {
        if (count > room()) {
            source.fail();
            return {};
        }
        const size_t from = std::min(position_, pixels_.size());
        position_ += count;
        return pixels_.subspan(from, std::min(position_, pixels_.size()) - from);
    }

    std::span<uint8_t> pixels_;
    size_t position_ = 0;
};

// Reads exactly 20 bytes, in file order. The fields are checked together afterwards, so a header
// that is cut short is caught by the ok() test below.
int parse_header(ByteReader& file, iff_picture& picture) {
    const int w = read_number<int16_t>(file), h = read_number<int16_t>(file);
    file.pad(4); // position
    const int planes = file.read<uint8_t>();
    file(picture.masking, picture.compression);
    file.pad(1);
    const auto transparent_color = read_number<uint16_t>(file);
    file.pad(6); // aspect and page size
    if (picture.masking > MASK_COLOR)
        return IFF_UNKNOWN_MASK;
    if (!file.ok() || w < 1 || h < 1 || (picture.planar && (planes < 1 || planes > MAX_PLANES)))
        return IFF_CORRUPT;
    // Set before the size checks below, so these globals can change even when the load then fails.
    iff_transparent_color = uint8_t(transparent_color);
    iff_has_transparency = picture.masking == MASK_COLOR;
    // A width of 0 means that this is the first header. A later one may not change the size.
    if (picture.w && (w != picture.w || h != picture.h))
        return IFF_BM_MISMATCH;

    picture.w = w;
    picture.h = h;
    picture.planes = picture.planar ? planes : 1;
    const size_t size = picture.plane_row_bytes() * picture.planes * h;
    // A 320 x 200 PBM needs 64000 bytes, so the file must have at least 1000.
    if (size / BEST_COMPRESSION > file.size()) // a damaged size must not exhaust the memory
        return IFF_CORRUPT;
    picture.raw.resize(size);
    return IFF_NO_ERROR;
}

// Uses whole triples only, and no more than the palette holds: 100 bytes give 33 colours. Entries
// past the end of the chunk keep their values. Levels go from eight bits to six, 255 becoming 63.
void parse_colors(std::span<const uint8_t> chunk, Palette& palette) {
    const auto levels = chunk.first(std::min(chunk.size() / 3 * 3, palette.size()));
    std::ranges::transform(levels, palette.begin(), [](int level) { return uint8_t(level / PALETTE_SCALE); });
}

void decode_plane_row(ByteReader& body, uint8_t compression, PaddedRow row) {
    if (compression == COMPRESSION_NONE)
        return row.copy(body, row.room());
    // A code of 0 to 127 is followed by code + 1 literal bytes; -1 to -127 repeats the next byte 1
    // - code times, so -3 writes four; -128 does nothing. Testing ok() ends the loop when the data
    // runs out before the row is full.
    while (row.room() > 0 && body.ok()) {
        const int code = body.read<int8_t>();
        if (code >= 0)
            row.copy(body, code + 1);
        else if (code != INT8_MIN)
            row.repeat(body, 1 - code);
    }
}

bool parse_body(ByteReader body, iff_picture& picture) {
    // The raw rows are empty until a header has been read, which rejects a body that comes first.
    if (picture.raw.empty() || picture.compression > COMPRESSION_BYTE_RUN)
        return false;
    const bool masked = picture.masking == MASK_PLANE;
    // Up to one byte may be left over for the chunk's padding, and one more if there is a mask.
    const size_t allowed_slack = masked ? 2 : 1;
    std::vector<uint8_t> mask(picture.plane_row_bytes());
    uint8_t* dest = picture.raw.data();
    for (int y = 0; y < picture.h; ++y) {
        for (int plane = 0; plane < picture.planes; ++plane, dest += mask.size())
            decode_plane_row(body, picture.compression, PaddedRow({dest, mask.size()}));
        // A mask row follows the planes of each picture row and must be decoded to reach the next
        // one, but its contents are dropped. The last one may be absent, so it is read only if
        // enough bytes remain.
        if (masked && (y < picture.h - 1 || body.remaining() > allowed_slack))
            decode_plane_row(body, picture.compression, PaddedRow(mask));
    }
    picture.has_body = true;
    return body.ok() && body.remaining() <= allowed_slack;
}

// Changes to a picture of one byte a pixel, row by row.
bool parse_delta(ByteReader delta, iff_picture& picture) {
    // A code of 130 therefore leaves two pixels as they are. Codes 1 to 128 copy that many literal
    // bytes, and 0 is followed by a count and the value to repeat.
    constexpr int SKIP_CODE = 128; // plus the count
    if (picture.raw.empty() || picture.planar)
        return false;
    delta.pad(4);
    for (int y = 0; y < picture.h; ++y) {
        PaddedRow row(std::span(picture.raw).subspan(size_t(y) * picture.w, picture.w));
        for (int operations = delta.read<uint8_t>(); operations > 0; --operations) {
            const int code = delta.read<uint8_t>();
            if (code == 0)
                row.repeat(delta, delta.read<uint8_t>());
            else if (code <= SKIP_CODE)
                row.copy(delta, code);
            else
                row.skip(delta, code - SKIP_CODE);
        }
        // The operations must account for the full width, with skips where nothing changes.
        if (row.position() < size_t(picture.w))
            return false;
    }
    return delta.ok() && delta.remaining() <= 1;
}

// Any chunk but the header.
bool parse_chunk(uint32_t id, std::span<const uint8_t> padded_chunk, iff_picture& picture) {
    // The caller has already taken the chunk's bytes from the file, so returning true for an
    // unknown id is enough to skip it. False makes the whole picture corrupt.
    switch (id) {
    case chunk_id("BODY"): return parse_body(ByteReader(padded_chunk), picture);
    case chunk_id("DLTA"): return parse_delta(ByteReader(padded_chunk), picture);
    case chunk_id("CMAP"): parse_colors(padded_chunk, picture.palette); return true;
    case chunk_id("ANHD"): return false; // builds on a frame before it
    default: return true;
    }
}

int iff_parse_ilbm_pbm(ByteReader& file, int64_t end, iff_picture& picture) {
    while (int64_t(file.position()) < end) {
        const auto id = read_number<uint32_t>(file);
        const auto length = read_number<int32_t>(file);
        if (!file.ok() || length < 0)
            return IFF_CORRUPT;
        // The header is read straight from the file and its stated length is not used to advance.
        // For other chunks an odd length is rounded up to take in the pad byte, limited to what
        // the file still has.
        if (id == chunk_id("BMHD")) {
            if (const int result = parse_header(file, picture); result != IFF_NO_ERROR)
                return result;
        } else if (!parse_chunk(id, file.take(std::min(size_t(length) + length % 2, file.remaining())), picture)) {
            return IFF_CORRUPT;
        }
    }
    // The chunks must end exactly where the FORM does. A delta does not count as a body, so it
    // cannot make a picture by itself.
    return int64_t(file.position()) == end && picture.has_body ? IFF_NO_ERROR : IFF_CORRUPT;
}

int iff_parse_bitmap(ByteReader file, iff_picture& picture) {
    if (read_number<uint32_t>(file) != chunk_id("FORM"))
        return IFF_NOT_IFF;
    // The length counts from just after its own field and so includes the form type read next: for
    // a FORM at the start of the file, the end is 8 + length.
    const int64_t length = read_number<int32_t>(file), end = int64_t(file.position()) + length;
    switch (read_number<uint32_t>(file)) {
    case chunk_id("ILBM"): picture.planar = true; [[fallthrough]];
    case chunk_id("PBM "): return iff_parse_ilbm_pbm(file, end, picture);
    case chunk_id("ANIM"): return IFF_FORM_ANIM;
    default: return IFF_UNKNOWN_FORM;
    }
}

// The bitmap's pixels must start as zeros.
void convert_ilbm_to_pbm(const iff_picture& picture, const raster_bitmap& bitmap) {
    const uint8_t* bits = picture.raw.data();
    // The leftmost pixel is the highest bit of its byte, and plane 0 gives the lowest bit of the
    // colour. Pixel 10 is in byte 1, shifted down by 5.
    for (int y = 0; y < picture.h; ++y)
        for (int plane = 0; plane < picture.planes; ++plane, bits += picture.plane_row_bytes())
            for (int x = 0; x < picture.w; ++x)
                bitmap.row(y)[x] |= (bits[x / 8] >> (7 - x % 8) & 1) << plane;
}

} // namespace

int iff_read_bitmap(const char* filename, raster_bitmap& bitmap, Palette* palette) {
    // Done first, so that every error return leaves the bitmap without pixels.
    gr_init_bitmap_data(bitmap);
    // Opened separately to tell a missing file from one that fails to load, and to compare the
    // loaded size with the file's length.
    const CFileHandle file = cfopen(filename);
    if (!file)
        return IFF_NO_FILE;
    const auto bytes = cfload(filename);
    if (!bytes || bytes->size() != size_t(cfilelength(*file)))
        return IFF_READ_ERROR;

    iff_picture picture;
    if (const int result = iff_parse_bitmap(ByteReader(*bytes), picture); result != IFF_NO_ERROR)
        return result;
    // Zeroed, because convert_ilbm_to_pbm only sets bits.
    auto* pixels = static_cast<uint8_t*>(std::calloc(gr_pixel_memory_size(picture.w, picture.h), 1));
    if (!pixels)
        return IFF_NO_MEM;
    gr_init_bitmap(bitmap, BM_INDEX8, 0, 0, picture.w, picture.h, picture.w, pixels);
    if (picture.planar)
        convert_ilbm_to_pbm(picture, bitmap);
    else
        std::ranges::copy(picture.raw, pixels);
    if (palette)
        *palette = picture.palette;
    return IFF_NO_ERROR;
}

const char* iff_errormsg(int code) {
    static constexpr std::array MESSAGES{
        "No error.",
        "Not enough mem for loading or processing bitmap.",
        "IFF file has unknown FORM type.",
        "Not an IFF file.",
        "Cannot open file.",
        "Tried to save invalid type, like BM_RGB15.",
        "Bad data in file.",
        "ANIM file cannot be loaded with normal bitmap loader.",
        "Normal bitmap file cannot be loaded with anim loader.",
        "Array not big enough on anim brush read.",
        "Unknown mask type in bitmap header.",
        "Error reading file.",
    };
    // Codes index the list directly. A negative one becomes a huge size_t and gets the empty
    // string.
    return size_t(code) < MESSAGES.size() ? MESSAGES[code] : "";
}
