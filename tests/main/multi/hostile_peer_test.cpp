// Messages of every type with wild contents. The sanitizers and Error are the judges.
#include "core/safe_file.h"
#include "main/world/movement.h"
#include "main/world/reactor.h"
#include "scripted_peers.h"
#include "support/network_lab.h"

#include <algorithm>
#include <random>

namespace {

enum Filling { ZEROS, ONES, NOISE, PLAUSIBLE };

std::mt19937 generator;

// A plausible message gets past the first checks: it has a real sender, and small numbers among the wild ones.
Bytes make_message(int type, Filling filling) {
    Bytes message(type < NETMSG_TYPE_COUNT ? message_length[type] : 8);
    for (uint8_t& byte : message) {
        const unsigned kind = filling == PLAUSIBLE ? generator() % 8 : +filling;
        byte = static_cast<uint8_t>(kind == ONES    ? 0xFF
                                    : kind == NOISE ? generator()
                                    : kind >= 5     ? generator() % 13
                                                    : 0);
    }
    message[0] = static_cast<uint8_t>(type);
    if (filling == PLAUSIBLE && generator() % 4)
        message[1] = static_cast<uint8_t>(1 + generator() % (N_players - 1));

    // A restore that names a game ends this one, as it is meant to.
    std::replace(message.begin() + 1, message.end(), NETMSG_RESTORE_GAME, NETMSG_REQ_PLAYER);
    if (type == NETMSG_RESTORE_GAME)
        std::fill(message.begin() + 2, message.end(), 0);
    return message;
}

void bombard(int rounds, const std::function<void()>& run_frame) {
    for (int round = 0; round < rounds; round++) {
        const auto filling = static_cast<Filling>(std::min<int>(round, PLAUSIBLE));
        for (int type = 0; type < (filling == PLAUSIBLE ? NETMSG_TYPE_COUNT : 256); type++) {
            const Bytes message = make_message(type, filling);
            multi_process_bigdata(message);
            multi_process_data(MessageBytes(message).first(generator() % message.size()));
        }

        // Undoes what would end the game before the test is over.
        local_player().flags |= PLAYER_FLAG_INVULNERABLE;
        Fuelcen_control_center_destroyed = false;
        for (int player = 0; player < N_players; player++)
            Players[player].connected = CONNECT_PLAYING;
        run_frame();
    }
}

void bombard_whole_game(int rounds, int seed) {
    NETWORK_LAB(lab);
    const auto [host, guest] = lab.start_game<2>(
        {{"-mprofile", "robots"}, [] { ASSERT_TRUE(replace_file("robots.pfl", "0=0\n2=1\n14=4\n")); }});
    guest->kill();
    host->run([=](GameDriver& game) {
        generator.seed(seed);
        bombard(rounds, [&] { EXPECT_TRUE(game.run_frames(1)); });
    });
}

using HostilePeer = ScriptedPeers;

TEST_F(HostilePeer, CannotCrashASmallMineWithEveryFitting) {
    start(COOPERATIVE);
    hud_of([] { bombard(300, [] { object_move_all(), run_for(0.01), forget_sent(); }); });
}

TEST(HostilePeerInAWholeGame, CannotCrashIt) { bombard_whole_game(60, 1); }

TEST(LongHostilePeer, CannotCrashAWholeGame) {
    bombard_whole_game(3000, testing::UnitTest::GetInstance()->random_seed());
}

} // namespace
