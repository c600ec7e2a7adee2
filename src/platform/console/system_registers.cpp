/*
 * Maps the console's register block from /dev/mem once and reaches the registers through that
 * mapping. initphys must have succeeded before a register is read or written, as the accessors use
 * the pointers unchecked.
 */
#include "platform/system_registers.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr off_t REGISTER_BLOCK_ADDRESS = 0xC0000000;
static_assert(sizeof(off_t) == 8, "the address is negative as a 32-bit offset");

// Two views of one mapping. Volatile makes each access a real one, so a loop that waits on a
// status register reads it afresh.
volatile uint32_t* memregs32;
volatile uint16_t* memregs16;

} // namespace

bool initphys() {
    if (memregs32)
        return true;
    const int memfd = open("/dev/mem", O_RDWR);
    if (memfd < 0) {
        std::puts("Open failed for /dev/mem");
        return false;
    }
    void* block = mmap(nullptr, REGISTER_BLOCK_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, memfd, REGISTER_BLOCK_ADDRESS);
    // The mapping stays valid without the descriptor.
    close(memfd);
    if (block == MAP_FAILED)
        return false;
    memregs32 = static_cast<volatile uint32_t*>(block);
    memregs16 = static_cast<volatile uint16_t*>(block);
    return true;
}

// Offsets count bytes: 0x10 is element 4 here and element 8 in the 16-bit view.
uint32_t register_read32(uint32_t offset) { return memregs32[offset / 4]; }
uint16_t register_read16(uint32_t offset) { return memregs16[offset / 2]; }
void register_write32(uint32_t offset, uint32_t value) { memregs32[offset / 4] = value; }
void register_write16(uint32_t offset, uint16_t value) { memregs16[offset / 2] = value; }
