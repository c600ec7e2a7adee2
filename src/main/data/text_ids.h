// The entries of the text table that the game uses. The numbers are fixed; the wording comes with the data.
#pragma once

enum TextId : int {
    TXT_BLUE = 12,
    TXT_RED = 13,
    TXT_GOLD = 14,
    TXT_KEY_REQUIRED = 15,
    TXT_DOOR_LOCKED = 132,
    TXT_CONTROL_THRUSTMASTER = 145,
    TXT_LOADING = 425,
    TXT_HOSTAGE_RESCUED = 445,
    TXT_LOADING_DATA = 517,
    TXT_REACTOR_INVULNERABLE = 554,
};
