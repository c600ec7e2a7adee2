// Whatever happens in the middle of a write, the player keeps a whole file.
#include "core/safe_file.h"
#include "main/demo/demo_record.h"
#include "main/game/saved_game.h"
#include "main/menus/score_table.h"
#include "main/multi/bans.h"
#include "main/multi/profile.h"
#include "main/pilot/config.h"
#include "main/pilot/option_file.h"
#include "main/pilot/player_file.h"
#include "main/pilot/statistics.h"
#include "net/serial/settings.h"
#include "support/front_end.h"
#include "support/input.h"
#include "support/process.h"
#include "support/virtual_clock.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <utility>

namespace {

enum class Mishap { none, killed, disk_full };

struct PlayerFile {
    const char* name;
    void (*write)(Mishap);
};

// The prompt for a name tells of a full disk, and this player then gives the recording up.
void record_demo(Mishap mishap) {
    newdemo_start_recording();
    on_virtual_sleep(
        [key = mishap == Mishap::disk_full ? KEY_ESC : KEY_D]() mutable { tap_key(std::exchange(key, KEY_ENTER)); });
    newdemo_stop_recording();
}

constexpr PlayerFile FILES[] = {
    {"korvane.cfg", [](Mishap) { WriteConfigFile(); }},
    {"a.plr", [](Mishap) { write_player_file(); }},
    {"a.svt", [](Mishap) { write_player_q3v("a.svt"); }},
    {"a.eff", [](Mishap) { plyr_save_stats(); }},
    {"a.sg0", [](Mishap) { state_save_all_sub("a.sg0", "saved", false); }},
    {"d.dem", record_demo},
    {"korvane.hi", [](Mishap) { scores_write({}); }},
    {"bans.q3v", [](Mishap) { readbans(), writebans(); }},
    {"game.pfl", [](Mishap) { save_multi_profile({}, "game"); }},
    {"serial.cfg", [](Mishap) { com_save_settings(); }},
};

// In a copy of the game, where the mishap strikes as a file passes `room` bytes. False when that killed it.
bool try_writing(const PlayerFile& file, Mishap mishap, rlim_t room = RLIM_INFINITY) {
    const auto write = [&] {
        on_virtual_sleep([] { tap_key(KEY_ENTER); });
        std::signal(SIGXFSZ, mishap == Mishap::killed ? +[](int) { std::raise(SIGKILL); } : SIG_IGN);
        const rlimit limit{room, room};
        setrlimit(RLIMIT_FSIZE, &limit);
        file.write(mishap);
        std::_Exit(0);
    };
    return run_in_child(write).status == 0;
}

void check_interruptions(const PlayerFile& file) {
    SCOPED_TRACE(file.name);
    const std::string old = "10.0.0.* was here\n"; // the list of bans keeps a part of it
    put_file(file.name, old);
    ASSERT_TRUE(try_writing(file, Mishap::none));
    const std::string fresh = file_contents(file.name);
    ASSERT_NE(fresh, old);

    put_file(file.name, old);
    for (const size_t room : {size_t{0}, fresh.size() / 2, fresh.size() - 1}) {
        EXPECT_FALSE(try_writing(file, Mishap::killed, room));
        EXPECT_EQ(file_contents(file.name), old) << "killed after " << room;
        EXPECT_TRUE(try_writing(file, Mishap::disk_full, room));
        EXPECT_EQ(file_contents(file.name), old) << "full after " << room;
    }
    EXPECT_FALSE(file_exists(std::string(file.name) + ".new"));

    // What a killed game leaves lying about is not in the way of the next.
    try_writing(file, Mishap::killed, fresh.size() / 2);
    EXPECT_TRUE(try_writing(file, Mishap::none));
    EXPECT_EQ(file_contents(file.name), fresh);
}

TEST(InterruptedWrites, LeaveTheOldFileWhole) {
    GameDriver game;
    game.start_flying();
    for (const PlayerFile& file : FILES)
        game.call([&] { check_interruptions(file); });
}

} // namespace
