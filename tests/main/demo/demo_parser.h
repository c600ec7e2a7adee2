// Walks a single-player demo by the sizes of its fields, with none of the game's own decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

struct ParsedFrame {
    size_t offset; // of its record
    int back_length;
    int number;
    int level; // that it ends in
};

struct ParsedDemo {
    int header_score = 0;
    std::vector<ParsedFrame> frames;
    std::set<int> event_codes;
    size_t end_offset = 0;
    int last_frame_length = 0;
    int final_score = 0;
    int block_length = 0;
    int final_level = 0;
    size_t bytes_left = 0;
};

// Needs the game's tables. Throws std::out_of_range when it loses the stream.
ParsedDemo parse_demo(const std::vector<uint8_t>& file);
