// Plays a demo inside the normal game screen: forwards, backwards, in single steps, and at another frame rate than it
// was recorded at.
#pragma once

#include "main/demo/demo_state.h"

extern int NewdemoFrameCount; // the frame shown
extern bool Newdemo_do_interpolate;

enum class DemoStart {
    started,
    none,    // there was no demo: no file, or only one of an old version that a random choice passes over
    refused, // the demo is there but does not play: it is damaged, which the player has been told, or ends at once
};

// Without a name, takes a random demo of the working directory. Afterwards demo_playing() tells as well whether it
// started.
DemoStart newdemo_start_playback(const char* file_name);
// Throws LeaveGame.
[[noreturn]] void newdemo_stop_playback();
void newdemo_playback_one_frame();

void newdemo_goto_beginning();
void newdemo_goto_end();

// While recording, the bytes written instead.
int newdemo_get_percent_done();

// The object with this signature, or -1. A demo keeps only the low 16 bits of a signature.
int newdemo_find_object(int signature);
