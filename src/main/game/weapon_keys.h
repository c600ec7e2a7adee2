// Choosing weapons by hand: the select keys, the autoselect switches, and cycling through the pilot's order.
#pragma once

class BoundInputs;

// Acts on the select keys and the switches, and notes the cycle controls in Controls.
void read_weapon_keys(const BoundInputs& inputs);

// Serves the cycle controls of Controls.
void cycle_weapons();
