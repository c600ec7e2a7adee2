// korvane_fuzz TARGET FOLDER [libFuzzer's options and inputs]; without arguments it lists the targets.
//
// The game runs in FOLDER/game, which is emptied first. The seeds are written to FOLDER/seeds, and inputs that show a
// fault to FOLDER/faults. See scripts/fuzz.sh.
#include "core/error.h"
#include "isolation.h"
#include "main/game/game_mode.h"
#include "mutation.h"
#include "play.h"
#include "samples.h"
#include "support/game_driver.h"
#include "target.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*test)(const uint8_t* data, size_t size));

// The game's tables live until the end, and Error leaves without tidying up.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:handle_abort=1:quarantine_size_mb=1:malloc_context_size=0";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// Nothing here has to survive a power cut.
extern "C" int fsync(int) { return 0; }

namespace {

namespace fs = std::filesystem;

constexpr Target TARGETS[] = {
    {"media", media_formats, Source::game_data, AfterError::carry_on},
    {"archives", archive_formats, Source::game_data},
    {"levels", level_formats, Source::game_data, AfterError::carry_on},
    {"replacements", replacement_formats, Source::game_data},
    {"missions", mission_formats, Source::outside},
    {"settings", setting_formats, Source::outside},
    {"pilots", pilot_formats, Source::outside},
    {"saves", save_formats, Source::outside},
    {"demos", demo_formats, Source::outside},
    {"messages", message_formats, Source::outside},
    {"packets", packet_formats, Source::outside},
    {"serial", serial_formats, Source::outside},
    {"mapper", mapper_formats, Source::game_data, AfterError::carry_on},
};

// Hangs are the child's to notice. The fuzzer's own timer and its thread that watches memory would upset the forking.
constexpr const char* FUZZER_OPTIONS[] = {"-timeout=0",      "-rss_limit_mb=0", "-malloc_limit_mb=512",
                                          "-max_len=400000", "-entropic=0",     "-close_fd_mask=1"};

struct Refused {};

const Target* target;
std::vector<Format> formats;
bool fault_found = false;
int game_data_readers = 0;

void feed(Input input) {
    const Format& format = formats[input[0] % formats.size()];
    if (format.file)
        put(format.file, input.subspan(1));
    try {
        format.use(input.subspan(1));
    } catch (const LeaveGame&) {
    } catch (const Refused&) {
        if (target->after_error == AfterError::start_afresh)
            std::exit(EXIT_SUCCESS);
    }
}

int test_input(const uint8_t* data, size_t size) {
    if (size > 0 && !survives_in_child({data, size}, feed))
        fault_found = true;
    return 0;
}

void write_seeds() {
    for (size_t number = 0; number < formats.size(); ++number)
        for (size_t i = 0; i < formats[number].seeds.size(); ++i)
            put("../seeds/" + std::to_string(number) + "-" + std::to_string(i),
                Bytes().u8(number).append(formats[number].seeds[i]));
}

void enter_folder(const fs::path& folder) {
    for (const char* name : {"game", "seeds"})
        fs::remove_all(folder / name);
    for (const char* name : {"game", "seeds", "corpus", "faults"})
        fs::create_directories(folder / name);
    fs::current_path(folder / "game");
}

void run_fuzzer(int argc, char** argv) {
    act_as_impatient_player();
    start_sample_game();
    formats = target->prepare();
    write_seeds();

    set_error_exit([](const char* message) {
        if (target->source == Source::outside && game_data_readers == 0)
            report_fatal_error(message);
        throw Refused{};
    });
    std::atexit([] { std::_Exit(fault_found); }); // the game is in the middle of a frame

    std::vector<const char*> words(argv, argv + argc);
    words.insert(words.begin() + 1, std::begin(FUZZER_OPTIONS), std::end(FUZZER_OPTIONS));
    argc = static_cast<int>(words.size());
    argv = const_cast<char**>(words.data());
    std::exit(LLVMFuzzerRunDriver(&argc, &argv, test_input));
}

} // namespace

ReadingGameData::ReadingGameData() { ++game_data_readers; }
ReadingGameData::~ReadingGameData() { --game_data_readers; }

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
    return size < 2 ? size : 1 + mutate({data + 1, max_size - 1}, size - 1, seed); // the format stays
}

int main(int argc, char** argv) {
    target = std::ranges::find(TARGETS, std::string_view(argc > 2 ? argv[1] : ""), &Target::name);
    if (target == std::end(TARGETS)) {
        for (const Target& known : TARGETS)
            std::puts(known.name);
        return argc > 1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", true);
    enter_folder(argv[2]);

    GameDriver game;
    game.reach_main_menu();
    game.call([=] { run_fuzzer(argc - 2, argv + 2); });
    std::fprintf(stderr, "The target could not be prepared.%s\n", game.fatal_error().c_str());
    std::_Exit(EXIT_FAILURE);
}
