// The settings of an external controller, which are recorded and announced but drive nothing.
#pragma once

#include <cstdint>

extern bool kc_enable_external_control;
extern bool kc_use_external_control;
extern uint8_t kc_external_intno;
extern uintptr_t kc_external_control; // an address from the command line: never followed
extern const char* kc_external_name;
extern uint8_t kc_external_version;

void kconfig_init_external_controls(int intno, uintptr_t address);
void kconfig_read_external_controls();
