// The ways the "c" perspective fillers can find their texels, and the choice between them. The machine makes that
// choice once at start-up; only the tests that hold each way to the plain rule make it again.
#pragma once

#include <span>

namespace exact_filler {

enum class Way {
    GATHERING,         // AVX2: divides, looks up and stores eight pixels at once
    DIVIDING_BY_EIGHT, // SSE2: divides eight pixels at once
    CARRYING,          // carries the quotients along, as the console does
};

// The ways this machine can take, the one it takes by itself first.
std::span<const Way> available_ways();

Way chosen_way();
bool choose_way(Way way); // false, choosing nothing, if the way is not available

} // namespace exact_filler
