// The part of a saved game that holds a level in progress: whatever play can change in the loaded mine.
#pragma once

class ByteReader;
class ByteWriter;

// Robots that are still materialising become whole first, in the running game too.
void write_level_state(ByteWriter& out);

// Replaces the state of the level that was just started. After a failure the world is unusable.
[[nodiscard]] bool read_level_state(ByteReader& in);
