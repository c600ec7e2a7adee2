// How a scene tells the instruction counter in the emulator what to count: by system calls that do not exist.
#pragma once

constexpr long LAP_START_CALL = 0x4b00;
constexpr long LAP_END_CALL = 0x4b01;
