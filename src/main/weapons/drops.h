// What dying objects leave behind: the powerups or robots that they contain.
#pragma once

struct object;

// Releases the object's contents. Returns the number of the last object made; 0 for a count of 0 or less, and -1
// when something could not be made. In a multiplayer game the new objects are listed in Net_create_objnums.
int object_create_egg(object& container);

// Sets the contents first. Returns -1 for a count of 0 or less.
int call_object_create_egg(object& container, int count, int type, int id);

// Takes out of the contents, or turns into energy, powerups that the player has no use for.
void maybe_replace_powerup_with_energy(object& container);

// Whether such a powerup lies within two segments of the object.
bool weapon_nearby(const object& obj, int powerup_id);
