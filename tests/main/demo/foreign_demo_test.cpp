// Demos built byte by byte: multiplayer ones, and damaged ones.
#include "core/format.h"
#include "core/safe_file.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/demo/demo_playback.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/game/startup.h"
#include "main/multi/kills.h"
#include "main/weapons/weapon_select.h"
#include "main/world/object.h"
#include "support/game_driver.h"
#include "support/screen_text.h"
#include "support/short_mission.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// A team game of "ANN" against "BOB", as BOB recorded it.
class TeamDemo {
public:
    // Writes the whole header and the event that enters level 1. The tests patch bytes by offset,
    // so the layout matters: byte 0 marks a demo, byte 1 is the version, and the number of players
    // is at 3 + 4 + 4 + 1 + 6 + 5 = 23, after the two team names.
    explicit TeamDemo(const std::string& mission = SHORT_MISSION) {
        add({1, 13, 2}).number(0, 4).number(0x104 | 1 << 16, 4).add({0b10}).text("Blue").text("Red");
        add({2}).text("ANN").add({1, 0, 0, 0, 0}).text("BOB").add({1, 0, 0, 0, 0});
        zeros(21).text(mission).add({100, 100}).zeros(6).add({28, 1, 1});
    }

    TeamDemo& add(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    TeamDemo& zeros(int count) { return add(Bytes(count)); }
    // The length byte counts the closing zero: "Red" becomes 4, R, e, d, 0. The longest text that
    // fits is therefore 254 characters.
    TeamDemo& text(const std::string& s) { return number(int(s.size()) + 1, 1).add({s.begin(), s.end()}).zeros(1); }
    // Little-endian, with negative values in two's complement: -1 in four bytes is 255 four times.
    TeamDemo& number(int value, int width) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> 8 * i));
        return *this;
    }

    // A ship that looks along the corridor, this far down it.
    TeamDemo& ship(int event, int id, int distance) {
        // The three 127s lie on the diagonal of a 3 by 3 matrix, so all ships face the same way. A
        // ship takes 71 bytes with its event code.
        add({uint8_t(event), 1, 4, uint8_t(id), 0, uint8_t(id), 0, 127, 0, 0, 0, 127, 0, 0, 0, 127});
        number(-640, 2).number(-640, 2).number(640 + 64 * distance, 2).zeros(8);
        return zeros(12).add({255}).zeros(24).number(-1, 4);
    }

    TeamDemo& frames(int count) {
        // The viewer is player 1 and the ship ahead is player 0. One frame takes 3 + 8 + 2 * 71 =
        // 153 bytes, and its number runs on over later calls, so events can be added between two
        // calls without a gap.
        for (int i = 0; i < count; ++i)
            record(2).number(frame_number_++, 4).number(FIX_ONE / 30 + 100, 4).ship(3, 1, -9).ship(4, 0, 9);
        return *this;
    }

    // Writes the end record, with totals that agree with two BOB_KILLS_ANN in the demo: two deaths
    // for ANN and two kills for BOB. Its length field leaves out the code byte and itself, which
    // comes to 60 here.
    TeamDemo& end() {
        const size_t start = bytes.size();
        record(0).add({0b01}).zeros(7).add({50, 60}).zeros(27);
        add({2}).text("ANN").add({1, 2, 0, 0, 0}).text("BOB").add({1, 0, 0, 2, 0});
        return number(int(bytes.size() - start - 1), 2).add({1, 0});
    }

    void write(const char* name = "team.dem") const { ASSERT_TRUE(replace_file(name, bytes)); }

    Bytes bytes;

private:
    TeamDemo& record(uint8_t code) {
        // Measures back to the start of the previous record and moves the mark here in one step.
        // The first record counts from the start of the file, so its length covers the header.
        const int length = int(bytes.size() - std::exchange(frame_start_, bytes.size()));
        return add({code}).number(length, 2);
    }

    size_t frame_start_ = 0;
    int frame_number_ = 0;
};

// Two events: one adds a death to player 0, the other a kill to player 1.
const Bytes BOB_KILLS_ANN{32, 0, 33, 1, 1};

// Runs a game that stands in the main menu and feeds it demos, either through the idle menu or by
// a direct call.
class ForeignDemo : public testing::Test {
protected:
    void SetUp() override { game.reach_main_menu(); }

