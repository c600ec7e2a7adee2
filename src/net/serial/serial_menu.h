// The serial and modem menu, where a link is made and a game over it is started.
#pragma once

// Returns when it is left, or when a game has begun.
void com_main_menu();
