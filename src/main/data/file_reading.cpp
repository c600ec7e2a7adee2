/*
 * Reads numbers and blocks from a data file with two ways of failing. The single-number readers
 * share read_or_die and end the program on a short file, while seek_within and read_bytes leave
 * the decision to the caller.
 */
#include "main/data/file_reading.h"

#include "core/error.h"

namespace {

template <class Number> Number read_or_die(CFILE& file, const char* message) {
    Number value;
    if (!read_record<sizeof value>(file, value))
        Error("%s", message);
    return value;
}

} // namespace

int32_t read_int(CFILE& file) { return read_or_die<int32_t>(file, "Error reading int in gamesave.c"); }
fix read_fix(CFILE& file) { return read_or_die<fix>(file, "Error reading fix in gamesave.c"); }
int16_t read_short(CFILE& file) { return read_or_die<int16_t>(file, "Error reading short in gamesave.c"); }
fixang read_fixang(CFILE& file) { return read_or_die<fixang>(file, "Error reading fixang in gamesave.c"); }
int8_t read_byte(CFILE& file) { return read_or_die<int8_t>(file, "Error reading byte in gamesave.c"); }
// The braces fix the order of the three reads.
vms_vector read_vector(CFILE& file) { return {read_fix(file), read_fix(file), read_fix(file)}; }

void skip_bytes(CFILE& file, int count) {
    // Reads instead of seeking, so that running past the end is fatal here as well.
    while (count-- > 0)
        read_byte(file);
}

bool seek_within(CFILE& file, int32_t position) {
    return position >= 0 && position <= cfilelength(file) && cfseek(file, position, SEEK_SET) == 0;
}

std::optional<std::vector<uint8_t>> read_bytes(CFILE& file, int32_t count) {
    if (count < 0 || count > bytes_left(file))
        return std::nullopt;
    std::vector<uint8_t> bytes(count);
    // An empty block skips the read, which could not report one complete item.
    if (count > 0 && cfread(bytes.data(), count, 1, file) != 1)
        return std::nullopt;
    return bytes;
}
