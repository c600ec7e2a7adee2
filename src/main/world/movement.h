// The pass that gives every object its frame: control, ageing, movement and the triggers it crosses.
#pragma once

struct object;

void object_move_all();
void object_move_one(object& obj);
void spin_object(object& obj);
