// The console's buttons, numbered as SDL reports them.
#pragma once

// The order fixes the values. event_poll drops button numbers from NUM_CONSOLE_BUTTONS, here 19,
// upward, so a new button belongs before it.
enum ConsoleButton : int {
    BUTTON_UP,
    BUTTON_UP_LEFT,
    BUTTON_LEFT,
    BUTTON_DOWN_LEFT,
    BUTTON_DOWN,
    BUTTON_DOWN_RIGHT,
    BUTTON_RIGHT,
    BUTTON_UP_RIGHT,
    BUTTON_START,
    BUTTON_SELECT,
    BUTTON_R,
    BUTTON_L,
    BUTTON_A,
    BUTTON_B,
    BUTTON_Y,
    BUTTON_X,
    BUTTON_VOLUME_UP,
    BUTTON_VOLUME_DOWN,
    BUTTON_STICK,
    NUM_CONSOLE_BUTTONS
};
