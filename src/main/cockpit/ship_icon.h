// The picture of the player's ship inside the shield gauge. It fades to black under a cloak and blinks when the cloak
// is about to end.
#pragma once

#include "main/cockpit/readout.h"

void draw_ship_icon(Pixel at);

void stop_ship_icon_fade();
