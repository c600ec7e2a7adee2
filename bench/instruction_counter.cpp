// A plugin for qemu-arm 7 that counts the instructions of a scene's laps, by function:
//
//     qemu-arm -d plugin -plugin libinstruction_counter.so,out=FILE PROGRAM
//
// The emulator reads the program's symbols only while it logs something, hence the -d. The functions' counts in one lap
// are those of the worst, or of the lap that KORVANE_PROFILE_LAP numbers, from 1; every lap's total follows them.
#include "lap_signals.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The emulator's side of the interface, for which Debian ships no header.
extern "C" {
using PluginId = uint64_t;
struct Block;
struct Instruction;

void qemu_plugin_register_vcpu_tb_trans_cb(PluginId, void (*)(PluginId, Block*));
void qemu_plugin_register_vcpu_tb_exec_inline(Block*, int operation, void* counter, uint64_t amount);
void qemu_plugin_register_vcpu_syscall_cb(PluginId, void (*)(PluginId, unsigned cpu, int64_t call));
void qemu_plugin_register_atexit_cb(PluginId, void (*)(PluginId, void*), void*);
size_t qemu_plugin_tb_n_insns(const Block*);
Instruction* qemu_plugin_tb_get_insn(const Block*, size_t index);
const char* qemu_plugin_insn_symbol(const Instruction*);
}

namespace {

constexpr int INLINE_ADD = 0;

struct Count {
    uint64_t running = 0; // since the lap started, or else the program
    uint64_t kept = 0;    // of all finished laps
    uint64_t in_worst_lap = 0;
};

struct Counts {
    std::string file_name;
    std::map<std::string, Count> functions;
    uint64_t total = 0, worst_lap = 0;
    std::vector<uint64_t> laps; // each lap's instructions, in order
};

// Never destroyed: the emulator may ask for the report after this library's destructors have run.
Counts& counts = *new Counts;

void count_block(PluginId, Block* block) {
    const char* function = qemu_plugin_insn_symbol(qemu_plugin_tb_get_insn(block, 0));
    Count& count = counts.functions[function ? function : "(shared libraries)"];
    qemu_plugin_register_vcpu_tb_exec_inline(block, INLINE_ADD, &count.running, qemu_plugin_tb_n_insns(block));
}

void start_lap() {
    for (auto& [name, count] : counts.functions)
        count.running = 0;
}

void end_lap() {
    uint64_t lap = 0;
    for (auto& [name, count] : counts.functions) {
        lap += count.running;
        count.kept += count.running;
    }
    counts.total += lap;
    counts.laps.push_back(lap);
    const bool worst = lap > counts.worst_lap;
    counts.worst_lap = std::max(counts.worst_lap, lap);
    static const char* const chosen = std::getenv("KORVANE_PROFILE_LAP");
    if (chosen ? size_t(std::atoi(chosen)) != counts.laps.size() : !worst)
        return;
    for (auto& [name, count] : counts.functions)
        count.in_worst_lap = count.running;
}

void watch_system_call(PluginId, unsigned, int64_t call) {
    if (call == LAP_START_CALL)
        start_lap();
    else if (call == LAP_END_CALL)
        end_lap();
}

void write_report(PluginId, void*) {
    std::ofstream file(counts.file_name);
    file << "total " << counts.total << "\nworst " << counts.worst_lap << '\n';
    for (const auto& [name, count] : counts.functions)
        if (count.kept > 0)
            file << "function " << count.kept << ' ' << count.in_worst_lap << ' ' << name << '\n';
    for (size_t lap = 0; lap < counts.laps.size(); ++lap)
        file << "lap " << lap + 1 << ' ' << counts.laps[lap] << '\n';
}

} // namespace

extern "C" {

int qemu_plugin_version = 1;

int qemu_plugin_install(PluginId id, const void*, int argc, char** argv) {
    constexpr std::string_view OPTION = "out=";
    if (argc != 1 || !std::string_view(argv[0]).starts_with(OPTION))
        return -1;
    counts.file_name = argv[0] + OPTION.size();
    qemu_plugin_register_vcpu_tb_trans_cb(id, count_block);
    qemu_plugin_register_vcpu_syscall_cb(id, watch_system_call);
    qemu_plugin_register_atexit_cb(id, write_report, nullptr);
    return 0;
}
}
