// A plugin for qemu-arm 7 that counts the instructions of a scene's laps, by function, and estimates their cycles on
// the console (cycle_model.h):
//
//     qemu-arm -d plugin -plugin libinstruction_counter.so,out=FILE[,miss=CYCLES] PROGRAM
//
// The emulator reads the program's symbols only while it logs something, hence the -d. The functions' counts in one lap
// are those of the worst, or of the lap that KORVANE_PROFILE_LAP numbers, from 1; every lap's total follows them.
// CYCLES is what a read from memory costs, 30 unless given.
#include "cycle_model.h"
#include "lap_signals.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The emulator's side of the interface, for which Debian ships no header.
extern "C" {
using PluginId = uint64_t;
struct Block;
struct Instruction;

void qemu_plugin_register_vcpu_tb_trans_cb(PluginId, void (*)(PluginId, Block*));
void qemu_plugin_register_vcpu_tb_exec_inline(Block*, int operation, void* counter, uint64_t amount);
void qemu_plugin_register_vcpu_tb_exec_cb(Block*, void (*)(unsigned cpu, void* data), int flags, void* data);
void qemu_plugin_register_vcpu_mem_cb(Instruction*,
                                      void (*)(unsigned cpu, uint32_t access, uint64_t address, void* data), int flags,
                                      int accesses, void* data);
void qemu_plugin_register_vcpu_syscall_cb(PluginId, void (*)(PluginId, unsigned cpu, int64_t call));
void qemu_plugin_register_atexit_cb(PluginId, void (*)(PluginId, void*), void*);
size_t qemu_plugin_tb_n_insns(const Block*);
Instruction* qemu_plugin_tb_get_insn(const Block*, size_t index);
const char* qemu_plugin_insn_symbol(const Instruction*);
const void* qemu_plugin_insn_data(const Instruction*);
size_t qemu_plugin_insn_size(const Instruction*);
uint64_t qemu_plugin_insn_vaddr(const Instruction*);
bool qemu_plugin_mem_is_store(uint32_t access);
}

