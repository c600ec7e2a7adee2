// The console's block of system registers. Only the console build touches real ones; the others have a stand-in.
#pragma once

#include <cstdint>

constexpr uint32_t REGISTER_BLOCK_SIZE = 0x10000;
constexpr uint32_t REGISTER_INTERRUPT_MASK = 0x808; // 32 bits
constexpr uint32_t REGISTER_CLOCK_STATUS = 0x902;   // 16 bits
constexpr uint32_t REGISTER_CPU_PLL = 0x910;        // 16 bits

constexpr uint16_t CLOCK_STATUS_CHANGING = 1;

// Maps the block, once. The accessors may be used only after it has succeeded.
bool initphys();

uint32_t register_read32(uint32_t offset);
uint16_t register_read16(uint32_t offset);
void register_write32(uint32_t offset, uint32_t value);
void register_write16(uint32_t offset, uint16_t value);
