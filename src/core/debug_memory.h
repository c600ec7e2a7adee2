// A checking allocator for hunting faults: it guards each block and reports overwrites, bad frees and leaks.
// Nothing uses it unless a developer points some code at it.
#pragma once

#include <cstddef>

extern bool show_mem_info; // describe each leak, not only their number

// Runs by itself on first use. Registers mem_display_blocks as an exit handler.
void mem_init();

// The names must outlive the block.
void* mem_malloc(size_t size, const char* variable, const char* file, int line, bool clear);
void* mem_realloc(void* block, size_t size, const char* variable, const char* file, int line, bool clear);
void mem_free(void* block);

// The record of a block, or -1.
int mem_find_id(const void* block);

// Reports and returns the number of the block's guard bytes that were overwritten.
int mem_check_integrity(int id);
void mem_validate_heap();

// Frees and reports what is still allocated.
void mem_display_blocks();
// Lists the blocks in KORVANE.MEM.
void mem_print_all();
