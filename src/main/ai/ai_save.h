// The AI's block of a saved game.
#pragma once

class ByteReader;
class ByteWriter;

constexpr int AI_STATE_STORED_SIZE = 104588;

// False when the block could not be written.
bool ai_save_state(ByteWriter& out);

// To be called once the objects have been restored. False when the block is cut short or a robot's state is damaged.
bool ai_restore_state(ByteReader& in);
