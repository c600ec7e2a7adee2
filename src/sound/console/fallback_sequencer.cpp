/*
 * Offers no fallback: the caller gets null and must allow for it.
 */
#include "sound/sequencer_device.h"

std::unique_ptr<SequencerDevice> make_fallback_sequencer() { return nullptr; }
