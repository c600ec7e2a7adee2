// What each typed key does during play and during the playback of a demo.
#pragma once

void handle_play_key(int key);
void handle_playback_key(int key);

// Winding and repeated single steps last for as long as their keys are held.
void read_held_playback_keys();
