// A line of text in a box over the screen, shown while something takes long. There is one at a time.
#pragma once

void show_boxed_message(const char* text);
void clear_boxed_message();
