/*
 * Serves a demo through one buffer, which window() refills only when the record at the current
 * position may not be wholly in it.
 */
#include "main/demo/demo_file.h"

#include "core/cfile.h"
#include "main/demo/demo_format.h"

#include <algorithm>

namespace {

constexpr int BUFFER_SIZE = 32 * 1024;
constexpr int LOOK_BEHIND = 8 * 1024; // so that stepping back seldom goes to the disk

} // namespace

bool DemoFile::open(const std::string& path) {
    close();
    file_ = open_file(path, "rb");
    if (!file_)
        return false;
    size_ = std::max(ffilelength(file_.get()), 0);
    buffer_.resize(BUFFER_SIZE);
    return true;
}

void DemoFile::close() { *this = {}; }

std::span<const uint8_t> DemoFile::window() {
    if (position_ < 0 || position_ >= size_)
        return {};
    const int wanted = std::min(LARGEST_DEMO_RECORD, size_ - position_);
    if (position_ < buffer_start_ || position_ + wanted > buffer_end_) {
        // For position 100000 the buffer starts at 91808 and can reach 124576, which leaves far
        // more than one record ahead. A failed seek leaves it empty, and the reader then fails.
        buffer_start_ = buffer_end_ = std::max(position_ - LOOK_BEHIND, 0);
        if (std::fseek(file_.get(), buffer_start_, SEEK_SET) == 0)
            buffer_end_ += static_cast<int>(std::fread(buffer_.data(), 1, buffer_.size(), file_.get()));
    }
    if (position_ >= buffer_end_)
        return {};
    return std::span(buffer_).subspan(position_ - buffer_start_, buffer_end_ - position_);
}
