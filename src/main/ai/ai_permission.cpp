/*
 * Lets every action through in single player; in multiplayer refuses action 0 and leaves the
 * others to the network code, which also gets position reports.
 */
#include "main/ai/ai_permission.h"

#include "main/game/game_mode.h"
#include "main/multi/robots.h"
#include "main/world/object.h"

bool ai_multiplayer_awareness(const object& robot, int action) {
    return !is_multiplayer() || (action != 0 && multi_can_move_robot(object_number(robot), action));
}

void ai_multi_send_robot_position(const object& robot, Urgent urgent) {
    if (is_multiplayer())
        multi_send_robot_position(object_number(robot), urgent == Urgent::yes);
}
