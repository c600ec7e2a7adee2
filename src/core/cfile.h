// Read-only access to the game's data. A name is looked for as a plain file, then in the alternate directory, the
// mission's archive and korvane.hog, so loose files override members. Any thread may open and read its own handles.
#pragma once

#include "core/safe_file.h"

struct CFILE {
    FileHandle stream; // the plain file, or the archive
    int32_t length;
    int32_t archive_offset; // of the first byte; 0 for a plain file
    int32_t position;
};
using CFileHandle = std::unique_ptr<CFILE>; // closes when it goes out of scope

// Null when the name is found nowhere. Any other mode than "rb" ends the program.
CFileHandle cfopen(const std::string& name, const char* mode = "rb");
inline void cfclose(CFileHandle& file) { file.reset(); }

// The whole file, or as much of a member as its archive holds. Nothing when the name is found nowhere.
std::optional<std::vector<uint8_t>> cfload(const std::string& name);

enum FileWhereabouts { FILE_MISSING, FILE_PLAIN, FILE_IN_ARCHIVE };
FileWhereabouts cfexist(const std::string& name);

inline int32_t cfilelength(const CFILE& file) { return file.length; }
inline int32_t cftell(const CFILE& file) { return file.position; }

// Takes SEEK_SET, SEEK_CUR or SEEK_END and returns 0 on success. The member's bounds are not checked.
int cfseek(CFILE& file, int32_t offset, int whence);
// The next byte, or EOF.
int cfgetc(CFILE& file);
// The number of whole items read; -1, with nothing read, when they would pass the end. Compare the result with `count`.
int cfread(void* buffer, int size, int count, CFILE& file);
// A line with its newline but no carriage returns. Null at the end, even if an unfinished line was read.
char* cfgets(char* buffer, int size, CFILE& file);

// Null switches either off.
void cfile_use_alternate_hogfile(const char* name);
void cfile_use_alternate_hogdir(const char* directory);

// The alternate directory, ending in a slash. Changed only through cfile_use_alternate_hogdir.
extern std::string AltHogDir;
extern bool AltHogdir_initialized;

// -1 when it cannot be told or does not fit.
int32_t ffilelength(std::FILE* stream);
// Turns backslashes into slashes and makes the name end in one.
void kv_slash(std::string& directory);
// The name up to its last dot.
[[nodiscard]] std::string removeext(std::string_view name);
// A constant: writers must check their own writes.
constexpr int kv_getdiskfree() { return 999999999; }
