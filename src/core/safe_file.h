// The player's own files. They are read whole and replaced in one step, so that a failed write never costs the old one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Null, with errno set, when it does not open.
FileHandle open_file(const std::string& path, const char* mode);

bool file_exists(const std::string& path);

// A plain file's bytes; archives are not searched. Nothing, with errno set, when it cannot be read.
std::optional<std::vector<uint8_t>> read_file(const std::string& path);

// Writes a temporary file beside `path`, flushes it to the disk, renames it and flushes the rename. False, with errno
// set, on failure; when only the last flush fails, the new file is in place but may not outlast a power cut.
[[nodiscard]] bool replace_file(const std::string& path, std::span<const uint8_t> contents);
[[nodiscard]] bool replace_file(const std::string& path, std::string_view text);

// The paths that match a shell pattern, sorted.
std::vector<std::string> find_files(const std::string& pattern);
