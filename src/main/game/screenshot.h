// Saves the screen as the next free "scrnNNNN.pcx".
#pragma once

void save_screen_shot(bool from_automap);
