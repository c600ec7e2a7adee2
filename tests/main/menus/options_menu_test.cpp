/*
 * Changes sound, detail, resolution and weapon order through their menus and checks the values the
 * game then uses. The menus are opened by F2 in flight or directly through game.call. Values that
 * have to last are read back, the options by a second game after the first has ended, the weapon
 * order by write_player_file and read_player_file.
 */
#include "main/menus/options_menu.h"

#include "graphics2d/screen.h"
#include "main/menus/detail.h"
#include "main/menus/weapon_order_menu.h"
#include "main/pilot/config.h"
#include "main/pilot/player_file.h"
#include "main/pilot/weapon_order.h"
#include "main/render/render.h"
#include "support/front_end.h"
#include "support/process.h"
#include "texmap/texmap.h"

#include <gtest/gtest.h>

namespace {

TEST(Options, ChangesMadeInFlightSurviveARestart) {
    const ProcessResult first = run_in_child([] {
        {
            // The inner block ends the game before std::exit, which would not run the destructor
            // of a local object.
            GameInMenu game({"-320x200"});
            game.start_new_game();
            game.type(KEY_F2);
            game.screenshot("options");
            game.type_keys({KEY_ENTER, KEY_LEFT, KEY_LEFT});
            game.screenshot("sound");
            game.type_keys({KEY_ESC, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
            game.screenshot("detail");
            game.type_keys({KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_ESC});
            EXPECT_TRUE(game.is_flying());
            EXPECT_EQ(Render_depth, 6);
        }
        std::exit(testing::Test::HasFailure());
    });
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(contains(file_contents("korvane.cfg"), "DetailLevel=0\n"));

    const GameInMenu game;
    EXPECT_EQ(Render_depth, 6);
    EXPECT_EQ(Config_digi_volume, 2);
}

TEST(Options, CustomDetailSetsEachTableByItsOwnValue) {
    GameInMenu game;
    set_detail_level_parameters(2);
    game.call(do_detail_level_menu);
    // Page Up and Page Down push two neighbouring settings to opposite ends, so a depth taken from
    // the wrong setting would show.
    game.type_keys({KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_PAGE_UP, KEY_DOWN, KEY_PAGE_DOWN});
    game.screenshot("custom-detail");
    game.type(KEY_ESC);
    EXPECT_EQ(
        (std::array{Detail_level, Max_perspective_depth, Max_linear_depth, Render_depth, Max_linear_depth_objects}),
        (std::array{DETAIL_CUSTOM, 8, 17, 6, 3}));
}

TEST(Options, ResolutionChangesOnlyToAUsableSize) {
    GameInMenu game;
    game.start_new_game();
    const auto enter = [&](const char* size) {
        game.call(change_res);
        game.type_keys({KEY_UP, KEY_UP});
        game.type_text(size);
        game.screenshot("resolution");
        game.type(KEY_ESC);
    };
    // A size with no x, with nothing after it or with a negative side is dropped without a word.
    // 9999x300 is well formed, and its message stays open until the Enter below.
    for (const char* size : {"400", "400x", "-400x300", "400x-1", "9999x300"}) {
        enter(size);
        EXPECT_EQ(game.call_finished(), size[0] != '9') << "only a size too large is reported";
        EXPECT_EQ(grd_curscreen->width, 320) << size;
    }
    game.type(KEY_ENTER);
    enter("400x300");
    // Leaving by Esc applies the typed size, and the new mode is checked once frames have run.
    EXPECT_TRUE(game.run_frames(2));
    EXPECT_EQ(grd_curscreen->mode, make_screen_mode(400, 300));

    game.call(change_res);
    game.type_keys({KEY_SPACE, KEY_ENTER});
    EXPECT_TRUE(game.run_frames(2));
    EXPECT_EQ(grd_curscreen->mode, make_screen_mode(320, 200));
}

TEST(Options, TheDividerCanGoToTheTopOfTheWeaponOrderAndBack) {
    GameInMenu game({"-320x200"});
    game.call(reorder_primary);
    game.type_keys({KEY_UP | KEY_SHIFTED, KEY_ESC});
    EXPECT_EQ(primary_order, default_primary_order);

    game.call(reorder_primary);
    game.type(KEY_MINUS); // the divider's first character
    game.screenshot("weapon-order");
    for (int i = 0; i < 6; ++i)
        game.type(KEY_UP | KEY_SHIFTED);
    game.type(KEY_ESC);
    write_player_file();
    read_player_file();
    // The index is the weapon and the value its rank, negative below the divider. Weapon 4 holds
    // rank 1, so moving the divider down by one turns its -1 into 1 and highest_primary into 1.
    EXPECT_EQ(primary_order, (PrimaryOrder{-5, -4, -3, -2, -1, -6, -7, -8, -9, -10, -11, -12, -13}));
    EXPECT_EQ(highest_primary, 0);

    game.call(reorder_primary);
    game.type_keys({KEY_DOWN | KEY_SHIFTED, KEY_ENTER});
    EXPECT_EQ(primary_order[4], 1);
    EXPECT_EQ(highest_primary, 1);
}

} // namespace
