/*
 * Runs the credits over the main menu and checks how they look and how they end. The fixture moves
 * to the menu entry when it is built, open_credits keeps the menu's pixels and palette before
 * pressing B, and is_back_in_menu compares with those, so it means nothing before open_credits.
 */
#include "graphics2d/palette.h"
#include "support/front_end.h"

#include <gtest/gtest.h>

namespace {

struct CreditsTest : testing::Test {
    CreditsTest() { game.tap({BUTTON_UP, BUTTON_UP}); }

    bool is_back_in_menu() const { return screen_pixels() == menu && gr_current_pal == palette; }
    void open_credits() {
        menu = screen_pixels();
        palette = gr_current_pal;
        game.tap(BUTTON_B);
    }

    GameInMenu game{{"-320x200"}};
    std::vector<uint8_t> menu;
    Palette palette;
};

TEST_F(CreditsTest, ScrollDimAtTheEdgesAndEndByThemselves) {
    put_file("credits.tex", "!MMMM\n$\n*\nhidden\tline\n!\n");
    open_credits();
    const auto stars = screen_pixels();
    // Sums the first palette component over the pixels that differ from the bare star picture, so
    // dimmer text gives a smaller sum.
    const auto light_of_text = [&] {
        const auto pixels = screen_pixels();
        int light = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            light += pixels[i] != stars[i] ? gr_current_pal[3 * pixels[i]] : 0;
        return light;
    };
    // The first line starts at row 209 and rises a row every 42.7 ms.
    game.wait(1000);
    const int at_bottom = light_of_text();
    game.wait(3800);
    const int in_middle = light_of_text();
    game.wait(3800);
    const int at_top = light_of_text();
    EXPECT_GT(std::min(at_bottom, at_top), 0);
    EXPECT_GT(in_middle, 2 * std::max(at_bottom, at_top));

    // After this wait 11,400 ms have passed, and 275 rows need about 11,740.
    game.wait(2800);
    EXPECT_FALSE(is_back_in_menu());
    game.wait(500); // 25 lines of 11 rows have passed
    EXPECT_TRUE(is_back_in_menu());
}

TEST_F(CreditsTest, EndAtAKeyOrWithoutTheirPicture) {
    open_credits();
    game.wait(7000);
    game.screenshot("credits");
    game.tap(BUTTON_X);
    EXPECT_TRUE(is_back_in_menu());

    put_file("stars.pcx", "damaged");
    open_credits();
    EXPECT_TRUE(is_back_in_menu());
}

} // namespace
