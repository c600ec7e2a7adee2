/*
 * Writes and parses a pilot's option text file and checks both directions against exact text.
 * Control goes from a text put on disk, through read_player_q3v, into global settings such as
 * joy_deadzone and kconfig_q3v_settings; only the window and render sizes come back as a return
 * value. The writing tests go the other way, from those globals to the file's contents. Because
 * the settings are global, a later read in the same test starts from what the earlier one left.
 */
#include "main/pilot/option_file.h"

#include "main/game/screen.h"
#include "main/menus/bindings.h"
#include "main/pilot/config.h"
#include "main/pilot/weapon_order.h"
#include "platform/joystick.h"
#include "support/front_end.h"
#include "support/process.h"

#include <gtest/gtest.h>

namespace {

// Goes through a real file, so that the parser sees the text just as it would see a pilot's own.
// Bindings, weapon orders and mouse settings have to be looked up in the globals afterwards.
DisplayOptions read(const std::string& text) {
    put_file("p.svt", text);
    return read_player_q3v("p.svt");
}

TEST(OptionFile, ANewFileHasEverySection) {
    // Four different sizes, so that a mix-up of window and resolution, or of width and height,
    // shows in the text and in the values read back.
    Game_window_w = 300, Game_window_h = 100, VR_render_width = 320, VR_render_height = 240;
    ASSERT_EQ(write_player_q3v("p.svt"), 0);
    EXPECT_EQ(file_contents("p.svt"),
              "[Q3V Options]\n"
              "[new keys]\ncycle primary=0xff,0xff,0xff\ncycle secondary=0xff,0xff,0xff\n"
              "autoselect toggle=0xff,0xff,0xff\n[end]\n"
              "[joystick]\ndeadzone=0\n[end]\n"
              "[weapon order]\nprimary=1,2,3,4,5\nsecondary=1,2,-1,3,4\n[end]\n"
              "[advanced ordering]\nprimary=1,2,3,4,5\nprimary+=-1,-2,-3,-4,-5,-6,-7,-8\nsecondary=1,2,-1,3,4\n[end]\n"
              "[newer keys]\nprimary autoselect toggle=0xff,0xff,0xff\nsecondary autoselect toggle=0xff,0xff,0xff\n"
              "[end]\n"
              "[weapon keys]\n1=0x2,0xff\n2=0x3,0xff\n3=0x4,0xff\n4=0x5,0xff\n5=0x6,0xff\n6=0x7,0xff\n7=0x8,0xff\n"
              "8=0x9,0xff\n9=0xa,0xff\n0=0xb,0xff\n[end]\n"
              "[windowsize]\nwidth=300\nheight=100\n[end]\n"
              "[resolution]\nwidth=320\nheight=240\n[end]\n"
              "[mouse]\nsensitivity=8\n[end]\n"
              "[svt version]\nsvt version=v0.50\n[end]\n[end]\n");
    const DisplayOptions display = read_player_q3v("p.svt");
    EXPECT_EQ((std::array{display.window_w, display.window_h, display.render_width, display.render_height}),
              (std::array{300, 100, 320, 240}));
}

TEST(OptionFile, RewritingKeepsForeignSectionsAndSettles) {
    // The version section is dropped, [other] is kept in capitals, and the old [Joystick] is
    // replaced where it stood. Sections that the file lacked, such as [new keys], follow after it.
    put_file("p.svt",
             "[Q3V Options]\n[svt version]\n[end]\n[other]\nmouse=grey\n[end]\n[Joystick]\nold\n[end]\n[end]\n");
    const auto rewritten = [] {
        write_player_q3v("p.svt");
        return file_contents("p.svt");
    };
    const std::string first = rewritten();
    EXPECT_TRUE(
        first.starts_with("[Q3V OPTIONS]\n[OTHER]\nMOUSE=GREY\n[END]\n[joystick]\ndeadzone=0\n[end]\n[new keys]"));
    EXPECT_TRUE(contains(first, "[weapon order]\nsecondary="));
    // The line "mouse=grey" inside [other] must not pass for the game's own mouse section.
    EXPECT_TRUE(contains(first, "[mouse]\n"));
    const std::string second = rewritten();
    // The first rewriting may still rearrange the file, so the second and third are compared: from
    // then on the text must stay the same.
    EXPECT_EQ(rewritten(), second);

    {
        const FullDisk full;
        // A changed setting makes the new text differ from the old, so a write that got through in
        // spite of the full disk would show below.
        joy_deadzone = 3;
        EXPECT_NE(write_player_q3v("p.svt"), 0);
    }
    EXPECT_EQ(file_contents("p.svt"), second);
}

TEST(OptionFile, ReadsBindingsByTheControlType) {
    const std::string text = "[other]\n[mouse]\nsensitivity=1\n[end]\n"
                             "[Cycle Keys]\ncycle primary=0xff,0x1c,0x3\ncycle secondary=0x10,0x1c,0x4\n[end]\n"
                             "[weapon keys]\n0=0x20,0x7\n3=0x21,0x8\n[end]\n[joystick]\ndeadzone=0x10\n[end]\n"
                             "[legend]\n[mouse]\nsensitivity=2\n[end]\n";
    read(text);
    const WeaponBindings& keys = kconfig_q3v_settings;
    // A first value of 0xff gives way to the second: "cycle primary" puts 0x1c in keys[20], while
    // "cycle secondary" keeps its 0x10 in keys[22]. Weapon key n fills the pair from 2 * (n - 1),
    // so 3 goes to 4 and 5, and 0 counts as the tenth, at 18 and 19.
    EXPECT_EQ((std::array<int, 7>{keys[20], keys[21], keys[22], keys[18], keys[19], keys[4], keys[5]}),
              (std::array{0x1c, 0xff, 0x10, 0x20, 7, 0x21, 8}));
    EXPECT_EQ(joy_deadzone, 16);
    EXPECT_EQ(Config_mouse_sensitivity, 8) << "one is in a foreign section, the other after a line that ends the file";

    Config_control_type = CONTROL_JOYSTICK;
    read(text);
    // The third value of "cycle primary" is taken only now that the control type is a joystick;
    // before, this entry stayed 0xff.
    EXPECT_EQ(keys[21], 3);
}

TEST(OptionFile, IgnoresValuesThatWouldDoHarm) {
    // The primary order names 1 twice and is refused as a whole, but the valid secondary order
    // after it is still taken. A negative width and a height just above the 16-bit limit of 32767
    // both count as 0.
    const DisplayOptions display =
        read("[weapon keys]\n10=0x1,0x1\n-1=0x1,0x1\n[end]\n[resolution]\nwidth=-320\nheight=32768\n[end]\n"
             "[advanced ordering]\nprimary=1,1,3,4,5\nsecondary=5,4,3,2,1\n[end]\n");
    EXPECT_EQ(kconfig_q3v_settings, default_kconfig_q3v_settings);
    EXPECT_EQ(display.render_width + display.render_height, 0);
    EXPECT_EQ(primary_order, default_primary_order);
    EXPECT_EQ(highest_secondary, 5);

    // A 6 is too high, a 0 too low, and the last number does not fit in 32 bits. These texts also
    // stop without a closing [end].
    for (const char* order : {"2,3,4,5,6", "0,1,2,3,4", "1,2,3,4,99999999999"}) {
        read(std::string("[advanced ordering]\nsecondary=") + order);
        EXPECT_EQ(secondary_order, default_secondary_order) << order;
    }
}

} // namespace
