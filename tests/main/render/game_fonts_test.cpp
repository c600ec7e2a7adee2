/*
 * Loads the five game fonts in two resolutions and checks which one is in use after a change of
 * video mode. The fixture writes font files whose only glyph is one pixel wide, so the number of
 * pixels drawn equals the font's height and tells the files apart. Each test sets Args before
 * gamefont_init() reads them; heights_drawn_at() then switches the mode and draws with every slot.
 */
#include "core/args.h"
#include "datagen/format/font.h"
#include "graphics2d/screen.h"
#include "main/render/game_fonts.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

namespace {

using Heights = std::array<int, MAX_FONTS>;
constexpr Heights LOW{1, 2, 3, 4, 5}, HIGH{11, 12, 13, 14, 15};

// Each font is known by its height.
class GameFonts : public testing::Test {
protected:
    GameFonts() {
        int slot = 0;
        // The names stand in the order of the slots. The index moves on only after the second
        // file, so both resolutions of a font use the same slot.
        for (const std::string name : {"font1-1", "font2-1", "font2-2", "font2-3", "font3-1"}) {
            write_font_file(name + ".fnt", LOW[slot]);
            write_font_file(name + "h.fnt", HIGH[slot++]);
        }
        open_test_screen(640, 480);
    }

    static void write_font_file(const std::string& name, int height) {
        datagen::write_file(name, datagen::write_font({.width = 1, .first_char = 'A', .glyphs = {{1, height, 1}}}));
    }

    static Heights heights_drawn_at(int width, int height) {
        // The mode has to change first, because the entries of Gamefonts follow it.
        gr_set_mode(make_screen_mode(width, height));
        Heights heights;
        for (int slot = 0; slot < MAX_FONTS; ++slot) {
            // Without this the pixels of the previous slot would be counted again.
            gr_clear_canvas(0);
            gr_set_curfont(Gamefonts[slot]);
            gr_set_fontcolor(1, TRANSPARENT_BACKGROUND);
            gr_string(0, 0, "A");
            heights[slot] = count_pixels(grd_curcanv->bitmap, 1);
        }
        return heights;
    }
};

TEST_F(GameFonts, FollowTheVideoMode) {
    Args = {"korvane", "-hiresfont"};
    gamefont_init();
    EXPECT_EQ(heights_drawn_at(640, 480), HIGH);
    EXPECT_EQ(heights_drawn_at(320, 200), LOW);
    EXPECT_EQ(heights_drawn_at(640, 480), HIGH);
    EXPECT_STREQ(gamefont_curfontname(GFONT_BIG), "font1-1h.fnt");
}

TEST_F(GameFonts, AreHighResolutionOnlyIfAllFiveExist) {
    Args = {"korvane", "-hiresfont"};
    // One absent file is enough to turn all five back to low resolution, not just its own slot.
    std::remove("font2-2h.fnt");
    gamefont_init();
    EXPECT_EQ(heights_drawn_at(640, 480), LOW);
}

TEST_F(GameFonts, TheWidestOverrideThatFitsWins) {
    write_font_file("320.fnt", 32);
    write_font_file("800.fnt", 80);
    Args = {"korvane",  "-hiresfont", "-font320",  "320.fnt",    "-font640", std::string(64, 'x'),
            "-font800", "800.fnt",    "-font1024", "missing.fnt"};
    gamefont_init();
    // At 640 the override's name leads to no font, and the standard high-resolution font of height
    // 15 is preferred to the override for 320. At 1024 the file does not exist, so the override
    // for 800 stays in use.
    for (auto [width, height, expected] : {std::tuple{320, 200, 32}, {640, 480, 15}, {800, 600, 80}, {1024, 768, 80}})
        EXPECT_EQ(heights_drawn_at(width, height)[GFONT_SMALL], expected) << width;
}

} // namespace
