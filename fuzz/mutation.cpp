/*
 * Chooses between libFuzzer's own mutator and overwriting numbers in place. Text mostly goes to
 * libFuzzer, while other data mostly gets new numbers at places that look used. One generator,
 * seeded by the caller, is passed through all the helpers, so the overwriting repeats exactly for
 * the same bytes and seed.
 */
#include "mutation.h"

#include <algorithm>
#include <cstring>
#include <random>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

constexpr int MAX_DOUBLINGS = 4;
constexpr size_t BYTES_PER_CHANGE = 32768; // a large input is slow to try, so it gets more changes at once
constexpr int TRIES_FOR_A_USED_PLACE = 12;
constexpr size_t NEIGHBOURHOOD = 8;

using Dice = std::mt19937;

// Up to one zero byte in 64 still counts as text: 1000 bytes may hold 15 zeros, fewer than 64
// bytes none.
bool is_text(std::span<const uint8_t> bytes) { return std::ranges::count(bytes, 0) <= std::ssize(bytes) / 64; }

// Tables are stored at their full capacity, so long runs of one value are mostly entries that nobody reads.
size_t pick_place(std::span<const uint8_t> bytes, size_t width, Dice& dice) {
    size_t place = 0;
    for (int tries = 0; tries < TRIES_FOR_A_USED_PLACE; ++tries) {
        // The largest place is size - width, so the whole number fits. This needs at least width
        // bytes, or the subtraction would wrap. If every try lands in a dull run, the last place
        // is used anyway.
        place = dice() % (bytes.size() - width + 1);
        const auto near = bytes.subspan(place, std::min(NEIGHBOURHOOD, bytes.size() - place));
        if (std::ranges::any_of(near, [](uint8_t byte) { return byte != 0 && byte != UINT8_MAX; }))
            break;
    }
    return place;
}

uint32_t awkward_number(uint32_t old, size_t width, Dice& dice) {
    const uint32_t sign = 1u << (8 * width - 1);
    // For a width of 2, sign is 0x8000 and sign - 1 is 32767. The last choice flips a single bit
    // of the old value. Bits beyond the width don't matter, as only width bytes are written back.
    const uint32_t choices[] = {0,
                                ~0u,
                                ~1u,
                                sign,
                                sign - 1,
                                old + 1,
                                old - 1,
                                -old,
                                uint32_t(dice() % 16),
                                uint32_t(dice() % 256),
                                uint32_t(dice() % 1024),
                                uint32_t(dice()),
                                old ^ sign >> dice() % (8 * width)};
    return choices[dice() % std::size(choices)];
}

void change_number(std::span<uint8_t> bytes, Dice& dice) {
    const size_t width = 1 << dice() % 3;
    uint8_t* place = &bytes[pick_place(bytes, width, dice)];
    uint32_t number = 0;
    std::memcpy(&number, place, width);
    number = awkward_number(number, width, dice);
    std::memcpy(place, &number, width);
}

} // namespace

size_t mutate(std::span<uint8_t> buffer, size_t size, unsigned seed) {
    Dice dice(seed);
    const auto bytes = buffer.first(size);
    // The size test comes first because change_number may need four bytes. Otherwise seven in
    // eight texts go to libFuzzer, and two in eight of the rest.
    if (size < sizeof(uint32_t) || dice() % 8 < (is_text(bytes) ? 7u : 2u))
        return LLVMFuzzerMutate(buffer.data(), size, buffer.size());
    // An input of 100000 bytes starts from 1 + 3 = 4 and is doubled up to three times, giving 4,
    // 8, 16 or 32 changes.
    for (size_t changes = (1 + size / BYTES_PER_CHANGE) << dice() % MAX_DOUBLINGS; changes > 0; --changes)
        change_number(bytes, dice);
    return size;
}
