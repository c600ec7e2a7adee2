// An estimate of the console's cycles for the code that the emulator runs: a core timed like an ARM920T, with its
// caches, write buffer and TLBs. It knows nothing of the emulator, so that a test can drive it; docs/performance.md
// lists what it assumes.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

namespace cycle_model {

// What the cycles went to.
enum Cost { CORE, BRANCHES, INTERLOCKS, INSTRUCTION_CACHE, DATA_CACHE, WRITE_BUFFER, TLB, COSTS };
inline constexpr std::array<const char*, COSTS> COST_NAMES{
    "core", "branches", "interlocks", "instruction-cache", "data-cache", "write-buffer", "tlb"};

inline constexpr uint32_t LINE_BYTES = 32, CACHE_BYTES = 16 * 1024, WAYS = 64;
inline constexpr uint32_t SETS = CACHE_BYTES / LINE_BYTES / WAYS;
inline constexpr uint32_t PAGE_BYTES = 4096, TLB_ENTRIES = 64, WRITE_BUFFER_ENTRIES = 16;
inline constexpr uint32_t DEFAULT_MISS_CYCLES = 30;

// Lines are numbered by their address / LINE_BYTES. Each set replaces its ways in turn.
class Cache {
public:
    struct Read {
        bool hit;
        bool evicted_dirty; // a line written to since its fill made room, and must go back to memory
    };

    // Fills the line when it is not held.
    Read read(uint32_t line) {
        if (find(line) >= 0)
            return {true, false};
        const uint32_t set = line % SETS;
        const uint32_t slot = set * WAYS + next_[set];
        next_[set] = uint8_t((next_[set] + 1) % WAYS);
        const bool evicted_dirty = tags_[slot] != EMPTY && dirty_[slot];
        tags_[slot] = line;
        dirty_[slot] = false;
        hints_[line % HINTS] = uint16_t(slot);
        return {false, evicted_dirty};
    }

    // A store goes into the line when it is held, and elsewhere when not: the cache allocates only on reads.
    bool write(uint32_t line) {
        const int slot = find(line);
        if (slot < 0)
            return false;
        dirty_[slot] = true;
        return true;
    }

private:
    static constexpr uint32_t EMPTY = ~0u; // no line has this number, as addresses have 32 bits
    static constexpr uint32_t HINTS = 4096;

    int find(uint32_t line) {
        const uint32_t hinted = hints_[line % HINTS];
        if (tags_[hinted] == line)
            return int(hinted);
        const uint32_t first = line % SETS * WAYS;
        for (uint32_t slot = first; slot < first + WAYS; ++slot)
            if (tags_[slot] == line) {
                hints_[line % HINTS] = uint16_t(slot);
                return int(slot);
            }
        return -1;
    }

    std::array<uint32_t, SETS* WAYS> tags_ = filled(EMPTY);
    std::array<bool, SETS * WAYS> dirty_{};
    std::array<uint8_t, SETS> next_{};
    std::array<uint16_t, HINTS> hints_{}; // a slot where each line was last seen, checked before the set is searched

    static constexpr std::array<uint32_t, SETS * WAYS> filled(uint32_t value) {
        std::array<uint32_t, SETS * WAYS> tags{};
        tags.fill(value);
        return tags;
    }
};

// Fully associative over pages of 4 KB, replacing its entries in turn.
class Tlb {
public:
    bool hit(uint32_t page) {
        if (pages_[hints_[page % HINTS]] == page)
            return true;
        const auto entry = std::find(pages_.begin(), pages_.end(), page);
        if (entry != pages_.end()) {
            hints_[page % HINTS] = uint8_t(entry - pages_.begin());
            return true;
        }
        pages_[next_] = page;
        hints_[page % HINTS] = uint8_t(next_);
        next_ = (next_ + 1) % TLB_ENTRIES;
        return false;
    }

private:
    static constexpr uint32_t HINTS = 1024;

    std::array<uint32_t, TLB_ENTRIES> pages_ = [] {
        std::array<uint32_t, TLB_ENTRIES> pages{};
        pages.fill(~0u); // past the last page of a 32-bit address
        return pages;
    }();
    std::array<uint8_t, HINTS> hints_{}; // an entry where each page was last seen, checked before the others
    uint32_t next_ = 0;
};

// The bus to memory, and the write buffer that drains onto it while the core runs. Times are in the core's cycles.
// A line read or written back takes the bus for a miss; a buffered store half a miss, or a sixteenth when it goes to
// the same line as the store before it, still waiting, and so continues its burst.
class Memory {
public:
    explicit Memory(uint32_t miss_cycles)
        : miss_(miss_cycles), single_((miss_cycles + 1) / 2), burst_((miss_cycles + 15) / 16) {}

    // A read waits for the buffer to empty, so that it sees the stores before it. Returns when the data is in.
    uint64_t read(uint64_t now) {
        bus_free_ = std::max(now, bus_free_) + miss_;
        waiting_ = 0;
        return bus_free_;
    }

