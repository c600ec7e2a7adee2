/*
 * Finds game files and reads them through a CFILE, a window of known offset and length on a
 * stream. A name is looked for as a loose file, then in the alternate directory, then in the
 * alternate archive and last in korvane.hog, whose directory is read when first needed.
 * lookup_mutex guards the search and the switching of alternates; reading from an opened CFILE
 * takes no lock.
 */
#include "core/cfile.h"

#include "core/byte_stream.h"
#include "core/strings.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

std::string AltHogDir;
bool AltHogdir_initialized;

namespace {

constexpr int MAX_HOGFILES = 250;
constexpr int MEMBER_NAME_SIZE = 13;
constexpr int MEMBER_HEADER_SIZE = MEMBER_NAME_SIZE + sizeof(int32_t);
constexpr std::string_view HOG_SIGNATURE = "KHF";

struct hogfile_entry {
    char name[MEMBER_NAME_SIZE];
    int32_t offset;
    int32_t length;
};

struct Hogfile {
    std::string filename;
    std::array<hogfile_entry, MAX_HOGFILES> entries;
    int count;
    bool initialized;

    const hogfile_entry* find(std::string_view name) const {
        // An archive that isn't initialized counts as empty, whatever its entries still hold. Of
        // two members with the same name the first is found.
        for (const hogfile_entry& entry : std::span(entries).first(initialized ? count : 0))
            if (!stricmp(entry.name, name))
                return &entry;
        return nullptr;
    }
};

Hogfile HogFiles, AltHogFiles;

// The music thread looks songs up while the mission loader may be switching archives.
std::mutex lookup_mutex;
using LookupLock = std::unique_lock<std::mutex>;

FileHandle open_plain_file(const std::string& path) {
    FileHandle stream = open_file(path, "rb");
    // A length of -1 marks what isn't a regular file or is too big for 32-bit offsets, and such a
    // stream is closed again.
    return stream && ffilelength(stream.get()) >= 0 ? std::move(stream) : nullptr;
}

FileHandle cfile_get_filehandle(const std::string& name) {
    FileHandle stream = open_plain_file(name);
    return stream || !AltHogdir_initialized ? std::move(stream) : open_plain_file(AltHogDir + name);
}

bool has_signature(std::FILE* stream) {
    char signature[HOG_SIGNATURE.size()];
    return std::fread(signature, sizeof signature, 1, stream) == 1 && field_text(signature) == HOG_SIGNATURE;
}

// Reads a member's header and steps over its data.
std::optional<hogfile_entry> next_member(std::FILE* stream) {
    uint8_t header[MEMBER_HEADER_SIZE];
    if (std::fread(header, sizeof header, 1, stream) != 1)
        return std::nullopt;
    hogfile_entry entry{};
    ByteReader{header}(entry.name, entry.length);
    // The name may fill its field, and find() compares it as a C string, so the end is forced.
    entry.name[MEMBER_NAME_SIZE - 1] = '\0';
    // Taken after the header and before the data is skipped. The first member's data lies at 3 +
    // 17 = 20; if it is 100 bytes long, the next header is at 120 and its data at 137.
    entry.offset = static_cast<int32_t>(ftello(stream));
    // A negative length would step backwards and could read the same headers for ever. Seeking
    // past the end does succeed, so a member that is cut short is still listed.
    if (entry.length < 0 || fseeko(stream, entry.length, SEEK_CUR) != 0)
        return std::nullopt;
    return entry;
}

void cfile_init_hogfile(Hogfile& archive, const std::string& filename, LookupLock& lock) {
    archive.filename = filename;
    archive.count = 0;
    // Set before the file is opened, so a missing or foreign archive counts as an empty one and
    // isn't tried again at each lookup.
    archive.initialized = true;
    FileHandle stream = cfile_get_filehandle(filename);
    if (!stream || !has_signature(stream.get()))
        return;
    while (const auto entry = next_member(stream.get())) {
        // 250 members fit; one more ends the program.
        if (archive.count == MAX_HOGFILES) {
            std::printf("ERROR: HOGFILE IS LIMITED TO %d FILES\n", MAX_HOGFILES);
            stream.reset();
            lock.unlock(); // an exit handler waits for the music thread
            std::exit(1);
        }
        archive.entries[archive.count++] = *entry;
    }
}

CFileHandle open_member(const Hogfile& archive, const hogfile_entry& entry) {
    // The archive is opened anew for each member, so every CFILE owns its stream and its position.
    FileHandle stream = cfile_get_filehandle(archive.filename);
    if (!stream || fseeko(stream.get(), entry.offset, SEEK_SET) != 0)
        return nullptr;
    return std::make_unique<CFILE>(CFILE{std::move(stream), entry.length, entry.offset, 0});
}

CFileHandle cfile_find_libfile(const std::string& name, LookupLock& lock) {
    // Asked first, so that its members hide those of the same name in the main archive.
    if (const hogfile_entry* entry = AltHogFiles.find(name))
        return open_member(AltHogFiles, *entry);
    if (!HogFiles.initialized)
        cfile_init_hogfile(HogFiles, "korvane.hog", lock);
    const hogfile_entry* entry = HogFiles.find(name);
    return entry ? open_member(HogFiles, *entry) : nullptr;
}

} // namespace

