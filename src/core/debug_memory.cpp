/*
 * Puts a run of known bytes behind each heap block and keeps a table of records, one for each live
 * block. A request takes a free record and fills it through the same step that resizes a block;
 * freeing checks the known bytes, releases the memory and gives the record back for reuse. Blocks
 * are looked up by address. Running out of records or memory ends the program, and an exit handler
 * frees and counts what is left.
 */
#include "core/debug_memory.h"

#include "core/error.h"
#include "core/safe_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool show_mem_info;

namespace {

constexpr size_t MAX_BLOCKS = 10000;
constexpr int GUARD_SIZE = 16;
constexpr uint8_t GUARD_BYTE = 0xFC;

struct Origin {
    const char* variable;
    const char* file;
    int line;
};

struct Block {
    uint8_t* base; // null while the record is free
    size_t size;
    Origin origin;
    unsigned signature;
};

// Indexed by id. The table never shrinks or reorders, so an id holds for as long as its block
// lives; ids of freed records wait in free_ids.
std::vector<Block> blocks;
std::vector<int> free_ids;
unsigned next_signature;
size_t bytes_allocated, peak_bytes_allocated;
bool initialized, out_of_memory;

void PrintInfo(const Block& block) {
    std::fprintf(stderr, "\tBlock '%s' created in %s, line %d at %p (sig %u), %i bytes.\n", block.origin.variable,
                 block.origin.file, block.origin.line, static_cast<void*>(block.base), block.signature,
                 static_cast<int>(block.size));
}

[[noreturn]] void give_up(const char* report, const char* error, Origin origin) {
    std::fputs(report, stderr);
    std::fprintf(stderr, "\tBlock '%s' created in %s, line %d.\n", origin.variable, origin.file, origin.line);
    Error("%s", error);
}

// Appending may move the table, so callers must take their reference to the record after this
// returns.
int new_id(Origin origin) {
    if (free_ids.empty()) {
        if (blocks.size() == MAX_BLOCKS)
            give_up("\nMEM_OUT_OF_SLOTS: Not enough space in mem.c to hold all the mallocs.\n", "MEM_OUT_OF_SLOTS",
                    origin);
        free_ids.push_back(static_cast<int>(blocks.size()));
        blocks.emplace_back();
    }
    const int id = free_ids.back();
    free_ids.pop_back();
    return id;
}

// Serves new blocks too: a free record has a null base and size 0, so realloc allocates afresh and
// clearing covers the whole block.
void* resize(Block& block, size_t size, Origin origin, bool clear) {
    // Huge sizes are refused first, since adding the guard could wrap them round to a few bytes.
    auto* base = size > SIZE_MAX / 2 ? nullptr : static_cast<uint8_t*>(std::realloc(block.base, size + GUARD_SIZE));
    if (!base) {
        // Set before leaving, because the exit handler checks the live blocks as it frees them;
        // the flag keeps overwritten guards out of the output then.
        out_of_memory = true;
        give_up("\nMEM_OUT_OF_MEMORY: Malloc returned NULL\n", "MEM_OUT_OF_MEMORY", origin);
    }
    // Growing from 20 to 50 bytes clears bytes 20 to 49, among them the old guard at 20 to 35.
    if (clear && size > block.size)
        std::memset(base + block.size, 0, size - block.size);
    std::memset(base + size, GUARD_BYTE, GUARD_SIZE);
    // When a block shrinks, the unsigned difference wraps but the sum comes out right: from 100 to
    // 40 bytes the total falls by 60. Guards are not counted.
    bytes_allocated += size - block.size;
    peak_bytes_allocated = std::max(peak_bytes_allocated, bytes_allocated);
    block = {base, size, origin, next_signature++};
    return base;
}

} // namespace

void mem_init() {
    if (!initialized)
        std::atexit(mem_display_blocks);
    initialized = true;
}

void* mem_malloc(size_t size, const char* variable, const char* file, int line, bool clear) {
    mem_init();
    const Origin origin{variable, file, line};
    const int id = new_id(origin);
    return resize(blocks[id], size, origin, clear);
}

