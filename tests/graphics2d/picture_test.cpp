/*
 * Checks the PCX and IFF readers and the PCX writer. Pictures are built in memory, written to a
 * file and read back by the game's code, then compared by pixel, by palette or by error code.
 * Small helpers damage a good file at a known place or put an IFF file together chunk by chunk, so
 * that each error case differs from a valid file in a known way. The last test damages files at
 * random and asks only that the readers survive.
 */
#include "datagen/format/font.h"
#include "datagen/format/picture.h"
#include "graphics2d/blit.h"
#include "graphics2d/draw.h"
#include "graphics2d/font.h"
#include "graphics2d/iff.h"
#include "graphics2d/pcx.h"
#include "graphics2d/rle.h"
#include "support/screenshot.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using datagen::Bytes;
using datagen::Image;

// Long runs above, no runs below, and every colour.
Image sample(int width, int height) {
    // In the upper half the colour changes every 70 pixels, which leaves runs longer than one run
    // code may cover. In the lower half neighbours differ by 37, so no two are equal.
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at(x, y) = uint8_t(y < height / 2 ? 190 + y + x / 70 : x * 37 + y);
    return image;
}

// The file is taken by value, so the caller's good copy stays whole for the next case.
Bytes with_byte(Bytes file, size_t offset, int value) {
    file.at(offset) = uint8_t(value);
    return file;
}

Bytes cut_to(Bytes file, size_t size) {
    file.resize(size);
    return file;
}

// The default bitmap is a temporary that lives until the call is over, for tests that want only
// the error code. A caller can pass a view of a canvas instead.
int read_pcx(const Bytes& file, raster_bitmap&& bitmap = OwnedBitmap()) {
    datagen::write_file("test.pcx", file);
    Palette palette;
    return pcx_read_bitmap("test.pcx", bitmap, BM_INDEX8, &palette);
}

int read_iff(const Bytes& file, raster_bitmap& bitmap, Palette* palette = nullptr) {
    datagen::write_file("test.iff", file);
    const int result = iff_read_bitmap("test.iff", bitmap, palette);
    // A bitmap must hold pixels exactly when reading succeeded. This needs a bitmap that is empty
    // beforehand.
    EXPECT_EQ(bitmap.data != nullptr, result == IFF_NO_ERROR);
    return result;
}

int read_iff(const Bytes& file) {
    OwnedBitmap bitmap;
    return read_iff(file, bitmap);
}

// The font is written, loaded, used and closed within the call, so the next call can reuse the
// file name.
void draw_centered(const datagen::FontInfo& info, int y) {
    datagen::write_file("test.fnt", write_font(info));
    raster_font* font = gr_init_font("test.fnt");
    gr_set_fontcolor(test_color(HUE_YELLOW), TRANSPARENT_BACKGROUND);
    gr_string(TEXT_CENTERED, y, "A A A\nAA");
    gr_close_font(font);
}

TEST(Pcx, AComposedScreenComesBackTheSame) {
    open_test_screen();
    datagen::write_file("back.pcx", write_pcx(sample(100, 60), test_palette()));
    Image ring(40, 40, TRANSPARENCY_COLOR);
    // The ring takes the pixels more than 11 and less than 19 away from (20, 20); the rest stays
    // transparent.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (std::abs(std::hypot(x - 20, y - 20) - 15) < 4)
                ring.at(x, y) = test_color(HUE_GREEN);

    std::vector<Image> screens;
    // The same scene is drawn with a plain and with a compressed sprite, and both must give the
    // same screen.
    for (const bool rle : {false, true}) {
        OwnedBitmap sprite = bitmap_of(ring);
        ASSERT_TRUE(!rle || gr_bitmap_rle_compress(sprite));
        // Reading the background afresh keeps the second round from darkening what the first one
        // left.
        ASSERT_EQ(pcx_read_fullscr("back.pcx", nullptr), PCX_ERROR_NONE);
        gr_bitmapm(295, 215, sprite);
        Gr_scanline_darkening_level = 14;
        gr_rect(100, 80, 219, 180);
        // The darkening level is shared by later drawing, so it is switched off before the text.
        Gr_scanline_darkening_level = GR_DARKENING_OFF;
        draw_centered({.width = 8, .first_char = 'A', .glyphs = {Image(9, 5, 1)}}, 90);
        draw_centered({.width = 8, .first_char = 'A', .glyphs = {ring}, .palette = test_palette()}, 100);
        screens.push_back(image_of(grd_curcanv->bitmap));
    }
    screenshot("composed");
    EXPECT_EQ(screens[0].pixels, screens[1].pixels);

    ASSERT_EQ(pcx_write_bitmap("shot.pcx", grd_curcanv->bitmap, gr_palette), PCX_ERROR_NONE);
    OwnedBitmap shot;
    Palette palette;
    ASSERT_EQ(pcx_read_bitmap("shot.pcx", shot, BM_INDEX8, &palette), PCX_ERROR_NONE);
    EXPECT_EQ(image_of(shot).pixels, screens[0].pixels);
    EXPECT_EQ(palette, gr_palette);
}

