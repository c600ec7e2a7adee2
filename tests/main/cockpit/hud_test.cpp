/*
 * What the HUD writes over the view is tested here: score and extra lives, weapon and energy
 * readouts, the reticle, the kill list, the homing warning and the radar. The tests that need a
 * picture start a Flight, change the player or the globals and search the drawn screen for text or
 * gauges. The others call the function under test directly. Many of the values are globals that
 * outlast a test, so each test sets those it depends on.
 */
#include "core/strings.h"
#include "flight.h"
#include "graphics3d/view.h"
#include "main/cockpit/gauge_ids.h"
#include "main/cockpit/hud.h"
#include "main/cockpit/hud_message.h"
#include "main/cockpit/kill_list.h"
#include "main/cockpit/radar.h"
#include "main/cockpit/score.h"
#include "main/data/text.h"
#include "main/game/cheats.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/screen.h"
#include "main/multi/kills.h"
#include "main/weapons/weapon_select.h"
#include "net/protocol/records.h"
#include "support/corridor.h"
#include "support/listener.h"
#include "support/process.h"
#include "support/screen_text.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

TEST(Score, ExtraLifeIsAnnouncedForThreeSeconds) {
    Flight game({"-640x480", "-maxfps", "10"});
    // 49'900 + 200 = 50'100 passes 50'000, which earns a life.
    local_player().score = 49'900;
    testing::internal::CaptureStdout();
    add_points_to_score(200);
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), txt(TXT_EXTRA_LIFE)));
    EXPECT_EQ(local_player().lives, INITIAL_LIVES + 1);

    game.wait(1000);
    // The 200 below the score are the points just added.
    EXPECT_TRUE(screen_shows("Score: 50100\n200\nx 3"));
    game.screenshot("full_screen_640");
    // Now 2.8 seconds after the award, so the message still stands; 0.4 seconds later it is gone.
    game.wait(1800);
    EXPECT_TRUE(screen_shows(txt(TXT_EXTRA_LIFE)));
    game.wait(400);
    EXPECT_FALSE(screen_shows(txt(TXT_EXTRA_LIFE)));
    game.wait(1000);
    // The added points last longer than the message: they are gone after 4.2 seconds.
    EXPECT_EQ(score_display, 0);
}

