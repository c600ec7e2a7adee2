// The checks for an object that comes from a saved game or a demo.
#pragma once

struct object;

// Whether the numbers by which it is drawn and lit lie within the game's tables.
bool can_be_drawn(const object& obj);

// The same, and whether it lies in the loaded mine, its control and its links can be followed, and what it holds can
// be dropped.
bool can_be_played(const object& obj);
