// The full-screen pictures of the start-up, and the key reader that they share with the briefings.
#pragma once

enum TitleMode {
    TITLE_TIMED,     // fades in, stays three seconds, fades out
    TITLE_SKIPPABLE, // the same, but a key ends the wait
    TITLE_STAYS,     // fades in and stays up
    TITLE_DARK,      // drawn with the palette cleared, for a menu to fade in
};

// True when the picture stays on the screen.
bool show_title_screen(const char* picture, TitleMode mode);

// The next press, as one code however many keys its button drives. The keys for saving between levels and for a
// screenshot do their work and count as none.
int local_key_inkey();