    // A dirty line leaves after the fill that evicted it; only a later use of the bus waits for it.
    void write_back(uint64_t now) { bus_free_ = std::max(now, bus_free_) + miss_; }

    // Returns when the core may go on: later than now only when the buffer was full.
    uint64_t buffer(uint64_t now, uint32_t address) {
        while (waiting_ > 0 && done_[oldest_] <= now)
            drop_oldest();
        if (waiting_ == WRITE_BUFFER_ENTRIES) {
            now = done_[oldest_];
            drop_oldest();
        }
        const bool bursts = waiting_ > 0 && address / LINE_BYTES == last_line_;
        bus_free_ = std::max(now, bus_free_) + (bursts ? burst_ : single_);
        done_[(oldest_ + waiting_) % WRITE_BUFFER_ENTRIES] = bus_free_;
        ++waiting_;
        last_line_ = address / LINE_BYTES;
        return now;
    }

private:
    void drop_oldest() {
        oldest_ = (oldest_ + 1) % WRITE_BUFFER_ENTRIES;
        --waiting_;
    }

    uint32_t miss_, single_, burst_;
    uint64_t bus_free_ = 0;
    std::array<uint64_t, WRITE_BUFFER_ENTRIES> done_{}; // when each waiting store will have left, oldest first
    uint32_t oldest_ = 0, waiting_ = 0;
    uint32_t last_line_ = 0;
};

// The core's clock, and what its accesses cost it. A TLB walk reads memory like a miss.
class Core {
public:
    explicit Core(uint32_t miss_cycles = DEFAULT_MISS_CYCLES) : memory_(miss_cycles) {}

    uint64_t now() const { return now_; }
    const std::array<uint64_t, COSTS>& spent() const { return spent_; }

    void spend(Cost cost, uint64_t cycles) {
        now_ += cycles;
        spent_[cost] += cycles;
    }

    void fetch(uint32_t address) {
        translate(instruction_tlb_, address);
        if (!instructions_.read(address / LINE_BYTES).hit)
            wait(INSTRUCTION_CACHE, memory_.read(now_));
    }

    void load(uint32_t address) {
        translate(data_tlb_, address);
        const Cache::Read line = data_.read(address / LINE_BYTES);
        if (line.hit)
            return;
        wait(DATA_CACHE, memory_.read(now_));
        if (line.evicted_dirty)
            memory_.write_back(now_);
    }

    void store(uint32_t address) {
        translate(data_tlb_, address);
        if (!data_.write(address / LINE_BYTES))
            wait(WRITE_BUFFER, memory_.buffer(now_, address));
    }

private:
    void wait(Cost cost, uint64_t until) { spend(cost, until - now_); }

    void translate(Tlb& tlb, uint32_t address) {
        if (!tlb.hit(address / PAGE_BYTES))
            wait(TLB, memory_.read(now_));
    }