    // As the idle main menu would, but without the wait: runs the whole demo. Returns the messages that came up.
    int play_through(const Bytes& file, const char* name = "try.dem") {
        // The file has the same name whatever is asked for, so a null name leaves playback to find
        // it by itself.
        EXPECT_TRUE(replace_file("try.dem", file));
        game.call([name] {
            newdemo_start_playback(name);
            try {
                while (demo_playing())
                    newdemo_playback_one_frame();
            } catch (const LeaveGame&) {
            }
        });
        // A message holds up the call until a key is typed, so the number of keys needed is the
        // number of messages. The limit of 5 ends the loop if they never stop.
        int messages = 0;
        for (; !game.call_finished() && messages < 5; ++messages)
            game.type(KEY_ESC);
        // However playback ended, the pilot, the player number and the timer must be as they were
        // before it.
        EXPECT_EQ(Newdemo_state, DEMO_STATE_NONE);
        EXPECT_EQ(Function_mode, FUNCTION_MODE_MENU);
        EXPECT_EQ(Player_num, 0);
        EXPECT_STREQ(local_player().name, "A");
        EXPECT_EQ(timer_paused, 1) << "the main menu's own";
        return messages;
    }

    // Members are initialised in the order they are declared, so the mission is on disk before the
    // driver starts the game.
    const bool written = (write_short_mission(), true);
    GameDriver game;
};