namespace {

constexpr int INLINE_ADD = 0;
constexpr int NO_REGISTERS = 0;
constexpr int READS_AND_WRITES = 3; // qemu 7.2 does not keep them apart for a callback that asks for one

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

// The estimate of the console's cycles, in every lap and in the worst. The model runs only in laps, so that the
// harness's own work between them leaves the caches as the game left them; like the counts, the first lap may begin
// with the program.
struct Cycles {
    bool in_lap = true;
    cycle_model::Core core;
    uint64_t lap_start = 0, worst_lap = 0;
    std::array<uint64_t, cycle_model::COSTS> spent_at_start{}, spent{};
    std::vector<uint64_t> laps;
};

// What running a block costs, worked out when it is translated.
struct BlockCost {
    uint32_t start, end; // the addresses of its first instruction and of the one after its last
    cycle_model::BlockTiming timing;
};

// Never destroyed: the emulator may ask for the report after this library's destructors have run.
Counts& counts = *new Counts;
Cycles& cycles = *new Cycles;
std::deque<BlockCost>& block_costs = *new std::deque<BlockCost>; // one for each translation, which is seldom repeated
const BlockCost* last_block = nullptr;

void run_block(unsigned, void* data) {
    if (!cycles.in_lap)
        return;
    const BlockCost& block = *static_cast<const BlockCost*>(data);
    cycle_model::Core& core = cycles.core;
    if (last_block && last_block->end != block.start)
        core.spend(cycle_model::BRANCHES, last_block->timing.taken);
    last_block = &block;
    core.spend(cycle_model::CORE, block.timing.cycles);
    core.spend(cycle_model::INTERLOCKS, block.timing.interlocks);
    for (uint32_t line = block.start / cycle_model::LINE_BYTES; line <= (block.end - 1) / cycle_model::LINE_BYTES;
         ++line)
        core.fetch(line * cycle_model::LINE_BYTES);
}

void access_memory(unsigned, uint32_t access, uint64_t address, void*) {
    if (!cycles.in_lap)
        return;
    if (qemu_plugin_mem_is_store(access))
        cycles.core.store(uint32_t(address));
    else
        cycles.core.load(uint32_t(address));
}

// Thumb code, which only the libraries could hold, is taken as a cycle an instruction.
BlockCost cost_of(Block* block) {
    const size_t size = qemu_plugin_tb_n_insns(block);
    std::vector<uint32_t> words;
    for (size_t index = 0; index < size; ++index) {
        const Instruction* insn = qemu_plugin_tb_get_insn(block, index);
        uint32_t word = 0xE1A00000; // mov r0, r0
        if (qemu_plugin_insn_size(insn) == sizeof word)
            std::memcpy(&word, qemu_plugin_insn_data(insn), sizeof word);
        words.push_back(word);
    }
    const Instruction* last = qemu_plugin_tb_get_insn(block, size - 1);
    return {uint32_t(qemu_plugin_insn_vaddr(qemu_plugin_tb_get_insn(block, 0))),
            uint32_t(qemu_plugin_insn_vaddr(last) + qemu_plugin_insn_size(last)), cycle_model::time_block(words)};
}

void count_block(PluginId, Block* block) {
    const char* function = qemu_plugin_insn_symbol(qemu_plugin_tb_get_insn(block, 0));
    Count& count = counts.functions[function ? function : "(shared libraries)"];
    qemu_plugin_register_vcpu_tb_exec_inline(block, INLINE_ADD, &count.running, qemu_plugin_tb_n_insns(block));
    qemu_plugin_register_vcpu_tb_exec_cb(block, run_block, NO_REGISTERS, &block_costs.emplace_back(cost_of(block)));
    for (size_t index = 0; index < qemu_plugin_tb_n_insns(block); ++index) {
        Instruction* insn = qemu_plugin_tb_get_insn(block, index);
        qemu_plugin_register_vcpu_mem_cb(insn, access_memory, NO_REGISTERS, READS_AND_WRITES, nullptr);
    }
}

void start_lap() {
    for (auto& [name, count] : counts.functions)
        count.running = 0;
    cycles.in_lap = true;
    last_block = nullptr;
    cycles.lap_start = cycles.core.now();
    cycles.spent_at_start = cycles.core.spent();
}

void end_lap_cycles() {
    cycles.in_lap = false;
    const uint64_t lap = cycles.core.now() - cycles.lap_start;
    cycles.laps.push_back(lap);
    cycles.worst_lap = std::max(cycles.worst_lap, lap);
    for (int cost = 0; cost < cycle_model::COSTS; ++cost)
        cycles.spent[cost] += cycles.core.spent()[cost] - cycles.spent_at_start[cost];
}

void end_lap() {
    end_lap_cycles();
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
    uint64_t all_cycles = 0;
    for (const uint64_t lap : cycles.laps)
        all_cycles += lap;
    file << "cycles " << all_cycles << "\nworst-cycles " << cycles.worst_lap << '\n';
    for (int cost = 0; cost < cycle_model::COSTS; ++cost)
        file << "spent " << cycle_model::COST_NAMES[cost] << ' ' << cycles.spent[cost] << '\n';
    for (const auto& [name, count] : counts.functions)
        if (count.kept > 0)
            file << "function " << count.kept << ' ' << count.in_worst_lap << ' ' << name << '\n';
    for (size_t lap = 0; lap < counts.laps.size(); ++lap)
        file << "lap " << lap + 1 << ' ' << counts.laps[lap] << ' ' << cycles.laps[lap] << '\n';
}

} // namespace

extern "C" {

int qemu_plugin_version = 1;

int qemu_plugin_install(PluginId id, const void*, int argc, char** argv) {
    constexpr std::string_view OUT = "out=", MISS = "miss=";
    uint32_t miss_cycles = cycle_model::DEFAULT_MISS_CYCLES;
    for (int index = 0; index < argc; ++index) {
        const std::string_view option = argv[index];
        if (option.starts_with(OUT))
            counts.file_name = option.substr(OUT.size());
        else if (option.starts_with(MISS) && std::atoi(argv[index] + MISS.size()) > 0)
            miss_cycles = uint32_t(std::atoi(argv[index] + MISS.size()));
        else
            return -1;
    }
    if (counts.file_name.empty())
        return -1;
    cycles.core = cycle_model::Core(miss_cycles);
    qemu_plugin_register_vcpu_tb_trans_cb(id, count_block);
    qemu_plugin_register_vcpu_syscall_cb(id, watch_system_call);
    qemu_plugin_register_atexit_cb(id, write_report, nullptr);
    return 0;
}
}