    uint64_t now_ = 0;
    std::array<uint64_t, COSTS> spent_{};
    Cache instructions_, data_;
    Tlb instruction_tlb_, data_tlb_;
    Memory memory_;
};

// What the timing needs to know of one ARM instruction, in the ARM9's five stages.
struct Instruction {
    uint32_t cycles = 1;     // when it runs, without stalls or a change of flow
    uint32_t taken = 0;      // more when it changes the flow, and the pipeline fills again
    uint32_t reads = 0;      // the registers whose values it needs, one bit each
    uint32_t loads = 0;      // registers that a later instruction may have to wait for
    uint32_t load_delay = 0; // cycles that the next instruction would wait for them
};

namespace decoding {
constexpr uint32_t bit(uint32_t word, int at) { return (word >> at) & 1; }
constexpr uint32_t reg(uint32_t word, int at) { return 1u << ((word >> at) & 15); }
constexpr uint32_t PC = 1u << 15;
constexpr uint32_t TO_PC_TAKEN = 2;   // a branch, or a write to the pc: 3 cycles in all
constexpr uint32_t LOAD_PC_TAKEN = 4; // a load into the pc: 5 cycles in all

// Multiplies, swaps, halfword and double transfers, and the other instructions coded among data processing.
constexpr Instruction among_data_processing(uint32_t word) {
    Instruction insn;
    const uint32_t rn = reg(word, 16), rd = reg(word, 12), rs = reg(word, 8), rm = reg(word, 0);
    if ((word & 0x0FFFFFD0) == 0x012FFF10) { // bx, blx
        insn.reads = rm;
        insn.taken = TO_PC_TAKEN;
    } else if ((word & 0x0FC000F0) == 0x00000090) { // mul, mla
        const bool accumulates = bit(word, 21);
        insn.cycles = accumulates ? 4 : 3;
        insn.reads = rm | rs | (accumulates ? rd : 0);
    } else if ((word & 0x0F8000F0) == 0x00800090) { // umull, umlal, smull, smlal
        const bool accumulates = bit(word, 21);
        insn.cycles = accumulates ? 5 : 4;
        insn.reads = rm | rs | (accumulates ? rd | rn : 0);
    } else if ((word & 0x0FB00FF0) == 0x01000090) { // swp, swpb
        insn.cycles = 2;
        insn.reads = rn | rm;
        insn.loads = rd;
        insn.load_delay = bit(word, 22) ? 2 : 1;
    } else if ((word & 0x0E000090) == 0x00000090) { // ldrh, strh, ldrsb, ldrsh, ldrd, strd
        const bool loads = bit(word, 20), doubled = !loads && bit(word, 6);
        insn.reads = rn | (bit(word, 22) ? 0 : rm);
        if (loads) {
            insn.loads = rd;
            insn.load_delay = 2;
            if (rd == PC)
                insn.taken = LOAD_PC_TAKEN;
        } else if (doubled && !bit(word, 5)) { // ldrd
            insn.cycles = 2;
            insn.loads = rd << 1;
            insn.load_delay = 1;
        } else {
            insn.cycles = doubled ? 2 : 1;
            insn.reads |= doubled ? rd | rd << 1 : rd;
        }
    } else if ((word & 0x0F900000) == 0x01000000) { // status moves, clz, saturating and halfword multiplies
        insn.reads = rm | rs | rn;
        if ((word & 0x0F900090) == 0x01000080)
            insn.cycles = 2;
    } else { // data processing with a register operand
        const uint32_t opcode = (word >> 21) & 15;
        const bool moves = opcode == 13 || opcode == 15, compares = opcode >= 8 && opcode <= 11;
        const bool shifts_by_register = bit(word, 4);
        insn.reads = rm | (moves ? 0 : rn) | (shifts_by_register ? rs : 0);
        insn.cycles = shifts_by_register ? 2 : 1;
        if (!compares && rd == PC)
            insn.taken = TO_PC_TAKEN;
    }
    return insn;
}
} // namespace decoding

constexpr Instruction decode(uint32_t word) {
    using namespace decoding;
    Instruction insn;
    const uint32_t rn = reg(word, 16), rd = reg(word, 12), rm = reg(word, 0);
    if (word >> 28 == 15) { // blx to an address, pld and the like
        if ((word & 0x0E000000) == 0x0A000000)
            insn.taken = TO_PC_TAKEN;
        return insn;
    }
    switch ((word >> 25) & 7) {
    case 0: return among_data_processing(word);
    case 1: { // data processing with an immediate operand
        const uint32_t opcode = (word >> 21) & 15;
        const bool compares = opcode >= 8 && opcode <= 11;
        insn.reads = opcode == 13 || opcode == 15 ? 0 : rn;
        if (!compares && rd == PC)
            insn.taken = TO_PC_TAKEN;
        return insn;
    }
    case 2:
    case 3: { // ldr, str, ldrb, strb
        const bool by_register = bit(word, 25);
        insn.reads = rn | (by_register ? rm : 0);
        if (bit(word, 20)) {
            insn.loads = rd;
            insn.load_delay = bit(word, 22) ? 2 : 1;
            if (rd == PC)
                insn.taken = LOAD_PC_TAKEN;
        } else {
            insn.reads |= rd;
        }
        return insn;
    }
    case 4: { // ldm, stm
        const uint32_t list = word & 0xFFFF;
        insn.cycles = std::max(1, std::popcount(list));
        insn.reads = rn;
        if (!bit(word, 20))
            insn.reads |= list;
        else if (list & PC)
            insn.taken = LOAD_PC_TAKEN;
        else if (list) {
            insn.loads = 1u << (31 - std::countl_zero(list)); // the last register loaded
            insn.load_delay = 1;
        }
        return insn;
    }
    case 5: // b, bl
        insn.taken = TO_PC_TAKEN;
        return insn;
    default: // coprocessors and system calls
        return insn;
    }
}

// A run of instructions that the emulator executes from its first to its last, as one block.
struct BlockTiming {
    uint32_t cycles = 0;     // of the instructions themselves
    uint32_t interlocks = 0; // waiting for loaded values
    uint32_t taken = 0;      // more when the next block does not follow on from this one
};

constexpr BlockTiming time_block(std::span<const uint32_t> words) {
    BlockTiming timing;
    uint32_t now = 0;
    std::array<uint32_t, 16> ready{}; // when each register's loaded value can be used
    Instruction last;
    for (const uint32_t word : words) {
        last = decode(word);
        uint32_t start = now;
        for (uint32_t r = 0; r < ready.size(); ++r)
            if (last.reads >> r & 1)
                start = std::max(start, ready[r]);
        timing.cycles += last.cycles;
        timing.interlocks += start - now;
        now = start + last.cycles;
        for (uint32_t r = 0; r < ready.size(); ++r)
            if (last.loads >> r & 1)
                ready[r] = now + last.load_delay;
    }
    // A block may also end for the emulator's own reasons, and be followed from elsewhere without a branch of its
    // own; that is as rare as it is costly to tell apart, so it is charged as a branch.
    timing.taken = last.taken ? last.taken : decoding::TO_PC_TAKEN;
    return timing;
}

} // namespace cycle_model
