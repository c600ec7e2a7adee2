// A network game between two builds.
#include "main/game/death.h"
#include "main/menus/main_menu.h"
#include "main/multi/kills.h"
#include "main/multi/peers.h"
#include "main/pilot/pilot.h"
#include "main/pilot/player_file.h"
#include "net/protocol/engine.h"
#include "support/duel.h"
#include "support/twin.h"

#include <optional>

namespace {

// The parameter says whether the first process hosts.
class SharedGame : public testing::TestWithParam<bool> {
protected:
    // Both are optional because they are made in SetUp, in this order: the game's arguments depend
    // on the role that the twin decides. The game is destroyed first, while the twin it trades
    // through still exists.
    std::optional<Twin> twin;
    std::optional<GameDriver> game;
    bool is_host = false;

    void SetUp() override {
        if (!Twin::is_second_process()) {
            REQUIRE_PRIVATE_NETWORK();
        }
        // True in exactly one process: with the parameter false, the first compares true with
        // false and is the guest, the second false with false and hosts.
        is_host = twin.emplace().is_first() == GetParam();
        // Two games on one machine need a loopback address and a port of their own.
        game.emplace(std::vector<std::string>{"-maxfps", "15", "-ip_nogetmyaddr", "-ip_baseport", is_host ? "0" : "1",
                                              "-ip_myaddr", is_host ? "127.0.0.1" : "127.0.0.2"});
        game->reach_main_menu();
        set_pilot_name(is_host ? "HOST" : "GUEST");
        write_player_file();
        game->each_millisecond([this] { keep_step(); });
    }

    void TearDown() override {
        // The hook uses members that are destroyed before the game, so it goes first. SetUp may
        // have ended before there was a game.
        if (game)
            game->each_millisecond(nullptr);
    }

    // Lets the game run until the other process has come as far, and returns its report.
    std::string meet(const std::string& report = "here") {
        // The report must not be empty, as that is the sign that the meeting is over: the wait
        // would end at once with the previous answer.
        own_report_ = report;
        EXPECT_TRUE(game->wait_until([this] { return own_report_.empty(); }));
        return other_report_;
    }

    void wait_for(const char* what, const std::function<bool()>& condition) {
        EXPECT_TRUE(game->wait_until(condition, 10'000)) << what;
    }

    void host_game() {
        game->choose_hidden_option(OPTION_UDP_MENU);
        game->type(KEY_ENTER);
        game->wait(2200); // the look at the other games
        game->type(KEY_ENTER);
    }

    void join_game() {
        game->choose_hidden_option(OPTION_UDP_MENU);
        game->type(KEY_DOWN), game->type(KEY_ENTER);
        game->type_text("127.0.0.1");
        game->type(KEY_ENTER);
        wait_for("the handshake", [] { return Network_status == NETSTATUS_BROWSING; });
        game->wait(200);
        game->type(KEY_UP), game->type(KEY_ENTER);
    }

    void wait_for_level() {
        wait_for("the level", [] { return Network_status == NETSTATUS_PLAYING; });
        game->wait(500);
        meet();
    }

    void shoot_down(int shooter) {
        // Each process moves only its own ship, so the victim places itself in the line of fire.
        // For a size of 4 it stands 10 units ahead of the gunner.
        if (Player_num != shooter) {
            const object& gunner = *ship_of(shooter);
            ConsoleObject->pos = gunner.pos + gunner.orient.forward * (gunner.size * 5 / 2);
            // The new position may lie in another segment.
            EXPECT_TRUE(update_object_seg(*ConsoleObject));
            local_player().shields = FIX_ONE;
            wait_for("the own death", [] { return Player_exploded; });
        } else {
            // Gives the victim's move time to arrive before the first shot.
            game->wait(400);
            game->press(BUTTON_R);
            // Expects exactly 1, so a player can be the shooter only once per game.
            wait_for("the kill", [=] { return kill_matrix[shooter][1 - shooter] == 1; });
            game->release(BUTTON_R);
            wait_for("the explosion", [=] { return ship_of(1 - shooter)->type == OBJECT_TYPE_GHOST; });
        }
        // Both must have seen the death before the victim returns, or the gunner could miss the
        // ghost it waits for.
        meet();
        if (Player_is_dead)
            game->tap(BUTTON_B);
        game->wait(500);
        meet();
    }

    void expect_agreement(const char* when) {
        const std::string view = testing::PrintToString(kill_matrix) + powerups_in_mine();
        EXPECT_EQ(view, meet(view)) << when;
    }

private:
    void keep_step() {
        // Trades at every STEP_MS-th millisecond, with or without a report, which keeps the two
        // games in step.
        if (++milliseconds_ % NetworkLab::STEP_MS != 0)
            return;
        const std::string report = twin->trade(own_report_);
        // Both sides see the same pair of reports in the same trade, so both leave the meeting at
        // the same step.
        if (!report.empty() && !own_report_.empty()) {
            other_report_ = report;
            own_report_.clear();
        }
    }

    int milliseconds_ = 0;
    std::string own_report_, other_report_; // the first is empty but while meeting
};

TEST_P(SharedGame, IsStartedFoughtLeftAndJoinedAgain) {
    if (is_host)
        host_game();
    // The guest waits here until the host has opened its game.
    meet();
    if (is_host) {
        wait_for("the guest", [] { return N_players == 2; });
        game->type(KEY_ENTER);
    } else {
        join_game();
    }
    wait_for_level();
    // Without a common level, the duels below would only run into their time limits.
    ASSERT_FALSE(HasFailure());

    for (const int shooter : {0, 1}) {
        shoot_down(shooter);
        EXPECT_EQ(kill_matrix[shooter][1 - shooter], 1);
        expect_agreement("after a kill");
    }

    // Now the guest is sent the objects, which it had loaded by itself before.
    if (!is_host) {
        game->type(KEY_ESC), game->type(KEY_ENTER);
        game->wait(500);
        EXPECT_EQ(Network_status, NETSTATUS_NONE);
        join_game();
    }
    // The host is still playing, so its first wait ends at once and it waits for the guest at the
    // meeting instead.
    wait_for_level();
    expect_agreement("after joining the running game");
}

INSTANTIATE_TEST_SUITE_P(EitherHosts, SharedGame, testing::Bool());

} // namespace
