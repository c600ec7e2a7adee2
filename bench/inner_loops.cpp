// Times the fillers and the ray cast on this machine, with Google Benchmark.
#include "core/random.h"
#include "datagen/mine/builder.h"
#include "graphics2d/bitmap.h"
#include "main/world/ray_cast.h"
#include "support/mine_fixture.h"
#include "texmap/fillers.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int SCREEN_WIDTH = 320;

// A row of a wall that recedes from 20 units away to 40, across one texture.
void fill_span(benchmark::State& state, tmap_filler fill) {
    static std::array<uint8_t, TEXTURE_PIXELS> texture;
    std::array<uint8_t, SCREEN_WIDTH> row;
    const int count = int(state.range(0));
    constexpr fix NEAR_Z = 0.6_fx, FAR_Z = 0.3_fx;
    const tmap_span span{.dest = row.data(),
                         .count = count,
                         .pixptr = texture.data(),
                         .fx_u = 0,
                         .fx_v = 10 * NEAR_Z,
                         .fx_z = NEAR_Z,
                         .fx_l = 24_fx,
                         .fx_du_dx = TEXTURE_SIZE * FAR_Z / count,
                         .fx_dv_dx = (20 * FAR_Z - 10 * NEAR_Z) / count,
                         .fx_dz_dx = (FAR_Z - NEAR_Z) / count,
                         .fx_dl_dx = -16_fx / count};
    for ([[maybe_unused]] auto turn : state) {
        fill(span);
        benchmark::DoNotOptimize(row);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void span_lengths(benchmark::internal::Benchmark* benchmark) { benchmark->Arg(8)->Arg(64)->Arg(SCREEN_WIDTH); }

BENCHMARK_CAPTURE(fill_span, c, c_tmap_scanline_per)->Apply(span_lengths);
BENCHMARK_CAPTURE(fill_span, fp, c_fp_tmap_scanline_per)->Apply(span_lengths);
BENCHMARK_CAPTURE(fill_span, quad, c_tmap_scanline_quad)->Apply(span_lengths);
BENCHMARK_CAPTURE(fill_span, linear, c_tmap_scanline_lin)->Apply(span_lengths);

// Rays of random direction from a corner of a hall. A long one ends on a wall, a short one in the next segment at most.
void cast_ray(benchmark::State& state, fix radius) {
    load_mine(datagen::hall(5, 3, 5));
    const int length = int(state.range(0));
    std::array<fvi_query, 64> queries;
    kv_srand(1);
    for (fvi_query& query : queries) {
        const vms_vector direction = vm_vec_normalized({kv_rand(), kv_rand(), kv_rand()});
        query = {.p1 = direction * i2f(length),
                 .startseg = 0,
                 .rad = radius,
                 .thisobjnum = 0,
                 .flags = FVI_QUERY_CHECK_OBJECTS};
    }
    while (state.KeepRunningBatch(queries.size()))
        for (const fvi_query& query : queries)
            benchmark::DoNotOptimize(find_vector_intersection(query));
}

BENCHMARK_CAPTURE(cast_ray, sight, 0)->Arg(10)->Arg(200);
BENCHMARK_CAPTURE(cast_ray, ship, 4.5_fx)->Arg(10)->Arg(200);

} // namespace

BENCHMARK_MAIN();
