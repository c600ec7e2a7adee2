/*
 * Checks what powerups give, when they are used up, how they animate and expire, and which ones a
 * network game may create again. Most tests put a powerup in the arena and pass it to do_powerup,
 * whose result tells whether it is used up; false can mean that nothing was gained, but also that
 * it was taken and left for others. The pilot's state carries over from one touch to the next
 * within a test, so the order of the touches matters.
 */
#include "main/data/text.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/palette_tint.h"
#include "main/weapons/powerup_count.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_select.h"
#include "net/protocol/records.h"
#include "support/arena.h"
#include "support/listener.h"

#include <gtest/gtest.h>

namespace {

struct Powerups : testing::Test {
    Powerups() { build_arena(); }
    player& pilot = local_player();

    static bool touch(int id) { return do_powerup(add_powerup(id, at(0, 0, 50))); }
};

TEST_F(Powerups, EachGivesItsGiftWithItsMessageAndOneSound) {
    constexpr int SOUND = 80;
    start_listening();
    // One sound for all kinds lets the loop expect the same list each time, and a second sound
    // would show up as an extra entry.
    for (powerup_type_info& type : Powerup_info)
        type.pickup_sound = SOUND;
    // Switching to a new weapon would replace the pick-up message that is checked below.
    Allow_primary_cycle = Allow_secondary_cycle = false;
    // Five short of the limit of 200, so the energy powerup is cut off there.
    pilot.energy = 195_fx;

    for (const auto& [id, message] : {std::pair{POWERUP_EXTRA_LIFE, "Extra life!"},
                                      {POWERUP_ENERGY, "Energy raised to 200"},
                                      {POWERUP_SHIELD_BOOST, "Shields raised to 112"},
                                      {POWERUP_LASER, "Laser raised to 2"},
                                      {POWERUP_RED_KEY, "Red key taken"},
                                      {POWERUP_STANDARD_MISSILE_PACK, "4 Standard missiles"},
                                      {POWERUP_QUAD_LASERS, "Quad lasers!"},
                                      {POWERUP_PLASMA, "Plasma cannon!"},
                                      {POWERUP_HOMING_MISSILE, "Homing missile!"},
                                      {POWERUP_VULCAN_AMMO, "Vulcan ammunition!"},
                                      {POWERUP_CLOAK, "Cloak engaged!"},
                                      {POWERUP_INVULNERABILITY, "Invulnerability!"}}) {
        EXPECT_TRUE(touch(id));
        EXPECT_EQ(last_hud_message(), message);
        EXPECT_EQ(sounds_heard(), SoundList{SOUND}) << message;
    }
    EXPECT_EQ(pilot.lives, 1);
    EXPECT_EQ(pilot.flags,
              PLAYER_FLAG_RED_KEY | PLAYER_FLAG_QUAD_LASERS | PLAYER_FLAG_CLOAKED | PLAYER_FLAG_INVULNERABLE);
    EXPECT_EQ(pilot.cloak_start, GameTime);
    EXPECT_EQ(pilot.primary_ammo[PRIMARY_VULCAN], 98);
    EXPECT_EQ(PaletteBlueAdd, 30);

    // The first four are already full, owned or active, and the numbers give nothing. The unary
    // plus turns the enumerators into int, so that the list has a single element type.
    for (const int id : {+POWERUP_ENERGY, +POWERUP_RED_KEY, +POWERUP_CLOAK, +POWERUP_INVULNERABILITY, 7, 24, 200})
        EXPECT_FALSE(touch(id)) << id;
    Player_is_dead = true;
    EXPECT_FALSE(touch(POWERUP_EXTRA_LIFE));
}

TEST_F(Powerups, ASpareGunIsEnergyAloneButIsLeftForOthers) {
    do_megawow_powerup(200);
    // The last two weapons get a fifth of the amount: 200 / 5 = 40.
    EXPECT_EQ(pilot.secondary_ammo, (std::array<uint16_t, 5>{200, 200, 200, 40, 40}));
    for (const int id : {POWERUP_LASER, POWERUP_QUAD_LASERS, POWERUP_FUSION, POWERUP_VULCAN}) {
        // Not reset between the two touches, so the 12 below also shows that the refused touch in
        // the network game gave no energy.
        pilot.energy = 0;
        Game_mode = GAME_MODE_NETWORK;
        EXPECT_FALSE(touch(id));
        Game_mode = GAME_MODE_NORMAL;
        EXPECT_TRUE(touch(id));
        EXPECT_EQ(pilot.energy, id == POWERUP_VULCAN ? 0 : 12_fx);
    }
    // 200 from the big powerup and 98 from the spare cannon, which gives rounds where the others
    // give energy.
    EXPECT_EQ(pilot.primary_ammo[PRIMARY_VULCAN], 298);

    // Stored rounds and displayed rounds differ in scale: 784 in store are shown as 10000.
    pilot.primary_ammo[PRIMARY_VULCAN] = 784;
    EXPECT_FALSE(touch(POWERUP_VULCAN_AMMO));
    EXPECT_EQ(last_hud_message(), "You already carry 10000 vulcan rounds!");

    Game_mode = GAME_MODE_NETWORK;
    // The key is taken, as the flag shows, yet the result is false so that it stays for the other
    // players.
    EXPECT_FALSE(touch(POWERUP_GOLD_KEY));
    EXPECT_TRUE(pilot.flags & PLAYER_FLAG_GOLD_KEY);
}

TEST_F(Powerups, TextsFromTheTableAreNotTrustedAsFormats) {
    Text_string[TXT_EXTRA_LIFE] = "%s%n";
    // Only the first %s is filled in; the rest must appear as it stands. Handed to printf as a
    // format, %n would write through an argument that was never passed.
    Text_string[TXT_AT_MAXIMUM] = "%s full %s%n";
    touch(POWERUP_EXTRA_LIFE);
    EXPECT_EQ(last_hud_message(), "%s%n");
    pilot.shields = 200_fx;
    touch(POWERUP_SHIELD_BOOST);
    EXPECT_EQ(last_hud_message(), "Shields full %s%n");
}

TEST_F(Powerups, AnimateWhatCanBeAnimatedAndAlwaysExpire) {
    Vclip[20].frame_count = Vclip[21].frame_count = 5;
    Vclip[20].frame_interval = FIX_ONE / 64;
    Vclip[21].frame_interval = 0;
    Vclip[22].frame_count = 31;
    struct Case {
        int clip;
        uint8_t frame, next_frame;
    };
    // A frame lasts 1/32 s, two steps of clip 20, so 0 goes to 2 and 4 wraps round to 1; 200 is
    // outside the clip and ends at 2 too. A zero interval, 31 frames or a clip number of -1 or 70
    // leaves the frame alone.
    for (const Case c : {Case{20, 0, 2}, {20, 4, 1}, {20, 200, 2}, {21, 3, 3}, {22, 3, 3}, {-1, 3, 3}, {70, 3, 3}}) {
        object& powerup = add_powerup(POWERUP_ENERGY, at(0, 0, 50));
        powerup.clip = {c.clip, 0, c.frame};
        // One unit less than a frame, so the powerup runs out in the single frame played next,
        // whatever its clip.
        powerup.lifeleft = FrameTime - 1;
        play_frames(1);
        EXPECT_EQ(powerup.clip.framenum, c.next_frame) << c.clip;
        EXPECT_TRUE(should_be_dead(powerup));
        EXPECT_EQ(new_objects_of(OBJECT_TYPE_FIREBALL).at(0)->id, VCLIP_POWERUP_DISAPPEARANCE);
    }
}

TEST_F(Powerups, ANetworkGameMayRestoreOnlyWhatHasLeftTheMine) {
    object& pack = add_powerup(POWERUP_HOMING_MISSILE_PACK, at(0, 0, 50));
    add_powerup(POWERUP_VULCAN, at(0, 0, 60)).powerup_count = 300;
    add_powerup(POWERUP_VULCAN_AMMO, at(0, 0, 70));
    add_powerup(200, at(0, 0, 80));
    pilot.secondary_ammo = {0, 2, 6, 0, 0};
    count_powerup_start_level();
    // The cannon's 300 rounds and the 98 of the ammunition box. Number 200 is no known kind and
    // must not disturb the count.
    EXPECT_EQ(powerup_start_level[POWERUP_VULCAN_AMMO], 398);
    // Carried weapons count too, here in packs: six bombs make two.
    EXPECT_EQ(powerup_start_level[POWERUP_PROXIMITY_PACK], 2);
    EXPECT_EQ(may_create_powerup(POWERUP_HOMING_MISSILE), POWERUPS_UNLIMITED);

    Game_mode = GAME_MODE_NETWORK;
    Netgame.protocol = extended_protocol();
    // Six at the start, four in the pack and two carried, less the four still lying in the mine.
    EXPECT_EQ(may_create_powerup(POWERUP_HOMING_MISSILE), 2);
    // An object marked dead no longer counts as present, even before it is removed.
    pack.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
    EXPECT_EQ(may_create_powerup(POWERUP_HOMING_MISSILE), 6);
    EXPECT_EQ(may_create_powerup(POWERUP_VULCAN), 0);
    EXPECT_EQ(may_create_powerup(29), 0);
}

} // namespace
