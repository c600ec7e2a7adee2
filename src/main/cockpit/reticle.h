// The sights, which show which weapons are ready, and the name of the player in them.
#pragma once

extern bool Show_reticle_name;

// Draws at the centre of the current canvas. Narrow canvases get the small reticle unless `force_big`.
void show_reticle(bool force_big);
