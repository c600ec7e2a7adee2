// Runs the current test a second time, side by side with this one, in the desktop's build of the same test program.
// The ARM build thus has the desktop's to compare itself with, and the desktop's has another run of its own.
//
//     Twin twin;
//     EXPECT_EQ(result, twin.trade(result));
#pragma once

#include <string>

class Twin {
public:
    // The second process shares the network namespace, but has a working directory of its own.
    Twin();
    // Fails the test if it failed in the second process.
    ~Twin();

    // True in the process that the test began in.
    bool is_first() const { return process_ > 0; }

    // Waits until the other process calls this too, and returns what that one gave. Empty when it has gone.
    std::string trade(const std::string& mine);

    // For what only the first process must do before there is a Twin.
    static bool is_second_process();

private:
    int process_ = 0;
    int channel_ = -1;
};
