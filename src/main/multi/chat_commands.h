// The commands of the chat line: "/word", "/word argument" or "/word:argument", and the same with "$".
#pragma once

// Takes the line behind its first character. False when the line is still to be sent as chat, as "/me" and unknown
// commands are; it may have been rewritten for that, at the same length.
bool Command_parse(char* text);
