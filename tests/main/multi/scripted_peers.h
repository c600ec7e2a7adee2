// A running network game in a small mine, in which the test plays the other machines: it reads what the game sends
// them and makes up what they send. The local player is ANN, number 0; BOB and CAT are 1 and 2.
#pragma once

#include "datagen/format/bytes.h"
#include "main/game/game_mode.h"
#include "main/multi/messages.h"
#include "main/multi/peers.h"
#include "support/corridor.h"
#include "support/mine_fixture.h"
#include "support/process.h"

#include <gtest/gtest.h>

using datagen::Bytes;
using Messages = std::vector<Bytes>;
using Types = std::vector<int>;

constexpr int ANN = 0, BOB = 1, CAT = 2;

constexpr int ANARCHY = GAME_MODE_NETWORK;
constexpr int TEAM_ANARCHY = ANARCHY | GAME_MODE_TEAM;
constexpr int ROBOT_ANARCHY = ANARCHY | GAME_MODE_ROBOTS;
constexpr int COOPERATIVE = ROBOT_ANARCHY | GAME_MODE_COOP;

// The arena: a corridor of ten cubes. Objects 0 to 3 are the ships, in the segments of the same numbers.
enum ArenaObject { REACTOR = 4, ENERGY, FIRST_ROBOT, BOSS = FIRST_ROBOT + 5 };
constexpr int BOSS_TYPE = 17;
constexpr int AHEAD = SIDE_FRONT;
enum ArenaSegment { BEFORE_FIRST_DOOR = 4, BEFORE_SECOND_DOOR, BEFORE_WEAK_WALL, BEFORE_ILLUSION, MAKER, REACTOR_ROOM };

datagen::Level arena(int game_mode);

class ScriptedPeers : public testing::Test {
protected:
    static void start(int game_mode = ANARCHY) { start(game_mode, arena(game_mode)); }
    static void start(int game_mode, const datagen::Level& level);

    // Makes the local player another of the three, as if the same game ran on that player's machine.
    static void play_as(int player);

    static void receive(const Bytes& block) { multi_process_bigdata(block); }
    static void receive_packet(int sender, const Bytes& packet);
    static void announce_version(int player, int version);
    static void say(int player, std::string_view line);

    // Each of these takes what it returns.
    static std::vector<Bytes> packets_to(int player);
    static Messages sent_to(int player);
    static Types types_sent_to(int player);
    static std::vector<std::string> lines_sent_to(int player);
    static void forget_sent();

    // The HUD's messages while `action` runs, one to a line, without their colours.
    static std::string hud_of(const std::function<void()>& action);

    // Frames in which only the multiplayer code runs, while the peers keep in touch.
    static void run_for(double seconds);

    static int count_objects(ObjectType type, int id = -1); // those that are not about to go
};
