// The cheats that concern robots and weapons, and the key sequences that switch them.
#pragma once

// Robots move and aim as on the highest difficulty, but fire as on the second lowest.
extern bool Lunacy;

void do_lunacy_on();
void do_lunacy_off();

// Each is given every key press, and listens only while cheats are enabled.
void veph_cheat_func_1(int key); // X Y X L R A: destroys the reactor
void veph_cheat_func_2(int key); // Y A Y R L X: all weapons, and rapid fire
void veph_cheat_func_3(int key); // L X R Y X A: lunacy
void veph_cheat_func_4(int key); // R Y L A X Y and three digits: the robot texture; 999 switches it off
