// The entries of the text table that the game uses. The numbers are fixed; the wording comes with the data.
#pragma once

enum TextId : int {
    TXT_CONTROL_THRUSTMASTER = 145,
    TXT_LOADING = 425,
    TXT_LOADING_DATA = 517,
};
