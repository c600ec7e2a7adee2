// Putting what a reader has accepted to use.
#pragma once

// From now on time runs fast, and whatever waits for a key soon gets one.
void act_as_impatient_player();
// Calls `give_up`, which must not return, once the game has waited much longer than any target needs.
void limit_patience(void (*give_up)());

// Makes the sample mine the first level, and starts a game in it.
void start_sample_game();

// Undoes what the last input may have left of a demo, a multiplayer game or a death. A level must be started next.
void reset_game();
void start_level(int level);
void run_frames(int count);  // drawing takes most of the time, so only for a demo
void play_frames(int count); // the last of them is drawn
// Carries the ship through the first segments, firing at everything and touching every side.
void tour_mine();
// Kills whatever can be killed, and lets it explode.
void wreck_mine();
void look_at_map();
void fly_out_of_mine();
