/*
 * Computes a 16-bit checksum from two running sums, either over a span of bytes or over the stored
 * image of each segment in index order.
 */
#include "net/protocol/checksum.h"

#include "core/byte_stream.h"
#include "main/world/segment.h"

uint16_t my_segments_checksum = 0;

namespace {

class TwoSums {
public:
    void add(std::span<const uint8_t> data) {
        for (uint8_t byte : data) {
            bytes_ += byte;
            // One subtraction is enough: 254 + 255 = 509, which becomes 254.
            if (bytes_ >= MODULUS)
                bytes_ -= MODULUS;
            sums_ += bytes_;
        }
    }

    // The bytes 1, 2 leave bytes_ at 3 and sums_ at 1 + 3 = 4, giving 0x0304.
    uint16_t checksum() const { return static_cast<uint16_t>(bytes_ << 8 | sums_ % MODULUS); }

private:
    static constexpr uint32_t MODULUS = 255;
    uint32_t bytes_ = 0;
    uint32_t sums_ = 0; // cannot overflow within 16 MB
};

} // namespace

uint16_t netmisc_calc_checksum(std::span<const uint8_t> data) {
    TwoSums sums;
    sums.add(data);
    return sums.checksum();
}

uint16_t netmisc_calc_segments_checksum() {
    TwoSums sums;
    for (int segnum = 0; segnum <= Highest_segment_index; ++segnum) {
        std::array<uint8_t, SEGMENT_IMAGE_SIZE> image;
        ByteWriter{image}(Segments[segnum]);
        sums.add(image);
    }
    return sums.checksum();
}
