// A demo file open for playing. It can be larger than the memory, so it is read through a window.
#pragma once

#include "core/byte_stream.h"
#include "core/safe_file.h"

#include <vector>

class DemoFile {
public:
    // False when it cannot be opened.
    bool open(const std::string& path);
    void close();

    int size() const { return size_; }
    int position() const { return position_; }
    void seek(int position) { position_ = position; }

    // Hands `decode` a reader at the current position, and moves on by what it has read. False when the reader has
    // failed, as it does anywhere outside the file.
    template <class Decode> [[nodiscard]] bool read(Decode decode) {
        const std::span<const uint8_t> bytes = window();
        ByteReader in(bytes);
        decode(in);
        position_ += in.ok() ? static_cast<int>(in.position()) : 0;
        ran_into_end_ = in.ran_out() && position_ + std::ssize(bytes) == size_;
        return in.ok();
    }
    // Whether the last read failed only because the file ends before the record does.
    bool ran_into_end() const { return ran_into_end_; }

private:
    // From the current position: at least the largest record, or the rest of the file.
    std::span<const uint8_t> window();

    FileHandle file_;
    int size_ = 0;
    int position_ = 0;
    std::vector<uint8_t> buffer_;
    int buffer_start_ = 0;
    int buffer_end_ = 0;
    bool ran_into_end_ = false;
};
