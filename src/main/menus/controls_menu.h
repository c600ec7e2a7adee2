// The menu for the control type, the sensitivities and the way to the binding screens.
#pragma once

void joydefs_config();

// Tells the user when no joystick is attached; there is nothing to calibrate.
void joydefs_calibrate();
