// The homing children that a smart missile releases when it explodes.
#pragma once

#include "main/weapons/projectile.h"

// Called for every object that goes up in a blast; only a smart missile has children.
void create_smart_children(const object& exploding);

// One child, aimed at object `target` or, for -1, in a random direction. Returns its object number or -1.
int create_homing_missile(const object& missile, int target, int type, Audible audible);
