#include "platform/cpu_clock.h"

#include "platform/system_registers.h"

namespace {

constexpr uint32_t REFERENCE_HZ = 7372800;
constexpr uint32_t PLL_DIVIDER = 3;
constexpr uint32_t INTERRUPTS_HELD = 0xFF8FFFE7;

// The PLL stores its multiplier less 8 in the high byte and its divider less 2 from bit 2 up.
uint16_t pll_word(uint32_t megahertz) {
    const uint32_t multiplier = megahertz * 1000000 * PLL_DIVIDER / REFERENCE_HZ;
    return static_cast<uint16_t>((multiplier - 8) << 8 | (PLL_DIVIDER - 2) << 2);
}

} // namespace

bool SetClock(unsigned megahertz) {
    if (!initphys())
        return false;
    const uint32_t interrupts = register_read32(REGISTER_INTERRUPT_MASK);
    register_write32(REGISTER_INTERRUPT_MASK, INTERRUPTS_HELD);
    register_write16(REGISTER_CPU_PLL, pll_word(megahertz));
    while (register_read16(REGISTER_CLOCK_STATUS) & CLOCK_STATUS_CHANGING) {
    }
    register_write32(REGISTER_INTERRUPT_MASK, interrupts);
    return true;
}
