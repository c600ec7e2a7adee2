// What the 2D library needs from the game.
#pragma once

// Called at the end of every change of video mode.
void gamefont_choose_game_font(int width, int height);
