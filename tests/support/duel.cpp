/*
 * Stages a kill between two machines of a network game, and turns the mine's powerup counts into
 * one line of text.
 */
#include "support/duel.h"

#include "main/game/death.h"
#include "main/game/player.h"
#include "main/weapons/powerup_count.h"
#include "main/world/object.h"

void shoot_down(NetworkLab& lab, Machine& shooter, Machine& victim) {
    const object gunner = ON(shooter, *ConsoleObject);
    victim.run([=](GameDriver&) {
        // Two and a half ship sizes straight ahead of the gunner, worked out from a copy, since
        // this runs on the victim's machine.
        ConsoleObject->pos = gunner.pos + gunner.orient.forward * (gunner.size * 5 / 2);
        ASSERT_TRUE(update_object_seg(*ConsoleObject));
        local_player().shields = FIX_ONE;
    });
    lab.wait(400);
    ON(shooter, game.press(BUTTON_R));
    EXPECT_TRUE(lab.wait_until([&] { return ON(victim, Player_is_dead); }, 3000));
    ON(shooter, game.release(BUTTON_R));
}

std::string powerups_in_mine() {
    std::string text;
    for (const int count : pow_count_level())
        text += std::to_string(count) + ' ';
    return text;
}
