// A fixed-capacity table from names to numbers that ignores case. It keeps the callers' names by pointer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct hashtable {
    struct slot {
        const char* key; // null while free
        int value;
    };
    std::vector<slot> slots; // a power of two of them
    int item_count = 0;
};

// More than 2048 is fatal.
void hashtable_init(hashtable& table, int capacity);
void hashtable_free(hashtable& table);

uint32_t hashtable_getkey(std::string_view key);

// Both turn the key to lower case in place.
// -1 when the key is absent.
int hashtable_search(const hashtable& table, char* key);
// The key must outlive the table. The first value of a key stays; a full table is fatal.
void hashtable_insert(hashtable& table, char* key, int value);
