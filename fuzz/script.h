// The input of the targets that listen to a peer: a row of packets or messages, with a 16-bit length before each.
#pragma once

#include "target.h"

#include <deque>

using Pieces = std::deque<Bytes>;

Pieces pieces_of(Input script);
void add_piece(Bytes& script, Input piece);

// A message of the right length, with small numbers in its fields.
Bytes plain_message(int type, int sender, int filler);
