// The check for a number from outside that is about to become an index.
#pragma once

#include <cstddef>
#include <iterator>

constexpr bool in_range(int index, int count) { return index >= 0 && index < count; }

template <class Table> constexpr bool is_index_of(int index, const Table& table) {
    return index >= 0 && static_cast<size_t>(index) < std::size(table);
}
