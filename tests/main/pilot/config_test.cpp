/*
 * Feeds the configuration reader odd, damaged or partial files and checks the settings it ends up
 * with, and in one test the file written back.
 */
#include "main/pilot/config.h"

#include "main/game/player.h"
#include "main/menus/detail.h"
#include "main/render/render.h"
#include "support/front_end.h"
#include "support/input.h"

#include <gtest/gtest.h>

namespace {

TEST(Config, ReadsWhatItCanAndWritesThirteenLines) {
    // Names are case-sensitive, so digivolume is ignored and 99 is cut to 8. Gamma 259 keeps its
    // low byte, 3, and the details -2 and 9 become 0 and 4.
    put_file("korvane.cfg", "DigiDeviceID=0x5\n  DigiVolume=99\nMidiVolume=loud\ndigivolume=1\nStereoReverse\n\n"
                            "GammaLevel=259\nDetailLevel=5,0,1,-2,9,4,3\nJoystickMin=1,2,3,4\n"
                            "LastPlayer=ABCDEFGHIJ\nLastMission=A = B\r\nVR_type=2");
    ReadConfigFile(false);
    EXPECT_EQ(Render_depth, 20);
    local_player().name[0] = 'X'; // as during a demo
    WriteConfigFile();
    EXPECT_EQ(file_contents("korvane.cfg"),
              "DigiDeviceID=0x0\nDigiVolume=8\nMidiVolume=0\nStereoReverse=0\nGammaLevel=3\nDetailLevel=5,0,1,0,4,4,3\n"
              "JoystickMin=0,0,0,0\nJoystickCen=0,0,0,0\nJoystickMax=0,0,0,0\n"
              "LastPlayer=ABCDEFGH\nLastMission=A = B\nVR_type=2\nVR_tracking=0\n");
}

TEST(Config, DetailLevelsOutOfRangeOrIncomplete) {
    // Levels outside the range fall back to 4, while a custom level 5 with too few numbers stays
    // 5.
    for (const auto& [line, level] : {std::pair{"6", 4}, {"-1", 4}, {"1", 1}, {"5,0,0", 5}}) {
        put_file("korvane.cfg", std::string("DetailLevel=") + line);
        ReadConfigFile(false);
        EXPECT_EQ(Detail_level, level);
        EXPECT_EQ(Object_complexity, 2);
    }
}

TEST(Config, TheVolumeOptionCountsOnlyWithAFile) {
    set_arguments({"-volume", "100"});
    ReadConfigFile(false);
    EXPECT_EQ(Config_digi_volume, 4);

    put_file("korvane.cfg", "");
    // The option is a percentage of 8, limited at both ends: 30 percent is 2.4 and gives 2.
    for (const auto& [percent, volume] : {std::pair{"30", 2}, {"150", 8}, {"-5", 0}}) {
        set_arguments({"-volume", percent});
        ReadConfigFile(false);
        EXPECT_EQ(Config_digi_volume, volume);
        EXPECT_EQ(Config_midi_volume, volume);
    }
}

} // namespace
