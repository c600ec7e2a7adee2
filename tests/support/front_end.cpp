/*
 * Helpers for tests that drive menus and compare screens or whole files; the disk guard works by
 * changing a limit of the whole process.
 */
#include "support/front_end.h"

#include "core/safe_file.h"
#include "graphics2d/screen.h"
#include "support/test_screen.h"

#include <csignal>
#include <fstream>
#include <sys/resource.h>

namespace {

// With SIGXFSZ ignored, a write beyond the limit fails with an error instead of killing the
// process. Only the soft limit moves, so the hard one remains to go back to.
void limit_file_size(bool limited) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limited ? 0 : limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

void GameInMenu::type_keys(std::initializer_list<int> key_codes) {
    for (const int code : key_codes)
        type(code);
}

std::vector<uint8_t> screen_pixels() { return image_of(grd_curscreen->canvas.bitmap).pixels; }

std::string file_contents(const std::string& path) {
    const auto bytes = read_file(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
}

void put_file(const std::string& path, std::string_view contents) { std::ofstream(path, std::ios::binary) << contents; }

FullDisk::FullDisk() { limit_file_size(true); }
FullDisk::~FullDisk() { limit_file_size(false); }
