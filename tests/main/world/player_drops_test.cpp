/*
 * Sets a player's weapons and ammunition by hand, lets drop_player_eggs scatter them, and counts
 * the powerups that appear in the object table. Each case rebuilds the corridor, so the counts
 * start from nothing.
 */
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/events.h"
#include "main/weapons/powerup.h"
#include "main/weapons/powerup_count.h"
#include "main/weapons/weapon_info.h"
#include "main/world/player_drops.h"
#include "net/protocol/records.h"
#include "support/corridor.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

int dropped(int id) {
    return static_cast<int>(std::ranges::count_if(
        Objects, [&](const object& obj) { return obj.type == OBJECT_TYPE_POWERUP && obj.id == id; }));
}

TEST(PlayerDrops, VulcanRoundsGoIntoTheCannonOrIntoBoxes) {
    struct Case {
        int game_mode;
        bool cannon;
        int rounds, in_cannon, boxes;
    };
    // With no cannon the rounds go into boxes. In a normal game the cannon takes all 300 and no
    // box is dropped. In a serial game it holds 196 whether the player had 300 or 100, and boxes
    // follow only when there were more rounds than that.
    for (const Case c : {Case{GAME_MODE_NORMAL, false, 450, 0, 3},
                         {GAME_MODE_NORMAL, false, 150, 0, 2},
                         {GAME_MODE_NORMAL, true, 300, 300, 0},
                         {GAME_MODE_SERIAL, true, 300, 196, 2},
                         {GAME_MODE_SERIAL, true, 100, 196, 0}}) {
        build_corridor();
        Game_mode = c.game_mode;
        local_player().primary_owned = static_cast<uint8_t>(c.cannon << PRIMARY_VULCAN);
        local_player().primary_ammo[PRIMARY_VULCAN] = static_cast<uint16_t>(c.rounds);
        drop_player_eggs(*ConsoleObject);
        EXPECT_EQ(dropped(POWERUP_VULCAN_AMMO), c.boxes) << c.rounds;
        ASSERT_EQ(dropped(POWERUP_VULCAN), c.cannon);
        // The ship has slot 0 and the cannon is the first thing dropped, hence slot 1.
        EXPECT_EQ(c.cannon ? Objects[1].powerup_count : 0, c.in_cannon);
    }
}

TEST(PlayerDrops, MissilesArePackedInFours) {
    build_corridor();
    local_player().secondary_ammo[SECONDARY_HOMING] = 9; // of which six may be dropped
    drop_player_eggs(*ConsoleObject);
    // Six missiles make one pack of four and two singles.
    EXPECT_EQ(dropped(POWERUP_HOMING_MISSILE_PACK), 1);
    EXPECT_EQ(dropped(POWERUP_HOMING_MISSILE), 2);
}

TEST(PlayerDrops, AnExtendedGameHoldsBackWhatTheLevelNeverHad) {
    build_corridor();
    Game_mode = GAME_MODE_NETWORK;
    Netgame.protocol = extended_protocol();
    local_player().laser_level = 3;
    powerup_start_level[POWERUP_LASER] = 1;
    drop_player_eggs(*ConsoleObject);
    EXPECT_EQ(dropped(POWERUP_LASER), 1);
    // Three lasers are tried and the level had one, so the first two are held back. They are still
    // entered, as -1, and the one created is object 1.
    EXPECT_EQ(std::vector(Net_create_objnums.begin(), Net_create_objnums.begin() + 3), (std::vector{-1, -1, 1}));
}

} // namespace
