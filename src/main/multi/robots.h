// Robots in multiplayer games. Each is driven by one machine at a time, its controller, and only shown by the others.
// A machine claims a robot that has become agitated, holds at most three, and releases them when they calm down.
#pragma once

#include "core/vecmat.h"
#include "main/ai/boss.h"

struct object;

// Whether this machine may run the robot's AI now. It may claim the robot for that.
bool multi_can_move_robot(int objnum, int agitation);

// Another player's ship or shot has touched the robot: keeps it or hands it over.
void multi_robot_request_change(int objnum, int player);

void multi_strip_robots(int player); // nobody controls that player's robots any longer
void multi_delete_controlled_robot(int objnum);
void multi_give_up_robot(object& robot); // and leaves the others time to claim it
void multi_free_robot_slots();
void multi_check_robot_timeout();

// Asks for the robot's position to go out with the next robot frame. `force` is 0, 1 (even in a serial frame that
// already carries a robot) or -1, which withdraws the request.
void multi_send_robot_position(int objnum, int force);

// Sends the due positions and the queued shots; returns how many robots were served.
int multi_send_robot_frame(int threshold);

void multi_send_robot_fire(int objnum, int gun, const vms_vector& direction); // gun -1 lays a bomb
void multi_send_create_robot(int station, int objnum, int robot_type);
void multi_send_boss_actions(int boss_objnum, BossAction action, int value, int objnum);

// Destroys the robot on this machine, with its drop; false when it was already going. Then announce it.
bool multi_explode_robot_sub(int objnum, int killer_objnum);
void multi_send_robot_explode(int objnum, int killer_objnum);
