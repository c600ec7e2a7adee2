// The event pump. It passes on the console's buttons and the request to quit, and drops everything else.
#pragma once

// Every key, joystick and mouse query calls this first.
void event_poll();

// The pump needs no setting up.
constexpr int event_init() { return 0; }

// Has the pump call `source` first, so that input can be fed at the moment the game looks for it. Null for none.
void event_set_source(void (*source)());
