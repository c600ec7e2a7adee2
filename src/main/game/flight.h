// Turns the frame's controls into the thrust of the local player's ship.
#pragma once

struct object;

// Makes the object a ship at rest that answers to the controls.
void fly_init(object& ship);
void read_flying_controls(object& ship);