TEST(Score, CountsOnlyWhereItShould) {
    struct Case {
        int mode;
        bool cheats;
        void (*award)(int);
        int score, lives;
    };
    constexpr int COOP = GAME_MODE_NETWORK | GAME_MODE_COOP;
    // 40'000 + 70'000 passes both 50'000 and 100'000, so a full award is worth two lives. Cheats
    // stop points and lives alike. Cooperative games count points without giving lives, and other
    // network games do neither.
    for (const Case c : {Case{GAME_MODE_NORMAL, false, add_points_to_score, 110'000, 2},
                         {GAME_MODE_NORMAL, false, add_bonus_points_to_score, 110'000, 2},
                         {GAME_MODE_NORMAL, true, add_points_to_score, 40'000, 0},
                         {GAME_MODE_NORMAL, true, add_bonus_points_to_score, 40'000, 0},
                         {COOP, false, add_points_to_score, 110'000, 0},
                         {GAME_MODE_NETWORK, false, add_points_to_score, 40'000, 0}}) {
        Game_mode = c.mode;
        Cheats_enabled = c.cheats;
        local_player().score = 40'000;
        // Starting from none, the lives at the end are the number awarded.
        local_player().lives = 0;
        c.award(70'000);
        EXPECT_EQ(local_player().score, c.score);
        EXPECT_EQ(local_player().lives, c.lives);
    }
    // However many awards come one after another, the display time stays at four seconds.
    EXPECT_EQ(score_time, 4_fx);
}

TEST(Hud, EachLayoutShowsTheWeaponsItsOwnWay) {
    Flight game;
    player& me = local_player();
    me.energy = 77_fx;
    me.shields = 63_fx;
    me.flags |= PLAYER_FLAG_QUAD_LASERS | PLAYER_FLAG_CLOAKED | PLAYER_FLAG_GOLD_KEY;
    me.cloak_start = GameTime;
    me.primary_ammo[PRIMARY_VULCAN] = 392;
    me.secondary_ammo = {14, 0, 9, 0, 0};
    // One text for each layout, indexed by Gauge_hud_mode. The laser level of 0 is shown as 1 and
    // the 392 rounds as 5000.
    const char* const expected[] = {"Energy: 77\nShields: 63\nQuad Laser 1\nRocket 14\nPROX 9",
                                    "Energy: 77\nQ1\nV5000\n14", "77\n63\nQ1\nV5000\n14", "77\n63\nQ1\nV5000\n14"};
    for (Gauge_hud_mode = 0; Gauge_hud_mode < HUD_LAYOUT_COUNT; ++Gauge_hud_mode) {
        game.draw();
        EXPECT_TRUE(screen_shows(expected[Gauge_hud_mode])) << Gauge_hud_mode;
        // Only the layouts before HUD_LAYOUT_COLUMNS spell out the labels.
        EXPECT_EQ(screen_shows("Energy"), Gauge_hud_mode < HUD_LAYOUT_COLUMNS);
        EXPECT_TRUE(screen_shows("Cloaked"));
        EXPECT_TRUE(gauge_shows_at(GAUGE_HUD_KEYS + 1, {10, 17}));
    }

    // A message of 51 characters makes the score give way, even with a letter as narrow as i.
    hud_message(HUD_CLASS_GENERAL, "%s", std::string(51, 'i').c_str());
    game.draw();
    EXPECT_FALSE(screen_shows("Score"));
}

TEST(Hud, ReticleShowsWhatIsReady) {
    Flight game;
    // Draws first, since the reticle on the screen still shows the state before the last change.
    // The three parts are separate pictures, each at its own place.
    const auto shows = [&](int cross, int primary, int secondary) {
        game.draw();
        return gauge_shows_at(GAUGE_RETICLE_CROSS + cross, {156, 118}) &&
               gauge_shows_at(GAUGE_RETICLE_PRIMARY + primary, {145, 126}) &&
               gauge_shows_at(GAUGE_RETICLE_SECONDARY + secondary, {148, 121});
    };
    EXPECT_TRUE(shows(1, 1, 2));
    local_player().energy = 0;
    local_player().secondary_ammo = {};
    EXPECT_TRUE(shows(0, 0, 0));
    Secondary_weapon = SECONDARY_SMART;
    EXPECT_TRUE(shows(1, 0, 3));
}

TEST(Hud, KillListRanksPlayersAndTeams) {
    Flight game;
    N_players = 6;
    for (int i = 0; i < N_players; ++i) {
        copy_text(Players[i].name, "PILOT" + std::to_string(i));
        Players[i].connected = CONNECT_PLAYING;
        // The ranking is set by hand, as no kill is reported that would sort it.
        sorted_kills[i] = i;
    }
    Players[0].kills = -1; // one suicide
    Players[0].times_killed = 1;
    Players[5].kills = 3;
    Players[5].times_killed = 1;
    Game_mode = GAME_MODE_NETWORK;
    Show_kill_list = KILL_LIST_EFFICIENCY;
    game.draw();
    // With a negative number of kills the efficiency is shown as 0%, not below.
    EXPECT_TRUE(screen_shows("-1/1(0%)\nPILOT4\n3/1("));
    game.screenshot("kill_list");

    copy_text(Netgame.team_name[1], "MOLES");
    team_kills = {0, 42};
    Show_kill_list = KILL_LIST_TEAMS;
    // The frame of two seconds outlasts the timer of one. The list is still drawn in that frame
    // and is switched off with it.
    Show_kill_list_timer = 1_fx;
    game.draw(2_fx);
    EXPECT_TRUE(screen_shows("MOLES\n42"));
    EXPECT_EQ(Show_kill_list, KILL_LIST_OFF);
    // Game_mode is a global and would carry over into the next test.
    Game_mode = GAME_MODE_NORMAL;
}

TEST(Hud, HomingBeepQuickensAndSurvivesAnEarlierClock) {
    start_listening();
    const auto beeps_in_a_second = [](fix distance) {
        local_player().homing_distance = distance;
        size_t beeps = 0;
        // 256 steps of 1/256 make exactly one second.
        for (int frame = 0; frame < 256; ++frame, GameTime += FIX_ONE / 256) {
            play_homing_warning();
            beeps += sounds_heard().size();
        }
        return beeps;
    };
    GameTime = 500_fx;
    EXPECT_EQ(beeps_in_a_second(NO_HOMING_WEAPON), 0u);
    EXPECT_EQ(beeps_in_a_second(1_fx), 16u);
    // The clock jumps back from over 500 to 10, as when another game begins. If the warning waited
    // for the time of its last beep to pass, it would stay silent.
    GameTime = 10_fx;
    EXPECT_EQ(beeps_in_a_second(1000_fx), 2u);
}

TEST(Radar, PlacesObjectsByAngleAndDimsThemByRange) {
    open_test_screen(300, 300);
    build_corridor(1);
    Cockpit_mode = COCKPIT_FULL_SCREEN;
    Game_window_w = Game_window_h = 300; // a scope of 50, centred on (25, 25)
    g3_start_frame();
    g3_set_view_matrix({}, vmd_identity_matrix, FIX_ONE);
    // Sets scale and matrix by hand, so that the shape of the window cannot distort the positions
    // below.
    Matrix_scale = {FIX_ONE, FIX_ONE, FIX_ONE};
    View_matrix = vmd_identity_matrix;
    object& robot = add_object(OBJECT_TYPE_ROBOT, 0, {});

    struct Case {
        vms_vector position;
        int x, y, shade; // a shade of -1: no dot
    };
    // The distance from the centre grows with the angle from straight ahead: 90 degrees give 25 *
    // 90 / 180 = 12 pixels, and almost straight behind reaches the rim. The shade is about 30 less
    // a tenth of the range, so 150 gives 15. Exactly ahead or behind there is no direction to draw
    // in, and at 300 the dot is out of range.
    for (const Case c : {Case{at(1, 0, 10), 26, 25, 29},
                         {at(0, 0, 10), 0, 0, -1},
                         {at(0, 250, 0), 25, 12, 5},
                         {at(-1, 0, -150), 1, 25, 15},
                         {at(0, 0, -150), 0, 0, -1},
                         {at(300, 0, 0), 0, 0, -1}}) {
        robot.pos = c.position;
        // Removes the dot of the case before, which would otherwise be counted again.
        gr_clear_canvas(0);
        radar_render_frame();
        int dots = 0;
        for (int y = 0; y <= 50; ++y)
            for (int x = 0; x <= 50; ++x)
                if (hue_of(screen_pixel(x, y)) == HUE_RED) {
                    ++dots;
                    EXPECT_NEAR(x, c.x, 1);
                    EXPECT_NEAR(y, c.y, 1);
                    EXPECT_NEAR(shade_of(screen_pixel(x, y)), c.shade, 1);
                }
        // One dot if a shade is expected, otherwise none.
        EXPECT_EQ(dots, c.shade >= 0) << testing::PrintToString(c.position);
    }
}
