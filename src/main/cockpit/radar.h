// The radar scope. An object's distance from its centre grows with the angle from the view direction, up to the rim
// for straight behind; its brightness falls with its range.
#pragma once

extern bool show_radar;

// Draws on the screen, using the view that the 3D window was just drawn with.
void radar_render_frame();
