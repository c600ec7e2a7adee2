// What a flood of strangers costs the UDP driver: the time to take in one game datagram after infos under 0, 3,000 and
// 30,000 invented ids have come from one address, and the host's peak memory afterwards. It plays on loopback
// addresses in a network namespace of its own.
#include "net/drivers/loopback_socket.h"
#include "net/drivers/packet_driver.h"
#include "support/input.h"
#include "support/network_lab.h"
#include "support/virtual_clock.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr uint16_t HOST_PORT = 31027, STRANGER_PORT = 40003;
constexpr uint8_t STRANGER_HOST = 77; // 127.0.0.77
constexpr int FLOOD_BATCH = 100;      // fewer than the socket holds

datagen::Bytes info_under(uint32_t number) {
    return datagen::Bytes{0xCF, 0x67, 0x9E, 0x71, 1, 0}.u16_big(0x7E57).u32_big(number).u16_big(500).u32_big(number).u8(
        0);
}

void take_in_everything() {
    std::array<uint8_t, MAX_DATAGRAM_SIZE> packet;
    while (ipx_get_packet_data(packet) > 0) {
    }
}

long peak_kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void stray_game_datagram(benchmark::State& state) {
    ipx_set_driver("ip"); // forgets every peer
    const LoopbackSocket stranger(STRANGER_PORT, STRANGER_HOST);
    for (uint32_t sent = 0; sent < uint32_t(state.range(0));) {
        for (int batch = 0; batch < FLOOD_BATCH && sent < uint32_t(state.range(0)); ++batch)
            stranger.send(HOST_PORT, info_under(sent++));
        take_in_everything();
        while (stranger.receive()) {
        }
    }
    advance_clock(1000);

    const datagen::Bytes frame = datagen::Bytes{0x9E, 0x71}.append(datagen::Bytes(29, 7));
    std::array<uint8_t, MAX_DATAGRAM_SIZE> packet;
    for ([[maybe_unused]] auto turn : state) {
        stranger.send(HOST_PORT, frame);
        while (ipx_get_packet_data(packet) == 0) {
        }
        advance_clock(1);
    }
    state.counters["peak_kB"] = double(peak_kilobytes());
}

BENCHMARK(stray_game_datagram)->Arg(0)->Arg(3000)->Arg(30000)->Iterations(5000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!enter_private_network()) {
        std::fputs("No network namespace can be made here\n", stderr);
        return 1;
    }
    use_virtual_clock();
    set_arguments({"-ip_baseport", "10", "-ip_myaddr", "127.0.3.4"});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
