// Trying inputs on a copy of the process, which is replaced when it ends and after every so many inputs. The fuzzer
// gets the copy's coverage, outlives its faults, and always has an unspoilt game to start the next copy from.
#pragma once

#include "target.h"

// False after a crash, a hang or a sanitizer's report. The first input of each kind is kept, with the report.
bool survives_in_child(Input input, void (*feed)(Input));