CFileHandle cfopen(const std::string& name, const char* mode) {
    if (stricmp(mode, "rb")) {
        std::puts("CFILES CAN ONLY BE OPENED WITH RB");
        std::exit(1);
    }
    LookupLock lock(lookup_mutex);
    FileHandle stream = cfile_get_filehandle(name);
    if (!stream)
        return cfile_find_libfile(name, lock);
    // Never negative here, as open_plain_file has turned such streams away.
    const int32_t length = ffilelength(stream.get());
    return std::make_unique<CFILE>(CFILE{std::move(stream), length, 0, 0});
}

std::optional<std::vector<uint8_t>> cfload(const std::string& name) {
    const CFileHandle file = cfopen(name);
    if (!file)
        return std::nullopt;
    // A damaged member may claim far more than its archive holds.
    const int32_t present = std::max(ffilelength(file->stream.get()) - file->archive_offset, 0);
    // A member at offset 900 that claims 5000 bytes of a 1000-byte archive gets a buffer of 100.
    // An offset beyond the end gives 0.
    std::vector<uint8_t> bytes(std::min(file->length, present));
    // Shrinks the result to what was really read; a failed read, -1, leaves it empty.
    bytes.resize(std::max(cfread(bytes.data(), 1, static_cast<int>(bytes.size()), *file), 0));
    return bytes;
}

FileWhereabouts cfexist(const std::string& name) {
    const CFileHandle file = cfopen(name);
    if (!file)
        return FILE_MISSING;
    // Offset 0 can only be a loose file, because a member always has the signature and a header
    // before it.
    return file->archive_offset == 0 ? FILE_PLAIN : FILE_IN_ARCHIVE;
}

int cfseek(CFILE& file, int32_t offset, int whence) {
    // Summed in 64 bits, so position plus offset can't overflow before the range test.
    int64_t target = offset;
    switch (whence) {
    case SEEK_SET: break;
    case SEEK_CUR: target += file.position; break;
    case SEEK_END: target += file.length; break;
    default: return 1;
    }
    if (target > INT32_MAX || fseeko(file.stream.get(), file.archive_offset + target, SEEK_SET) != 0)
        return -1;
    // Moved only after the seek has worked, so a failure leaves the position as it was.
    file.position = static_cast<int32_t>(target);
    return 0;
}

int cfgetc(CFILE& file) {
    // The stream of a member runs on into the next one, so the end must be judged by length and
    // not by the stream.
    if (file.position >= file.length)
        return EOF;
    // Takes no lock on the stream, so one CFILE must not be read by two threads at once.
    const int c = getc_unlocked(file.stream.get());
    if (c != EOF)
        ++file.position;
    return c;
}

int cfread(void* buffer, int size, int count, CFILE& file) {
    // All or nothing: at position 8 of 10, a request for two items of 2 bytes returns -1 and reads
    // none. The product is taken in 64 bits so that it can't overflow.
    if (size < 0 || count < 0 || file.position + int64_t{size} * count > file.length)
        return -1;
    if (size == 0 || count == 0)
        return 0;
    const auto items = static_cast<int>(std::fread(buffer, size, count, file.stream.get()));
    file.position += size * items;
    return items;
}

char* cfgets(char* buffer, int size, CFILE& file) {
    int length = 0, c = 0;
    // Stops after storing a newline, at the end of the file, or when the buffer is full, which
    // leaves the rest of the line for the next call. Carriage returns are dropped. `size` must be
    // at least 1 for the terminator.
    while (length < size - 1 && c != '\n' && (c = cfgetc(file)) != EOF)
        if (c != '\r')
            buffer[length++] = static_cast<char>(c);
    buffer[length] = '\0';
    // Null as soon as the end is met, even if the buffer holds a last line that had no newline.
    return c == EOF ? nullptr : buffer;
}

void cfile_use_alternate_hogfile(const char* name) {
    LookupLock lock(lookup_mutex);
    if (name)
        cfile_init_hogfile(AltHogFiles, name, lock);
    else
        AltHogFiles.initialized = false;
}

void cfile_use_alternate_hogdir(const char* directory) {
    const LookupLock lock(lookup_mutex);
    AltHogdir_initialized = directory != nullptr;
    if (directory) {
        AltHogDir = directory;
        kv_slash(AltHogDir);
    }
}

int32_t ffilelength(std::FILE* stream) {
    struct stat status;
    // Only a regular file has a size that means anything here; a directory or a device gives -1.
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > INT32_MAX)
        return -1;
    return static_cast<int32_t>(status.st_size);
}

// Makes a prefix to which a file name can be added directly: "data\mine" becomes "data/mine/", an
// empty string "./" and "c:" becomes "c:./".
void kv_slash(std::string& directory) {
    std::replace(directory.begin(), directory.end(), '\\', '/');
    if (directory.empty() || directory.ends_with(':'))
        directory += '.';
    if (!directory.ends_with('/'))
        directory += '/';
}

// Cuts at the last dot, so "a.b.c" gives "a.b"; without a dot rfind returns npos and the whole
// name is kept.
std::string removeext(std::string_view name) { return std::string(name.substr(0, name.rfind('.'))); }
