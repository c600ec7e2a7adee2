/*
 * Implements the register functions on a byte vector and logs the reads and writes made through
 * them, in order, in Register_stand_in.accesses. initphys creates the block and must come first. A
 * write to the PLL register starts a countdown, during which the clock status reads as changing.
 */
#include "platform/desktop/register_stand_in.h"

#include "platform/system_registers.h"

#include <cstdio>
#include <cstring>

RegisterStandIn Register_stand_in;

namespace {

constexpr uint32_t INITIAL_INTERRUPT_MASK = 0x00F0F00F;

std::vector<uint8_t> block;
int busy_reads_left;

// Leaves no entry in the log, so the initial mask and the simulated status do not look like writes
// by the program.
template <class Word> void store(uint32_t offset, Word value) { std::memcpy(&block[offset], &value, sizeof value); }

template <class Word> Word read(uint32_t offset) {
    Word value;
    std::memcpy(&value, &block[offset], sizeof value);
    Register_stand_in.accesses.push_back({RegisterAccess::READ, offset, value});
    return value;
}

template <class Word> void write(uint32_t offset, Word value) {
    store(offset, value);
    Register_stand_in.accesses.push_back({RegisterAccess::WRITE, offset, value});
}

} // namespace

bool initphys() {
    if (Register_stand_in.refuses_mapping) {
        std::puts("Open failed for /dev/mem");
        return false;
    }
    // Only the first call fills the block; later ones keep what has been written.
    if (block.empty()) {
        block.resize(REGISTER_BLOCK_SIZE);
        store(REGISTER_INTERRUPT_MASK, INITIAL_INTERRUPT_MASK);
    }
    return true;
}

uint32_t register_read32(uint32_t offset) { return read<uint32_t>(offset); }

uint16_t register_read16(uint32_t offset) {
    // With busy_reads at 1, the first read after a PLL write gives CLOCK_STATUS_CHANGING and the
    // second gives 0.
    if (offset == REGISTER_CLOCK_STATUS)
        store<uint16_t>(offset, busy_reads_left-- > 0 ? CLOCK_STATUS_CHANGING : 0);
    return read<uint16_t>(offset);
}

void register_write32(uint32_t offset, uint32_t value) { write(offset, value); }

void register_write16(uint32_t offset, uint16_t value) {
    if (offset == REGISTER_CPU_PLL)
        busy_reads_left = Register_stand_in.busy_reads;
    write(offset, value);
}
