// Reading numbers and records from the game's data files.
#pragma once

#include "core/byte_stream.h"
#include "core/cfile.h"
#include "core/vecmat.h"

// These end the program when the file is too short.
int32_t read_int(CFILE& file);
fix read_fix(CFILE& file);
int16_t read_short(CFILE& file);
fixang read_fixang(CFILE& file);
int8_t read_byte(CFILE& file);
vms_vector read_vector(CFILE& file);

template <class Array, class Read> void read_each(CFILE& file, Array& values, Read read) {
    for (auto& value : values)
        value = read(file);
}

void skip_bytes(CFILE& file, int count);

// What read_int makes of these four characters.
constexpr int32_t signature_word(std::string_view text) {
    return text[0] | text[1] << 8 | text[2] << 16 | text[3] << 24;
}

// The rest report a short file to their caller.

inline int32_t bytes_left(const CFILE& file) { return cfilelength(file) - cftell(file); }

// Refuses a position outside the file, which cfseek would accept.
[[nodiscard]] bool seek_within(CFILE& file, int32_t position);

// Nothing for a count that is negative or more than the file has left.
std::optional<std::vector<uint8_t>> read_bytes(CFILE& file, int32_t count);

// A record whose image has `Size` bytes, of which the file holds `stored`: what is missing reads as zero, and a
// surplus is skipped.
template <int Size, class Record> [[nodiscard]] bool read_record(CFILE& file, Record& record, int32_t stored = Size) {
    uint8_t image[Size] = {};
    const int wanted = stored < Size ? stored : Size;
    if (stored > bytes_left(file) || (wanted > 0 && cfread(image, wanted, 1, file) != 1))
        return false;
    if (stored > Size)
        cfseek(file, stored - Size, SEEK_CUR);
    ByteReader reader(image);
    reader(record);
    return true;
}
