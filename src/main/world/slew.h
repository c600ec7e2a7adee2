// A development aid: flies one object freely, without physics or collisions. The movement pass refuses an object in
// slew control, so whoever slews drives slew_frame in its place.
#pragma once

struct object;

extern object* slew_obj;

void slew_init(object& obj);
// False when nothing is being slewed.
bool slew_stop();
void slew_reset_orient();
// Source 0 reads the keys or controls and the joystick, any other the joystick alone. True when the object moved.
bool slew_frame(int control_source);
bool do_slew_movement(object& obj, bool use_keys, bool use_joystick);
