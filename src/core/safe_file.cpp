/*
 * Reads whole files into memory and replaces them by writing a neighbour, which is then renamed
 * over the old file. Callers learn the reason for a failure from errno, so steps that clean up
 * afterwards put back the value they might disturb.
 */
#include "core/safe_file.h"

#include <cerrno>
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool write_to_disk(const std::string& path, std::span<const uint8_t> contents) {
    FileHandle file = open_file(path, "wb");
    // The order matters: fflush hands the buffer to the system, and only then can fsync push it to
    // the disk. Empty contents skip fwrite, which would return 0 and look like a failure.
    // Releasing the handle keeps its destructor from closing the file twice.
    return file && (contents.empty() || std::fwrite(contents.data(), contents.size(), 1, file.get()) == 1) &&
           std::fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0 && std::fclose(file.release()) == 0;
}

// Makes the rename last through a power cut. Where the folder cannot be opened or its file system does not sync
// folders, that is as good as it gets there.
bool sync_folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "a/b" gives "a", "/b" gives "/", and a bare name gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return true;
    const bool synced = fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS;
    const int reason = errno;
    close(descriptor);
    errno = reason;
    return synced;
}

} // namespace

FileHandle open_file(const std::string& path, const char* mode) { return FileHandle(std::fopen(path.c_str(), mode)); }

bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::optional<std::vector<uint8_t>> read_file(const std::string& path) {
    const FileHandle file = open_file(path, "rb");
    struct stat status;
    if (!file || fstat(fileno(file.get()), &status) != 0)
        return std::nullopt;
    if (!S_ISREG(status.st_mode) || status.st_size > INT32_MAX) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(status.st_size);
    // If the file shrank after fstat, the vector shrinks to what was read.
    if (!bytes.empty())
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    if (std::ferror(file.get()))
        return std::nullopt;
    return bytes;
}

bool replace_file(const std::string& path, std::span<const uint8_t> contents) {
    const std::string temporary = path + ".new";
    // The temporary lies in the same folder because rename cannot cross file systems.
    if (write_to_disk(temporary, contents) && std::rename(temporary.c_str(), path.c_str()) == 0)
        return sync_folder_of(path);
    const int reason = errno;
    unlink(temporary.c_str());
    errno = reason;
    return false;
}

bool replace_file(const std::string& path, std::string_view text) {
    return replace_file(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::vector<std::string> find_files(const std::string& pattern) {
    glob_t found{};
    std::vector<std::string> paths;
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
        paths.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
    // The strings belong to glob, so they are copied before this frees them. No match gives an
    // empty list.
    globfree(&found);
    return paths;
}
