// The file of a recording, as the event recorders see it.
#pragma once

#include "core/byte_stream.h"
#include "core/function_ref.h"
#include "main/demo/demo_format.h"
#include "main/demo/demo_state.h"

// Appends the event whose payload `encode` writes, unless that returns false. Does nothing when nothing is recorded.
void write_demo_event(DemoEvent code, FunctionRef<bool(ByteWriter&)> encode);

// Each field is stored at the width of its type.
template <class... Fields> void record_event(DemoEvent code, const Fields&... payload) {
    if (demo_recording())
        write_demo_event(code, [&](ByteWriter& out) {
            out(payload...);
            return true;
        });
}
