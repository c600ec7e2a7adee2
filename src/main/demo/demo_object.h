// An object as a demo holds it: only what drawing it takes, and none of what the game's tables can tell.
#pragma once

class ByteReader;
class ByteWriter;
struct object;

// False for an object that no reader could make sense of; what was written must then be dropped.
[[nodiscard]] bool write_demo_object(ByteWriter& out, const object& obj);

// The object comes back linked to nothing, with the segment number as it was recorded, or -1 if it has no place.
// A number outside its table fails the reader.
object read_demo_object(ByteReader& in);
