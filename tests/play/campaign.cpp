/*
 * Plays whole levels by running the game a frame at a time with the autopilot at the controls, and
 * reports each stage as a test result. fly_until is the common loop; the other flights differ only
 * in the condition they wait for. The stages build on each other: the mine is destroyed, then
 * escaped, then the bonus screen is left.
 */
#include "play/campaign.h"

#include "main/cockpit/exit_sequence.h"
#include "main/data/text.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/world/reactor.h"
#include "support/screen_text.h"

namespace {

// Lies above the autopilot's limits for shields and energy, so a topped-up ship goes looking for
// neither shield boosts nor stations.
constexpr fix FULL_STORE = 200_fx;
// Of the 45 s at the default difficulty. A human has yet to find the way.
constexpr int SECONDS_TO_SPARE = 25;
constexpr int EXIT_SEQUENCE_MS = 60'000;

} // namespace

Campaign::Campaign(std::vector<std::string> options) : game(std::move(options)) { game.start_flying(); }

void Campaign::start_again_at(int level) {
    game.call([level] { StartNewGame(level); });
    game.skip_briefing();
}

testing::AssertionResult Campaign::fly_until(const std::function<bool()>& condition, int patience_seconds) {
    game.each_frame([this] {
        if (tops_up_ship && !Player_is_dead)
            local_player().shields = local_player().energy = FULL_STORE;
        autopilot.fly();
    });
    const fix deadline = GameTime + i2f(patience_seconds);
    bool running = true;
    // The condition is tested before a frame is run, so one that already holds costs no frames.
    // The deadline is in game time, not real time.
    while (!condition() && running && GameTime < deadline)
        running = game.run_frames(1);
    // Taking the callback away and releasing the buttons keeps the autopilot from steering
    // whatever the test does next.
    game.each_frame(nullptr);
    autopilot.let_go();

    // Asked again because the last frame may have met the condition and ended the flight or used
    // up the time as well.
    if (condition())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << (running ? "Out of time in " : "The flight ended in ") << autopilot.report();
}

testing::AssertionResult Campaign::fly_for(int seconds) {
    // The end coincides with the deadline, so this fails only if the flight ends early.
    return fly_until([end = GameTime + i2f(seconds)] { return GameTime >= end; });
}

testing::AssertionResult Campaign::destroy_mine() {
    return fly_until([] { return Fuelcen_control_center_destroyed; });
}

testing::AssertionResult Campaign::escape() {
    // A secret exit has no sequence: it stops the countdown and ends the level on the spot.
    if (auto left = fly_until([] { return Endlevel_sequence || !Fuelcen_control_center_destroyed; }); !left)
        return left;
    if (local_player().connected == CONNECT_DIED_IN_MINE || Fuelcen_seconds_left < SECONDS_TO_SPARE)
        return testing::AssertionFailure() << Fuelcen_seconds_left << " s were left in " << autopilot.report();
    if (!game.wait_until([] { return !Endlevel_sequence; }, EXIT_SEQUENCE_MS))
        return testing::AssertionFailure() << "The exit sequence does not end";
    EXPECT_FALSE(game.is_flying());
    return testing::AssertionSuccess();
}

void Campaign::go_to_next_level() {
    EXPECT_TRUE(screen_shows(txt(TXT_COMPLETE))) << "no bonus screen after level " << Current_level_num;
    game.tap(BUTTON_B);
    game.skip_briefing();
}
