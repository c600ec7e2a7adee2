// The two displays that show the selected weapons. A change fades the old picture out and the new one in.
#pragma once

// Composes both boxes off screen and copies them to the current canvas through their masks.
void draw_weapon_boxes();

// Has both drawn afresh, without a fade.
void reset_weapon_boxes();
