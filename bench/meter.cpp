#include "meter.h"

#include "core/random.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "lap_signals.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

#ifndef __arm__
#include <valgrind/callgrind.h>
#endif

namespace {

long allocations = 0;

void signal_counter([[maybe_unused]] long call) {
#ifdef __arm__
    syscall(call);
#else
    CALLGRIND_TOGGLE_COLLECT;
#endif
}

} // namespace

extern "C" {
extern char etext, end; // the linker's marks behind the code and behind the data

// Everything that allocates, SDL and operator new included, passes through these on its way to the C library.
#ifndef __SANITIZE_ADDRESS__
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t size) { return ++allocations, __libc_malloc(size); }
void* calloc(size_t count, size_t size) { return ++allocations, __libc_calloc(count, size); }
void* realloc(void* block, size_t size) { return ++allocations, __libc_realloc(block, size); }
#endif
}

Meter::~Meter() {
    std::printf("\nfigure laps %d\nfigure allocations %ld\nfigure memory %zu\nfigure hash %08x\n", laps_, allocations_,
                peak_memory_, hash_);
}

void Meter::start_lap() {
    allocations_before_lap_ = allocations;
    signal_counter(LAP_START_CALL);
}

void Meter::end_lap() {
    signal_counter(LAP_END_CALL);
    ++laps_;
    allocations_ += allocations - allocations_before_lap_;

    // The harness has a share in both the heap and the data, so this errs on the high side.
    const struct mallinfo2 heap = mallinfo2();
    const size_t data = uintptr_t(&end) - uintptr_t(&etext);
    peak_memory_ = std::max(peak_memory_, heap.uordblks + heap.hblkhd + data);
}

void Meter::take_in(std::span<const uint8_t> samples) {
    const raster_bitmap& screen = grd_curscreen->canvas.bitmap;
    for (int y = 0; y < screen.h; ++y)
        hash(std::as_bytes(std::span(screen.row(y), screen.w)));
    hash(std::as_bytes(std::span(gr_screen_surface()->format->palette->colors, PALETTE_COLORS)));
    hash(std::as_bytes(std::span(&kv_rand_seed, 1)));
    hash(std::as_bytes(samples));
}

// FNV-1a
void Meter::hash(std::span<const std::byte> bytes) {
    uint32_t value = hash_;
    for (const std::byte byte : bytes)
        value = (value ^ uint8_t(byte)) * 16777619;
    hash_ = value;
}
