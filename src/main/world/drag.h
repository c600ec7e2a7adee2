// Thrust and drag, for straight and for turning motion alike.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"

struct physics_info;

// Advances a velocity by one frame. Without drag there is no thrust either.
void apply_thrust_and_drag(vms_vector& velocity, const vms_vector& thrust, fix drag, const physics_info& body);