TEST_F(ForeignDemo, AMultiplayerOneKeepsItsTotalsInBothDirections) {
    TeamDemo demo;
    // The kills follow frames 11 and 17, counted from 0, with a newcomer and a text of the
    // greatest length in between.
    demo.frames(12).add(BOB_KILLS_ANN).add({29, 0, 6, 99}).add({20, 0, 7, 0}).frames(3);
    demo.add({34, 2, 1}).text("A VERY LONG CALLSIGN").add({14}).text(std::string(254, 'x')).frames(3);
    demo.add(BOB_KILLS_ANN).add({36, 2}).frames(30).end().write();
    ASSERT_TRUE(game.wait_until(demo_playing, 50'000));
    game.run_frames(5);
    game.screenshot("demo_4_team");
    EXPECT_STREQ(local_player().name, "BOB");

    // Past frame 20 both kills have been played. The newcomer makes three players, and the long
    // name is cut to eight characters.
    game.wait_until([] { return NewdemoFrameCount > 20; });
    game.tap(BUTTON_DOWN);
    EXPECT_EQ(std::tuple(Players[1].kills, Players[0].times_killed, team_kills[1], N_players), std::tuple(2, 2, 2, 3));
    EXPECT_STREQ(Players[2].name, "A VERY L");
    EXPECT_EQ(multi_get_kill_list().front(), 1);
    EXPECT_EQ(Primary_weapon, 0);
    game.wait(20'000);
    EXPECT_TRUE(is_cloaked(Players[0])) << "a cloak does not run out while the demo stands still";

    // Rewinding to the first frame has to take back every kill, the newcomer and the cloak.
    game.press(BUTTON_LEFT);
    game.wait_until([] { return NewdemoFrameCount == 0; });
    game.release(BUTTON_LEFT);
    EXPECT_EQ(std::tuple(Players[1].kills, Players[0].times_killed, team_kills[1], N_players), std::tuple(0, 0, 0, 2));
    EXPECT_FALSE(is_cloaked(Players[0]));

    // The jump to the end takes the shields from the end record, which says 60 where the header
    // says 100.
    game.type(KEY_CTRLED | KEY_RIGHT);
    EXPECT_EQ(std::tuple(Players[1].kills, local_player().shields, is_cloaked(Players[0])),
              std::tuple(2, i2f(60), true));
    game.tap(BUTTON_START);
    EXPECT_EQ(Player_num, 0);
    EXPECT_STREQ(local_player().name, "A");
}

TEST_F(ForeignDemo, OneCutOffAfterItsHeaderLeavesTheIdleMenuStanding) {
    // There is neither a frame nor an end record, so the first read after the header fails.
    TeamDemo().write();
    ASSERT_TRUE(game.wait_until(demo_playing, 50'000));
    game.wait(1000);
    game.screenshot("demo_5_cut_off");
    EXPECT_TRUE(demo_playing()) << "still in its message";
    game.type(KEY_ESC);
    EXPECT_EQ(Newdemo_state, DEMO_STATE_NONE);
    EXPECT_STREQ(local_player().name, "A");
    // Takes away the demo that the idle menu would pick again.
    std::remove("team.dem");
    game.start_new_game();
}

TEST_F(ForeignDemo, EachFaultGetsOneMessage) {
    // Places the event in the fourth frame, with good frames and a proper end after it, so that it
    // is the one thing out of the ordinary.
    const auto with_event = [](const Bytes& event) { return TeamDemo().frames(4).add(event).frames(2).end().bytes; };
    const auto with_byte = [&](size_t offset, uint8_t value) {
        Bytes file = with_event({});
        file.at(offset) = value;
        return file;
    };
    EXPECT_EQ(play_through(with_event({})), 0);
    EXPECT_EQ(play_through(with_byte(1, 14)), 0) << "a newer version";
    // An old demo is passed over in silence when playback picks it, but gets a message when asked
    // for by name, as "too old" below.
    EXPECT_EQ(play_through(with_byte(1, 12), nullptr), 0) << "an old demo, picked at random";
    // The last four bytes are -1, which stands for no player.
    EXPECT_EQ(play_through(with_event({8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255})), 0)
        << "nobody's hit";
    EXPECT_EQ(play_through(with_event({41, 100, 0, 1})), 0) << "a door where there is none";

    // Each of these must bring up exactly one message, neither none nor a second on the way out.
    // Numbers are little-endian: the texture bytes 0x20, 3 make 0x320, which is 800.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"no demo", with_byte(0, 7)},
        {"too old", with_byte(1, 12)},
        {"another game's", with_byte(2, 1)},
        {"nine players", with_byte(23, 9)},
        {"missing mission", TeamDemo("lost%s%n").frames(4).end().bytes},
        {"no end record", TeamDemo().frames(4).bytes},
        {"no frame", TeamDemo().end().bytes},
        {"an empty frame", TeamDemo().add({2}).zeros(6).number(FIX_ONE / 30, 4).end().bytes},
        {"level 0", with_event({28, 0, 1})},
        {"level 3 of 2", with_event({28, 3, 1})},
        {"player 8", with_event({32, 8})},
        {"secondary weapon 5", with_event({20, 1, 5, 0})},
        {"laser level 4", with_event({42, 0, 4})},
        {"side 6", with_event({41, 0, 0, 6})},
        {"texture 800", with_event({26, 0, 0, 0, 0, 0, 0, 0x20, 3})},
        {"two viewers", TeamDemo().frames(4).ship(3, 1, 0).frames(2).end().bytes},
        {"ship 8", TeamDemo().frames(4).ship(4, 8, 0).frames(2).end().bytes},
    };
    for (const auto& [fault, file] : cases)
        EXPECT_EQ(play_through(file), 1) << fault;
}

TEST_F(ForeignDemo, AMissingMissionIsNamedOnOneLineOfTheScreen) {
    // The name has 5 + 249 = 254 characters, the most a text can hold. On screen the newline and
    // the control character turn into spaces, and 13 characters remain before the dots.
    ASSERT_TRUE(replace_file("try.dem", TeamDemo("@\n@\x01@" + std::string(249, 'W')).frames(4).end().bytes));
    game.call([] { newdemo_start_playback("try.dem"); });
    game.screenshot("demo_5_missing_mission");
    EXPECT_TRUE(screen_shows("This demo needs the mission\n'@ @ @WWWWWWWW...', which was not found."));
    game.type(KEY_ESC);
    EXPECT_TRUE(game.call_finished());
    EXPECT_EQ(Newdemo_state, DEMO_STATE_NONE);
}

// As the recorder leaves a demo when the disk fills up: it stops inside a frame, and has no end record.
TEST_F(ForeignDemo, OneCutShortPlaysAsFarAsItGoes) {
    TeamDemo demo;
    // Frames count from 0, so the damaged one is number 19.
    demo.frames(20).bytes.resize(demo.bytes.size() - 10); // inside the last frame's second ship
    demo.write();
    ASSERT_TRUE(game.wait_until(demo_playing, 50'000));
    game.run_frames(3);

    // Jumping to the end meets the cut, says so, and then stands paused on the last frame instead
    // of closing the demo.
    game.type(KEY_CTRLED | KEY_RIGHT);
    EXPECT_TRUE(screen_shows(txt(TXT_DEMO_ENDS_EARLY)));
    game.type(KEY_ESC);
    ASSERT_TRUE(demo_playing());
    EXPECT_EQ(std::tuple(NewdemoFrameCount, Newdemo_vcr_state), std::tuple(19, VCR_PAUSED));
    game.tap(BUTTON_LEFT);
    EXPECT_EQ(NewdemoFrameCount, 18);

    // Running into the cut in normal play is different: after the same message playback ends.
    game.tap(BUTTON_UP);
    EXPECT_TRUE(game.wait_until([] { return screen_shows(txt(TXT_DEMO_ENDS_EARLY)); }, 1000));
    EXPECT_EQ(NewdemoFrameCount, 19);
    game.type(KEY_ESC);
    EXPECT_FALSE(demo_playing());
}

TEST_F(ForeignDemo, ABadBackLengthEndsARewind) {
    TeamDemo demo;
    const size_t record = demo.frames(5).bytes.size();
    // The low byte of the sixth frame's back length changes from 153 to 10, so a step back from
    // there lands in the middle of ship data.
    demo.frames(10).end().bytes[record + 1] = 10;
    demo.write();
    // Playback must be beyond the damaged frame, number 5, before the rewind can reach it.
    ASSERT_TRUE(game.wait_until([] { return NewdemoFrameCount > 7; }, 50'000));
    game.hold(BUTTON_LEFT, 2000);
    game.type(KEY_ESC);
    EXPECT_EQ(Newdemo_state, DEMO_STATE_NONE);
}

TEST(AutomaticDemo, KeepsItsOwnMissionAndRepeatsUntilItIsStopped) {
    write_short_mission();
    TeamDemo().frames(5).add({28, 2, 1}).frames(10).end().write();
    GameDriver game({"-demo", "team.dem"});
    // Level 2 comes after five frames. Seeing level 1 again and then 2 proves that the demo
    // started over.
    for (const int level : {2, 1, 2})
        ASSERT_TRUE(game.wait_until([level] { return Current_level_num == level; }, 2000));
    EXPECT_STREQ(Current_mission_filename, SHORT_MISSION);

    // Stopping is remembered until the main menu is reached; otherwise the demo would start again.
    game.tap({BUTTON_START, BUTTON_B});
    EXPECT_EQ(Auto_demo, AUTO_DEMO_STOPPED);
    game.reach_main_menu();
    EXPECT_EQ(Auto_demo, AUTO_DEMO_OFF);
}

// The automatic demo tries the named one at the start and again whenever one has ended.
void expect_refused_once(const Bytes& file, const std::function<std::string()>& message) {
    write_short_mission();
    ASSERT_TRUE(replace_file("team.dem", file));
    GameDriver game({"-demo", "team.dem"});
    game.wait(1000);
    // The message comes as a function so that its texts are looked up with the game running, not
    // before.
    EXPECT_TRUE(screen_shows(message()));
    game.type(KEY_ESC);
    game.wait(1000);
    EXPECT_FALSE(screen_shows(message())) << "shown again";
    EXPECT_FALSE(demo_playing());
    game.reach_main_menu();
    EXPECT_EQ(Auto_demo, AUTO_DEMO_OFF);
    EXPECT_FALSE(game.has_ended()) << game.fatal_error();
    // Refusing a file must leave it untouched on disk.
    EXPECT_EQ(read_file("team.dem"), file);
}

TEST(AutomaticDemo, OneThatIsNotADemoIsRefusedOnceAndTheGameGoesOn) {
    Bytes file = TeamDemo().frames(4).end().bytes;
    file[0] = 7;
    expect_refused_once(
        file, [] { return std::string(format_line("%s %s", txt(TXT_CANT_PLAY_DEMO), txt(TXT_NOT_A_DEMO)).c_str()); });
}

TEST(AutomaticDemo, OneWithNoFrameIsRefusedOnceAndTheGameGoesOn) {
    // The header is good here, so the fault shows when the first frame is read, and the message is
    // the one for a damaged demo.
    expect_refused_once(TeamDemo().end().bytes,
                        [] { return std::string(txt(TXT_DEMO_READ_ERROR)) + "\n" + txt(TXT_DEMO_DAMAGED); });
}

} // namespace