TEST(Pcx, ReportsWhatIsWrong) {
    const Bytes good = write_pcx(sample(9, 4), test_palette());
    // The file ends with a marker byte and 256 colours of three bytes, 769 bytes in all.
    const size_t marker = good.size() - 769;
    // Byte 1 is the version, byte 65 the number of planes, and byte 9 the high byte of the right
    // edge, which turns 8 into 0x8008. The cuts fall inside the header, before the last byte of
    // the pixels, right after the pixels and inside the palette, each with its own result. A
    // different marker byte is accepted.
    const std::pair<Bytes, int> cases[] = {
        {cut_to(good, 100), PCX_ERROR_NO_HEADER},          {with_byte(good, 1, 3), PCX_ERROR_WRONG_VERSION},
        {with_byte(good, 65, 3), PCX_ERROR_WRONG_VERSION}, {with_byte(good, 9, 0x80), PCX_ERROR_NO_HEADER},
        {cut_to(good, marker - 1), PCX_ERROR_READING},     {cut_to(good, marker), PCX_ERROR_NO_PALETTE},
        {cut_to(good, marker + 9), PCX_ERROR_READING},     {with_byte(good, marker, 0), PCX_ERROR_NONE},
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(read_pcx(file), expected) << pcx_errormsg(expected);

    OwnedBitmap bitmap(2, 2);
    EXPECT_EQ(pcx_read_bitmap("no.pcx", bitmap, BM_INDEX8, nullptr), PCX_ERROR_OPENING);
    EXPECT_EQ(pcx_write_bitmap("no/such.pcx", bitmap, {}), PCX_ERROR_OPENING);
    // On Linux this device can be opened but refuses every write for lack of space, so the failure
    // comes while writing and not while opening.
    EXPECT_EQ(pcx_write_bitmap("/dev/full", bitmap, {}), PCX_ERROR_WRITING);
}

TEST(Pcx, IsClippedToTheBitmapItIsReadInto) {
    open_test_screen();
    const GuardedCanvas canvas(5, 3);
    Bytes file = write_pcx(Image(9, 4, 200), test_palette());
    // The first byte after the header becomes a run of 63, while the row has 9 pixels and the
    // canvas only 5.
    file[128] = 0xFF; // a run far past the end of its row
    // The copy describes the same pixels, so what is read appears on the canvas.
    EXPECT_EQ(read_pcx(file, raster_bitmap(canvas.bitmap())), PCX_ERROR_NONE);
    EXPECT_EQ(count_pixels(canvas.bitmap(), 200), 15);
    EXPECT_TRUE(canvas.guard_is_intact());
}

TEST(Iff, EveryLayoutGivesTheSamePixels) {
    // Widths 5 and 255 do not fill whole bytes when a row is stored as bit planes; 24 and 64 do.
    for (const int width : {5, 24, 64, 255}) {
        const Image image = sample(width, 6);
        for (int layout = 0; layout < 8; ++layout) {
            // The three bits of layout switch the three options in every combination. Of 0x109,
            // only the low byte 9 is reported as the transparent colour.
            const datagen::IffOptions options{bool(layout & 1), bool(layout & 2), bool(layout & 4), 0x109};
            OwnedBitmap bitmap;
            Palette palette;
            ASSERT_EQ(read_iff(write_iff(image, test_palette(), options), bitmap, &palette), IFF_NO_ERROR);
            EXPECT_EQ(image_of(bitmap).pixels, image.pixels) << width << " wide, layout " << layout;
            EXPECT_EQ(palette[3 * test_color(HUE_RED, 20)], 40);
            EXPECT_EQ(iff_transparent_color, 9);
            EXPECT_EQ(iff_has_transparency, !options.mask_plane);
        }
    }
}

// The length is stored high byte first and does not count the zero that fills up odd data: one
// byte of data makes 4 + 4 + 1 + 1 = 10.
Bytes chunk(std::string_view id, const Bytes& data) {
    return Bytes().text(id).u32_big(data.size()).append(data).zeros(data.size() % 2);
}

Bytes form(std::initializer_list<Bytes> chunks, std::string_view type = "PBM ") {
    Bytes contents = Bytes().text(type);
    for (const Bytes& part : chunks)
        contents.append(part);
    return chunk("FORM", contents);
}

// The header is 20 bytes long, for a picture one row high. The 1 after masking says that the body
// is compressed.
Bytes header(int width, int planes = 8, int masking = 0) {
    return chunk("BMHD", Bytes().u16_big(width).u16_big(1).zeros(4).u8(planes).u8(masking).u8(1).zeros(9));
}

TEST(Iff, ReportsWhatIsWrong) {
    // As a signed byte 0xFD is -3, which repeats the next byte 1 + 3 = 4 times.
    const Bytes body = chunk("BODY", {0xFD, 7}); // four pixels
    // The body always gives four pixels, so a header of width 2 or 6 does not agree with it. The
    // first case is valid in spite of an odd unknown chunk and a colour map longer than 768 bytes.
    // The last claims a length of -8, which must not lead the reader backwards.
    const std::pair<Bytes, int> cases[] = {
        {form({header(4), chunk("JUNK", {1}), chunk("CMAP", Bytes(900)), body}), IFF_NO_ERROR},
        {chunk("LIST", {}), IFF_NOT_IFF},
        {form({}, "ANIM"), IFF_FORM_ANIM},
        {form({}, "8SVX"), IFF_UNKNOWN_FORM},
        {form({header(4, 8, 3), body}), IFF_UNKNOWN_MASK},
        {form({header(4), header(6), body}), IFF_BM_MISMATCH},
        {form({header(4)}), IFF_CORRUPT},
        {form({body, header(4)}), IFF_CORRUPT},
        {form({header(0), body}), IFF_CORRUPT},
        {form({header(2), body}), IFF_CORRUPT},
        {form({header(6), body}), IFF_CORRUPT},
        {form({header(32, 9), body}, "ILBM"), IFF_CORRUPT},
        {form({header(4), body, chunk("ANHD", {})}), IFF_CORRUPT},
        {form({header(4), body, Bytes().text("JUNK").u32_big(-8)}), IFF_CORRUPT},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(read_iff(entry.first), entry.second) << "case " << &entry - cases;
    OwnedBitmap bitmap;
    EXPECT_EQ(iff_read_bitmap("no.iff", bitmap, nullptr), IFF_NO_FILE);
}

TEST(Iff, ADeltaChangesTheBody) {
    // The 3 is the number of steps. The first 7 is skipped and stays, two 9s follow, then a 5 is
    // copied, which gives 7, 9, 9, 5.
    const Bytes delta = Bytes(4).append(Bytes{3, 0x81, 0, 2, 9, 1, 5}); // skip one, repeat twice, copy one
    OwnedBitmap bitmap;
    ASSERT_EQ(read_iff(form({header(4), chunk("BODY", {0xFD, 7}), chunk("DLTA", delta)}), bitmap), 0);
    EXPECT_EQ(image_of(bitmap).pixels, (Bytes{7, 9, 9, 5}));
}

TEST(Pictures, SurviveAnyDamage) {
    const Image image = sample(21, 6);
    const Bytes files[] = {write_pcx(image, {}), write_iff(image, {}), write_iff(image, {}, {true, true, true})};
    std::mt19937 random(4);
    for (int i = 0; i < 3000; ++i) {
        Bytes file = files[i % 3];
        // One place is near the start, one in the last 200 bytes and one anywhere, each changed
        // half of the time. The files must be at least 200 bytes long for the second place to
        // exist.
        for (const size_t place : {random() % 48, file.size() - 1 - random() % 200, random() % file.size()})
            if (random() % 2)
                file[place] = uint8_t(random());
        // Every seventh file is cut as well, but at least one byte always remains.
        if (i % 7 == 0)
            file.resize(1 + random() % file.size());
        // The remainder that chose the file also chooses the reader, so each format goes to its
        // own. Error codes are ignored here.
        if (i % 3 == 0)
            read_pcx(file);
        else
            read_iff(file);
    }
}

} // namespace
