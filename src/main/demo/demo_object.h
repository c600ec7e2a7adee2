// An object as a demo holds it: only what drawing it takes, and none of what the game's tables can tell.
#pragma once

class ByteReader;
class ByteWriter;
struct object;

// False for an object that no reader could make sense of; what was written must then be dropped.
[[nodiscard]] bool nd_write_object(ByteWriter& out, const object& obj);

// The object comes back linked to nothing, with the segment number as it was recorded, or -1 if it has no place.
// A number outside its table fails the reader.
object nd_read_object(ByteReader& in);
