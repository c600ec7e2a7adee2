/*
 * The cockpit and the status bar are checked pixel by pixel: each test sets the player's values,
 * draws a frame and looks for gauge pictures, black pixels or text at fixed places. The fixture
 * starts one flight at 320x200 in the full cockpit, the size these coordinates belong to. Where
 * only the drawing matters, game.draw() is used with a GameTime set by hand; fades that need time
 * to pass use game.wait().
 */
#include "flight.h"
#include "graphics2d/blit.h"
#include "main/cockpit/gauge_ids.h"
#include "main/cockpit/hud.h"
#include "main/cockpit/weapon_box_shapes.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/game/game_clock.h"
#include "main/game/screen.h"
#include "main/weapons/weapon_select.h"
#include "support/screen_text.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

namespace {

constexpr Pixel SHIELD_RING{146, 155};
constexpr PixelRect SHIP_ICON{158, 167, 170, 179};
constexpr PixelRect PRIMARY_PICTURE{68, 156, 84, 188};

struct Cockpit : testing::Test {
    Flight game{{"-320x200"}};
    player& me = local_player();

    Cockpit() { game.select_view(COCKPIT_FULL); }

    void take_vulcan() {
        me.primary_owned |= 1 << PRIMARY_VULCAN;
        me.primary_ammo[PRIMARY_VULCAN] = 196;
        Primary_weapon = PRIMARY_VULCAN;
    }
};

} // namespace

TEST_F(Cockpit, GaugesShowInEveryFrame) {
    me.energy = 50_fx;
    me.shields = 95_fx;
    me.flags |= PLAYER_FLAG_RED_KEY;
    take_vulcan();
    // Forces a full redraw, so nothing left from earlier frames can satisfy the checks.
    forget_drawn_cockpit();
    // Checks after 2 frames and again after 100 in all, to catch a gauge that is drawn once and
    // then painted over.
    for (const int frames : {2, 98}) {
        game.run_frames(frames);
        EXPECT_TRUE(gauge_shows_at(0, SHIELD_RING));
        EXPECT_TRUE(gauge_shows_at(26, {43, 172}));
        EXPECT_TRUE(gauge_shows_at(27, {45, 152}));
        // At half energy 32 pixels of each bar are blank, the same number left and right.
        EXPECT_EQ(count_color({77, 131, 133, 131}, 0), 32);
        EXPECT_EQ(count_color({192, 138, 253, 138}, 0), 32);
        // The display scales the ammunition: 196 is shown as 2500.
        EXPECT_TRUE(screen_shows("2500"));
        EXPECT_TRUE(screen_shows("PX: 0"));
    }
    game.screenshot("cockpit");
}

TEST_F(Cockpit, ShieldGaugeFollowsShieldsAndInvulnerability) {
    // The picture is 9 less the whole tens of shields: 89.4 gives 9 - 8 = 1 and 10 gives 8.
    // Shields of 200 or -20 would fall outside and are held at 0 and 9.
    for (const auto& [shields, gauge] : {std::pair{200_fx, 0}, {89.4_fx, 1}, {10_fx, 8}, {5_fx, 9}, {-20_fx, 9}}) {
        me.shields = shields;
        game.draw();
        EXPECT_TRUE(gauge_shows_at(gauge, SHIELD_RING)) << f2i(shields);
    }

    me.flags |= PLAYER_FLAG_INVULNERABLE;
    me.invulnerable_start = GameTime = 100_fx;
    // A quarter of a second brings the animation to its third picture. The next draw has no
    // length, so it shows that picture without moving on.
    game.draw(0.25_fx);
    game.draw();
    EXPECT_TRUE(gauge_shows_at(GAUGE_INVULNERABLE + 2, SHIELD_RING));
    // Towards the end the two gauges alternate: the shields, still at -20, show at 27.1 seconds
    // and the invulnerability at 27.6.
    for (const auto& [time, gauge] : {std::pair{127.1_fx, 9}, {127.6_fx, GAUGE_INVULNERABLE + 2}}) {
        GameTime = time;
        game.draw();
        EXPECT_TRUE(gauge_shows_at(gauge, SHIELD_RING));
    }
}

