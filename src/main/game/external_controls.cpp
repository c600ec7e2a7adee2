/*
 * Records the number and address of an external controller, takes its name and version from the
 * command line, and prints the lot; the read function that goes with it does nothing.
 */
#include "main/game/external_controls.h"

#include "core/args.h"

#include <cstdio>

bool kc_enable_external_control = true;
bool kc_use_external_control = false;
uint8_t kc_external_intno = 0;
uintptr_t kc_external_control = 0;
const char* kc_external_name = nullptr;
uint8_t kc_external_version = 0;

void kconfig_init_external_controls(int intno, uintptr_t address) {
    kc_enable_external_control = true;
    kc_use_external_control = true;
    // Keeps only the low eight bits: 0x133 is stored and announced as 0x33.
    kc_external_intno = static_cast<uint8_t>(intno);
    kc_external_control = address;

    const char* name = arg_value("-xname");
    kc_external_name = name ? name : "External Controller";
    kc_external_version = static_cast<uint8_t>(arg_number("-xver").value_or(0));

    std::printf("%s int: 0x%x, data: 0x%p, ver:%d\n", kc_external_name, kc_external_intno,
                reinterpret_cast<void*>(address), kc_external_version);
}

void kconfig_read_external_controls() {}
