// The explosions that chase the ship out of the mine, and the last one, which wrecks the exit.
#pragma once

struct object;

void reset_exit_explosions();

// Once a frame, after the objects have moved.
void do_exit_explosions();

// The fireball over the exit, which is no part of the mine; null when it is not burning.
const object* mine_explosion();

bool is_exit_destroyed();
