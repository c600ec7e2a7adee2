/*
 * A table with open addressing: search and insert share one probe, which folds the caller's key to
 * lower case, hashes it and walks the slots from there. Single entries are never removed, so the
 * first free slot on a walk proves the key absent.
 */
#include "core/hashtable.h"

#include "core/error.h"
#include "core/strings.h"

#include <algorithm>
#include <bit>
#include <new>
#include <optional>

namespace {

constexpr int MIN_SLOTS = 2, MAX_SLOTS = 2048;

// The slot that holds the key or would take it; nothing when the table is full of other keys.
std::optional<size_t> probe(const hashtable& table, char* key) {
    strlwr(key);
    const uint32_t hash = hashtable_getkey(key);
    for (size_t step = 0; step < table.slots.size(); ++step) {
        // The mask wraps the walk, which needs a power of two: in 8 slots, hash 6 tries 6, 7, 0,
        // 1.
        const size_t index = (hash + step) & (table.slots.size() - 1);
        if (!table.slots[index].key || !stricmp(table.slots[index].key, key))
            return index;
    }
    return std::nullopt;
}

} // namespace

void hashtable_init(hashtable& table, int capacity) {
    if (capacity > MAX_SLOTS)
        Error("Hashtable has size of 0");
    // 100 becomes 128 slots; zero or less becomes 2.
    const auto size = static_cast<int>(std::bit_ceil<unsigned>(std::max(capacity, MIN_SLOTS)));
    try {
        table = {std::vector<hashtable::slot>(size)};
    } catch (const std::bad_alloc&) {
        Error("Not enough memory to create a hash table of size %d", size);
    }
}

void hashtable_free(hashtable& table) { table = {}; }

uint32_t hashtable_getkey(std::string_view key) {
    uint32_t hash = 0;
    // A shift by 32 or more would be undefined, so later characters count only in the comparison.
    for (size_t i = 0; i < key.size() && i < 32; ++i)
        hash ^= uint32_t{static_cast<uint8_t>(key[i])} << i;
    return hash;
}

int hashtable_search(const hashtable& table, char* key) {
    const auto index = probe(table, key);
    return index && table.slots[*index].key ? table.slots[*index].value : -1;
}

void hashtable_insert(hashtable& table, char* key, int value) {
    const auto index = probe(table, key);
    if (!index)
        Error("Out of hash slots\n");
    if (!table.slots[*index].key) {
        table.slots[*index] = {key, value};
        ++table.item_count;
    }
}
