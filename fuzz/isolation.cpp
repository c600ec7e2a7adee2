/*
 * Runs each input in a forked child and tells whether the child lived. The parent sends a length
 * and the bytes over a socket pair; the child clears the coverage counters, feeds the game, copies
 * the counters to shared memory and sends the length back. If no answer comes, the parent collects
 * the child and judges by its exit status. Afterwards it restores the folder and, on survival,
 * takes over the counters for the fuzzer.
 */
#include "isolation.h"

#include "play.h"
#include "samples.h"
#include "support/front_end.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern "C" uint8_t __start___sancov_cntrs[], __stop___sancov_cntrs[]; // a counter for each edge of the game's code

namespace {

namespace fs = std::filesystem;

constexpr const char* REPORT_FILE = "../report";
constexpr std::string_view FATAL_ERROR = "Fatal error on this input:";
constexpr const char* ERROR_SOURCE = "/src/core/error.cpp";
constexpr int HANG_SECONDS = 20; // of processor time
constexpr int INPUTS_PER_CHILD = 200;
constexpr int MAX_DESCRIPTORS = 16;

const std::span counters(__start___sancov_cntrs, __stop___sancov_cntrs);
// Mapped as shared, because a child's writes to ordinary memory would stay in the child.
const auto shared_counters =
    static_cast<uint8_t*>(mmap(nullptr, counters.size(), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));

// What a child shares with its parent: the files in the folder, and the positions in those that are open.
class Surroundings {
public:
    Surroundings() {
        for (const fs::path& file : fs::directory_iterator("."))
            files_[file] = fs::is_symlink(file) ? "" : file_contents(file);
        // After a fork both processes move the same file position, so reading in a child would
        // also move the parent's place in the file.
        for (int descriptor = STDERR_FILENO + 1; descriptor < MAX_DESCRIPTORS; ++descriptor)
            if (fcntl(descriptor, F_GETFL) != -1 && (fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_RDONLY)
                positions_[descriptor] = lseek(descriptor, 0, SEEK_CUR);
    }

    void restore_files() const {
        for (const fs::path& file : fs::directory_iterator("."))
            if (!files_.contains(file))
                fs::remove_all(file);
        for (const auto& [file, contents] : files_)
            if (!fs::is_symlink(file) && file_contents(file) != contents)
                put_file(file, contents);
    }

    void restore_positions() const {
        for (const auto& [descriptor, position] : positions_)
            lseek(descriptor, position, SEEK_SET);
    }

private:
    std::map<fs::path, std::string> files_;
    std::map<int, off_t> positions_;
};

void share_coverage() { std::memcpy(shared_counters, counters.data(), counters.size()); }

[[noreturn]] void end_child() {
    share_coverage();
    std::_Exit(EXIT_SUCCESS);
}

void abort_when_hung() {
    std::signal(SIGPROF, [](int) { std::abort(); });
    const itimerval limit{.it_value = {.tv_sec = HANG_SECONDS}};
    setitimer(ITIMER_PROF, &limit, nullptr);
}

bool receive(int channel, void* buffer, size_t size) {
    return recv(channel, buffer, size, MSG_WAITALL) == ssize_t(size);
}
// Without MSG_NOSIGNAL, writing to a child that has died would kill the parent with SIGPIPE; this
// way the missing answer tells.
void transmit(int channel, const void* buffer, size_t size) { send(channel, buffer, size, MSG_NOSIGNAL); }

// An input arrives behind its length, which goes back when the input has been dealt with.
[[noreturn]] void serve(int channel, void (*feed)(Input)) {
    dup2(open(REPORT_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
    // Handlers run last registered first, so when the game calls exit this one comes before the
    // fuzzer's and ends the child as a survivor.
    std::atexit(end_child);
    size_t size = 0;
    for (int inputs = 1; receive(channel, &size, sizeof size); ++inputs) {
        Bytes input(size);
        receive(channel, input.data(), size);
        std::memset(counters.data(), 0, counters.size());
        abort_when_hung();
        limit_patience(end_child);
        feed(input);
        // The 200th input gets no answer: the closed channel makes the parent collect the child,
        // whose status of 0 counts as survival.
        if (inputs == INPUTS_PER_CHILD)
            break;
        // Has to come before the answer, as the parent reads the shared counters once that
        // arrives.
        share_coverage();
        transmit(channel, &size, sizeof size);
    }
    end_child();
}

class Child {
public:
    bool is_running() const { return process_ != 0; }

    bool survives(Input input, void (*feed)(Input)) {
        if (!is_running())
            start(feed);
        size_t size = input.size();
        transmit(channel_, &size, sizeof size);
        transmit(channel_, input.data(), size);
        const bool survived = receive(channel_, &size, sizeof size) || collect() == 0;
        surroundings_.restore_files();
        return survived;
    }

private:
    void start(void (*feed)(Input)) {
        int ends[2];
        socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
        surroundings_.restore_positions();
        process_ = _Fork(); // the sanitizer's own fork dirties megabytes of its tables
        channel_ = ends[process_ == 0];
        // If the parent kept the child's end open, receive() would wait for ever after the child
        // died.
        close(ends[process_ != 0]);
        if (process_ == 0)
            serve(channel_, feed);
    }

    int collect() {
        int status = -1;
        // Clearing process_ makes the next input start a new child.
        waitpid(std::exchange(process_, 0), &status, 0);
        close(channel_);
        return status;
    }

    const Surroundings surroundings_;
    pid_t process_ = 0;
    int channel_ = -1;
};

// Faults are told apart by the innermost line of the game's own code; fatal errors by the line that called Error.
std::string place_of_fault(const std::string& report) {
    const bool fatal = report.starts_with(FATAL_ERROR);
    size_t start = report.find(" #0 ");
    // For a fatal error, frames in Error's own source are stepped over to reach its caller. A
    // caller at /src/main/ai/ai.cpp:120:7 gives error-ai.cpp:120:7.
    while ((start = report.find("/src/", start)) != report.npos && fatal && report.find(ERROR_SOURCE, start) == start)
        ++start;
    if (start == report.npos)
        return "unknown";
    const std::string path = report.substr(start, report.find_first_of(" \n", start) - start);
    return (fatal ? "error-" : "") + fs::path(path).filename().string();
}

} // namespace

void report_fatal_error(const char* message) {
    std::fprintf(stderr, "%s%s\n", FATAL_ERROR.data(), message);
    __sanitizer_print_stack_trace();
    // Plain exit would run end_child, and the fault would pass for survival.
    std::_Exit(EXIT_FAILURE);
}

bool survives_in_child(Input input, void (*feed)(Input)) {
    static Child child;
    const bool had_others = child.is_running();
    if (child.survives(input, feed)) {
        std::memcpy(counters.data(), shared_counters, counters.size());
        return true;
    }

    // Read before the second try, since a new child empties the file.
    const std::string report = file_contents(REPORT_FILE);
    std::string name = "../faults/" + place_of_fault(report);
    // A child that had served other inputs may have failed because of them. If the input survives
    // alone in a new child, the name says so.
    if (!fs::exists(name) && had_others && child.survives(input, feed))
        name += "-not-alone";
    std::fprintf(stderr, "Fault: %s\n", name.c_str());
    if (!fs::exists(name)) {
        put(name, input);
        put_file(name + ".txt", report);
    }
    return false;
}
