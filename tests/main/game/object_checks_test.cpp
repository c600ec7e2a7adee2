/*
 * Checks that a weapon object set to be rendered as a laser passes only if its weapon type has a
 * matching render kind.
 */
#include "main/game/object_checks.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"

#include <gtest/gtest.h>

TEST(ObjectChecks, RefuseALaserWhoseWeaponTypeCannotBeDrawnAsOne) {
    object shot{};
    shot.type = OBJECT_TYPE_WEAPON;
    shot.render_type = RENDER_TYPE_LASER;
    for (const auto& [kind, drawable] :
         {std::pair{WEAPON_RENDER_BLOB, true}, {WEAPON_RENDER_VCLIP, false}, {WEAPON_RENDER_NONE, false}}) {
        // The id stays 0, so each case overwrites the same entry.
        Weapon_info[shot.id].render_kind = kind;
        EXPECT_EQ(can_be_drawn(shot), drawable) << kind;
    }
}
