// The starter data holds everything that the game asks for by number or by name.
#include "core/cfile.h"
#include "core/format.h"
#include "main/ai/robot_info.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/weapons/powerup.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"
#include "main/world/wall.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

namespace {

// A sound number goes through two tables: Sounds turns it into an index, and GameSounds holds the
// sample. The silent mark is tested first, so that it is never used as an index. A sample of
// length 0 counts as missing.
bool is_audible(int sound) { return Sounds[sound] != SILENT_SOUND && GameSounds[Sounds[sound]].length > 0; }

// A table entry of -1 stands for no sound and passes, without reaching the lookup in is_audible.
void expect_sounds(std::initializer_list<int> sounds) {
    for (const int sound : sounds)
        EXPECT_TRUE(sound == -1 || is_audible(sound)) << "sound " << sound;
}

// A clip can name a sound of its own, so checking a clip checks that sound too. VCLIP_NONE is
// skipped before Vclip is indexed with it.
void expect_clips(std::initializer_list<int> clips) {
    for (const int clip : clips) {
        if (clip == VCLIP_NONE)
            continue;
        EXPECT_TRUE(vclip_has_frames(clip) && Vclip[clip].duration > 0) << "clip " << clip;
        expect_sounds({Vclip[clip].sound});
    }
}

TEST(StarterData, HasEverySoundClipAndPictureThatTheCodeOrATableNames) {
    // The tables are read only after the game has reached its main menu, so the test sees what the
    // game itself has loaded.
    GameDriver game({"-sound"});
    game.reach_main_menu();

    // These are the numbers that the code uses directly. The numbers held in tables are gathered
    // by the loops below.
    expect_sounds({11,  17,  20,  21,  26,  27,  30,  31,  32,  33,  34,  62,  70,  71,  91,  100, 101, 102, 103, 104,
                   105, 106, 107, 108, 109, 113, 114, 117, 118, 122, 151, 153, 154, 155, 156, 161, 163, 183, 185, 200});
    expect_clips({0, 1, 2, 5, 10, 58, 61, 62});

    // The loop below walks the whole Weapon_info array, so every entry has to be in use. The other
    // tables are cut to their counts instead.
    ASSERT_EQ(N_weapon_types, MAX_WEAPON_TYPES);
    for (const weapon_info& weapon : Weapon_info) {
        expect_sounds({weapon.muzzle_sound, weapon.detonate_sound, weapon.wall_hit_sound});
        expect_clips({weapon.muzzle_vclip, weapon.blast_vclip, weapon.wall_hit_vclip, weapon.body_vclip});
        // Only a weapon drawn as a blob needs a blob bitmap; any other kind passes with 0.
        EXPECT_TRUE(weapon.render_kind != WEAPON_RENDER_BLOB || weapon.blob_bitmap != 0);
    }
    for (const robot_info& robot : std::span(Robot_info).first(N_robot_types)) {
        expect_sounds({robot.hit_sound, robot.death_sound, robot.sight_sound, robot.combat_sound, robot.contact_sound});
        expect_clips({robot.hit_vclip, robot.death_vclip});
        EXPECT_GT(robot.strength, 0);
    }
    for (const powerup_type_info& powerup : std::span(Powerup_info).first(N_powerup_types)) {
        expect_sounds({powerup.pickup_sound});
        expect_clips({powerup.powerup_clip});
    }
    for (const wall_clip& door : std::span(WallAnims).first(Num_wall_anims))
        expect_sounds({door.open_sound, door.close_sound});

    // The message gives only the slot, so a failure here can mean either the primary or the
    // secondary weapon.
    for (int slot = 0; slot < MAX_PRIMARY_WEAPONS; ++slot)
        EXPECT_TRUE(primary_weapon_info(slot).gauge_picture && secondary_weapon_info(slot).gauge_picture) << slot;
    for (int texture = 0; texture < NumTextures; ++texture)
        EXPECT_NE(Textures[texture], 0) << "texture " << texture;
    // Gauge 20 is the one picture that may be absent among the 71 from 0 to 70.
    for (int gauge = 0; gauge <= 70; ++gauge)
        EXPECT_TRUE(Gauges[gauge] != 0 || gauge == 20) << "gauge " << gauge;
}

TEST(StarterData, HasEveryFileThatTheGameOpens) {
    // This test does not start the game; it needs only the data to be in place before cfexist
    // looks for names.
    link_starter_data();
    for (const char* picture :
         {"ovlogo1",  "logo",     "korvane",  "MENU",    "STARS",   "SCORES", "MAP",    "statback",
          "brief01",  "brief02",  "brief03",  "moon01",  "venus01", "merc01", "mars01", "jup01",
          "saturn01", "uranus01", "neptun01", "pluto01", "aster01", "end01",  "end02",  "end03"})
        EXPECT_TRUE(cfexist(format_string("%s.pcx", picture))) << picture;
    // Each font is needed in two files, such as font1-1.fnt and font1-1h.fnt.
    for (const char* font : {"1-1", "2-1", "2-2", "2-3", "3-1"})
        EXPECT_TRUE(cfexist(format_string("font%s.fnt", font)) && cfexist(format_string("font%sh.fnt", font))) << font;
    for (const char* name : {"PALETTE.256", "credits.256", "briefing.tex", "endreg.tex", "credits.tex", "korvane.sng"})
        EXPECT_TRUE(cfexist(name)) << name;
}

} // namespace