TEST_F(Cockpit, WeaponChangeFadesOutAndInWithinTheMask) {
    take_vulcan();
    // In the middle of the change the old picture has faded out and the new one is still dark.
    game.wait(450);
    EXPECT_TRUE(brightness_of(PRIMARY_PICTURE) < 4000) << brightness_of(PRIMARY_PICTURE);
    game.wait(650);
    const raster_bitmap& picture = piggy_resident_bitmap(Weapon_info[WEAPON_VULCAN].gauge_picture);
    // The picture's top left corner is at (64, 154), hence row 180 - 154.
    EXPECT_EQ(screen_pixel(64 + picture.w / 2, 180), picture.row(180 - 154)[picture.w / 2]);
    EXPECT_TRUE(screen_shows("Vulcan"));

    const OwnedBitmap art(320, 200);
    // A clean copy of the cockpit picture to compare with.
    gr_bm_ubitblt(320, 200, 0, 0, 0, 0, piggy_resident_bitmap(cockpit_bitmap[COCKPIT_FULL]), art);
    for (Gauge_hud_mode = 0; Gauge_hud_mode < HUD_LAYOUT_COUNT; ++Gauge_hud_mode) {
        game.draw();
        for (const auto& [rect, rows] : {COCKPIT_PRIMARY_BOX, COCKPIT_SECONDARY_BOX})
            for (int y = rect.top; y <= rect.bottom; ++y)
                for (int x = rect.left; x <= rect.right; ++x) {
                    // Each row has its own span, counted from the left edge of the box. Outside it
                    // the screen must still show the cockpit picture, whatever the HUD layout.
                    const auto [first, last] = rows[y - rect.top];
                    ASSERT_TRUE((x >= rect.left + first && x <= rect.left + last) ||
                                screen_pixel(x, y) == art.row(y)[x]);
                }
    }
}

TEST_F(Cockpit, LaserBoxShowsLevelAndQuad) {
    me.laser_level = 3;
    me.flags |= PLAYER_FLAG_QUAD_LASERS;
    game.draw();
    // Laser levels count from 0 but are shown from 1.
    EXPECT_TRUE(screen_shows("Lvl: 4\nQuad"));
}

TEST_F(Cockpit, ShipIconFadesUnderACloakAndBlinksBeforeItEnds) {
    const int undarkened = brightness_of(SHIP_ICON);
    me.flags |= PLAYER_FLAG_CLOAKED;
    me.cloak_start = GameTime;
    game.wait(700);
    EXPECT_EQ(brightness_of(SHIP_ICON), 0);

    // Moves the start back, so that the cloak is 27.5 seconds old and about to end. The icon must
    // then turn bright and dark again, each within half a second.
    me.cloak_start = GameTime - 27.5_fx;
    EXPECT_TRUE(game.wait_until([&] { return brightness_of(SHIP_ICON) > undarkened / 2; }, 500));
    EXPECT_TRUE(game.wait_until([&] { return brightness_of(SHIP_ICON) < undarkened / 4; }, 500));
    me.flags &= ~PLAYER_FLAG_CLOAKED;
    game.draw();
    EXPECT_EQ(brightness_of(SHIP_ICON), undarkened);
}

TEST_F(Cockpit, HomingLightStaysLitBetweenBlinks) {
    me.homing_distance = 50_fx;
    // The light is on in the first half of a second and off in the second. Each state is drawn
    // twice, as the second draw finds nothing changed and must still leave the right picture.
    for (const auto& [time, lit] : {std::pair{8.3_fx, true}, {8.4_fx, true}, {8.6_fx, false}, {8.7_fx, false}}) {
        GameTime = time;
        game.draw();
        EXPECT_TRUE(gauge_shows_at(lit ? GAUGE_HOMING_LIGHT_ON : GAUGE_HOMING_LIGHT_OFF, {7, 171}));
    }
}

TEST_F(Cockpit, StatusBarShowsLivesScoreAndEnergy) {
    game.select_view(COCKPIT_STATUS_BAR);
    me.score = 12345;
    me.energy = 25_fx;
    me.flags |= PLAYER_FLAG_GOLD_KEY;
    // With the bitmaps paged out, drawing has to bring them back in by itself.
    piggy_bitmap_page_out_all();
    game.draw();
    EXPECT_TRUE(screen_shows("12345\nx 2"));
    EXPECT_TRUE(gauge_shows_at(31, {11, 169}));
    // At an energy of 25 the upper 30 rows of the bar are black, and colour begins in row 185.
    EXPECT_EQ(count_color({98, 155, 114, 184}, 0), 17 * 30);
    EXPECT_LT(count_color({98, 185, 114, 185}, 0), 17);
    game.screenshot("status_bar");

    // The lives shown leave out the ship in flight, so with one life there is no icon.
    me.lives = 1;
    game.draw();
    EXPECT_FALSE(gauge_shows_at(GAUGE_LIVES, {266, 185}));
}