void* mem_realloc(void* block, size_t size, const char* variable, const char* file, int line, bool clear) {
    if (!block)
        return mem_malloc(size, variable, file, line, clear);
    const int id = mem_find_id(block);
    if (id < 0) {
        std::fputs("MEM_REALLOC_NOMALLOC: realloc'ing a non-malloced pointer", stderr);
        std::exit(1);
    }
    // Must precede the resize, which writes a new guard and may move the block, losing the
    // evidence.
    mem_check_integrity(id);
    return resize(blocks[id], size, {variable, file, line}, clear);
}

void mem_free(void* block) {
    mem_init();
    if (!block) {
        if (!out_of_memory) {
            std::fputs("\nMEM_FREE_NULL: An attempt was made to free the null pointer.\n", stderr);
            Warning("MEM: Freeing the NULL pointer!");
        }
        return;
    }
    const int id = mem_find_id(block);
    if (id < 0) {
        std::fputs(
            "\nMEM_FREE_NOMALLOC: An attempt was made to free a ptr that wasn't\nallocated with mem.h included.\n",
            stderr);
        Warning("MEM: Freeing a non-malloced pointer!");
        return;
    }
    mem_check_integrity(id);
    bytes_allocated -= blocks[id].size;
    std::free(block);
    // Resets base and size together, as resize() expects of a record that is used again.
    blocks[id] = {};
    free_ids.push_back(id);
}

// A linear search for the exact start of a block; a pointer into its middle gives -1. Null needs
// its own test, as it would match the first free record.
int mem_find_id(const void* block) {
    const auto found = std::ranges::find(blocks, block, &Block::base);
    return block && found != blocks.end() ? static_cast<int>(found - blocks.begin()) : -1;
}

// The id must be that of a live block. The count is returned even when running out of memory has
// silenced the report.
int mem_check_integrity(int id) {
    const Block& block = blocks[id];
    int overwritten = 0;
    for (uint8_t& byte : std::span(block.base + block.size, GUARD_SIZE))
        if (byte != GUARD_BYTE) {
            std::fprintf(stderr, "OA: %p ", static_cast<void*>(&byte));
            ++overwritten;
        }
    if (overwritten && !out_of_memory) {
        std::fputs("\nMEM_OVERWRITE: Memory after the end of allocated block overwritten.\n", stderr);
        PrintInfo(block);
        std::fprintf(stderr, "\t%d/%d check bytes were overwritten.\n", overwritten, GUARD_SIZE);
    }
    return overwritten;
}

void mem_validate_heap() {
    for (int id = 0; id < std::ssize(blocks); ++id)
        if (blocks[id].base)
            mem_check_integrity(id);
}

void mem_display_blocks() {
    int leaks = 0;
    for (const Block& block : blocks) {
        if (!block.base)
            continue;
        ++leaks;
        if (show_mem_info) {
            std::fputs("\nMEM_LEAKAGE: Memory block has not been freed.\n", stderr);
            PrintInfo(block);
        }
        // Empties this record in place without changing the table's length, so the loop can go on.
        // The guard is checked on the way.
        mem_free(block.base);
    }
    if (leaks)
        Warning("MEM: %d blocks were left allocated!", leaks);
    // Rounds to the nearest Kbyte: a peak of 1536 bytes shows as 2, one of 1535 as 1.
    if (show_mem_info)
        std::fprintf(stderr, "  %u Kbytes dynamic data\n", static_cast<unsigned>((peak_bytes_allocated + 512) / 1024));
}

void mem_print_all() {
    const FileHandle file = open_file("KORVANE.MEM", "w");
    if (!file)
        return;
    for (const Block& block : blocks)
        if (block.base)
            std::fprintf(file.get(), "%12d bytes in %s declared in %s, line %d\n", static_cast<int>(block.size),
                         block.origin.variable, block.origin.file, block.origin.line);
    std::fprintf(file.get(), "%d bytes (%d Kbytes) allocated.\n", static_cast<int>(bytes_allocated),
                 static_cast<int>(bytes_allocated / 1024));
}
