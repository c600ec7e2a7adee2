// Trying inputs on a copy of the process, which is replaced when it ends and after every so many inputs. The fuzzer
// gets the copy's coverage, outlives its faults, and always has an unspoilt game to start the next copy from.
#pragma once

#include "target.h"

// False after a crash, a hang or a sanitizer's report. The first input of each kind is kept, with the report.
bool survives_in_child(Input input, void (*feed)(Input));

// Ends the copy with a report of where the game gave up, as for a crash. For Error, when it is a fault.
[[noreturn]] void report_fatal_error(const char* message);
