// Demos of real network games.
#include "core/safe_file.h"
#include "main/demo/demo_playback.h"
#include "main/game/player.h"
#include "main/multi/events.h"
#include "main/world/object.h"
#include "platform/keys.h"
#include "support/duel.h"

namespace {

// A menu over a network game takes one key a frame.
void answer(GameDriver& game, std::initializer_list<int> keys) {
    // The wait gives the menu a frame to take the key before the next one arrives.
    for (const int key : keys) {
        game.type(key);
        game.wait(200);
    }
}

void leave_game(GameDriver& game) {
    answer(game, {KEY_ESC, KEY_ENTER});
    game.wait(1500);
}

// Ends the recording and the game, and plays the demo from the main menu.
void stop_and_play(GameDriver& game) {
    answer(game, {KEY_F5, KEY_D, KEY_ENTER});
    leave_game(game);
    keyd_time_when_last_pressed -= i2f(60); // left idle, the menu picks the only demo there is
    ASSERT_TRUE(game.wait_until(demo_playing, 1000));
}

bool shows_ship_of(int player_num) {
    // Object 0 is left out, so this finds ships other than the one in the first slot.
    for (int objnum = 1; objnum <= Highest_object_index; ++objnum)
        if (Objects[objnum].type == OBJECT_TYPE_PLAYER && Objects[objnum].id == player_num)
            return true;
    return false;
}

TEST(MultiplayerDemo, ShowsTheKillsAndWhoCameAndWent) {
    NETWORK_LAB(lab);
    const auto [host, guest] = lab.start_game<2>();
    ON(*guest, answer(game, {KEY_F5}));
    ASSERT_TRUE(ON(*guest, demo_recording()));
    // The guest records throughout: first a kill, then a third player who joins and leaves. The
    // waits in the playback below have to follow this same order, since playback moves on while
    // they wait.
    shoot_down(lab, *guest, *host);
    Machine& late = lab.add_machine();
    late.join_udp_game();
    ASSERT_TRUE(lab.wait_until([&] { return late.is_playing(); }));
    lab.wait(500);
    ON(late, leave_game(game));
    // With both other machines gone, what the guest sees afterwards can come from the demo alone.
    host->kill();
    late.kill();

    guest->run([](GameDriver& game) {
        stop_and_play(game);
        EXPECT_EQ(Player_num, 1);
        EXPECT_EQ(N_players, 2);
        // The guest has a kill by now, but the header holds the totals from when the recording
        // began.
        EXPECT_EQ(Players[1].kills, 0);
        EXPECT_TRUE(game.wait_until([] { return shows_ship_of(0); }, 2000));
        game.screenshot("demo_of_a_duel");
        EXPECT_TRUE(game.wait_until([] { return Players[1].kills == 1 && Players[0].times_killed == 1; }));
        EXPECT_TRUE(game.wait_until([] { return N_players == 3 && Players[2].connected == CONNECT_PLAYING; }));
        EXPECT_STREQ(Players[2].name, "CHARLIE");
        EXPECT_TRUE(game.wait_until([] { return Players[2].connected == CONNECT_GONE; }));
        EXPECT_TRUE(game.wait_until([] { return !demo_playing(); }));
        EXPECT_STREQ(local_player().name, "BRAVO");
    });
}

TEST(MultiplayerDemo, CountsACooperativeGameFromItsHeaderAndBetweenLevels) {
    NETWORK_LAB(lab);
    // The function writes the profile that the -mprofile option names.
    const auto [host, guest] =
        lab.start_game<2>({{"-mprofile", "coop"}, [] { ASSERT_TRUE(replace_file("coop.pfl", "0=0\n3=1\n14=4\n")); }});
    ON(*guest, answer(game, {KEY_F5}), game.wait(500));
    // The score arrives while nothing is recorded, so the demo can learn of it only when recording
    // resumes.
    ON(*guest, Newdemo_state = DEMO_STATE_PAUSED); // as in the exit tunnel
    ON(*host, local_player().score = 700, multi_send_score());
    lab.wait(500);
    host->kill();

    guest->run([](GameDriver& game) {
        Newdemo_state = DEMO_STATE_RECORDING;
        // A value left over from the live game would show up as 3 in playback, where 0 is
        // expected.
        local_player().times_killed = 3; // which this kind of demo does not hold
        game.wait(500);
        stop_and_play(game);
        EXPECT_EQ(local_player().times_killed, 0);
        EXPECT_EQ(Players[0].score, 0);
        // The score goes from 0 in the header to 700, so the change made during the pause was
        // caught up on.
        EXPECT_TRUE(game.wait_until([] { return Players[0].score == 700; }, 2000));
    });
}

} // namespace
