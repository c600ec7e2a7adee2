// A game with the autopilot at the controls, and the screens that lie between its levels.
#pragma once

#include "play/autopilot.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

class Campaign {
public:
    // A new pilot, in the first frames of the first level.
    explicit Campaign(std::vector<std::string> options);

    GameDriver game;
    Autopilot autopilot;
    bool tops_up_ship = false; // with shields and energy, in every frame

    // The menus start every game at the first level.
    void start_again_at(int level);

    // Fails when the frames stop first, as under a menu, or when the time is up.
    testing::AssertionResult fly_until(const std::function<bool()>& condition, int patience_seconds = 1200);
    testing::AssertionResult fly_for(int seconds);

    testing::AssertionResult destroy_mine();
    // Through the exit and its sequence, to the first screen after the level. Fails when time gets tight.
    testing::AssertionResult escape();
    // Through the bonus screen and the briefing.
    void go_to_next_level();
};
