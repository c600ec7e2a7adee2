/*
 * Tests file lookup, reading from archives, replacing files and packing byte streams, with real
 * files in the current folder. Archives are built in memory, written out and read back through the
 * cfile calls. Code that ends the program, or needs a limit on the whole process, runs in a child.
 * The fsync defined here stands before the system's and notes folder flushes while watched_file is
 * set, which one test uses to see the order of events.
 */
#include "core/byte_stream.h"
#include "core/cfile.h"
#include "core/safe_file.h"
#include "core/vecmat.h"
#include "datagen/format/archive.h"
#include "support/process.h"

#include <csignal>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The folders that are flushed while a file is watched, with what the file held at that moment.
struct FolderFlush {
    dev_t device;
    ino_t inode;
    std::string contents;
};
// Empty means that nothing is recorded, so flushes in the other tests leave no trace.
std::string watched_file;
std::vector<FolderFlush> folder_flushes;

} // namespace

// A definition in the program is found before the C library's. RTLD_NEXT then finds the library's
// own, so the flush still takes place.
extern "C" int fsync(int descriptor) {
    static const auto flush = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    struct stat status;
    if (!watched_file.empty() && fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        // Read before the flush is passed on, to show what the file's name led to at that moment.
        const std::optional<std::vector<uint8_t>> bytes = read_file(watched_file);
        folder_flushes.push_back(
            {status.st_dev, status.st_ino, bytes ? std::string(bytes->begin(), bytes->end()) : ""});
    }
    return flush(descriptor);
}

namespace {

using datagen::Archive;
using datagen::Bytes;
using datagen::write_file;

std::string contents_of(const std::string& name) {
    const auto bytes = cfload(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(missing)";
}

TEST(DataFiles, AreLookedForInOrder) {
    const std::string directory(200, 'd');
    mkdir(directory.c_str(), 0700);
    // Two names that differ only in case: the first member answers, hence "main" below.
    write_file("korvane.hog", Archive().add("A.TXT", "main").add("a.txt", "second").bytes());
    write_file(directory + "/mission.hog", Archive().add("a.txt", "mission").bytes());
    write_file(directory + "/a.txt", Bytes().text("directory"));
    write_file("a.txt", Bytes().text("loose"));
    // The folder is given with a backslash but was written to with a slash, so the lookup has to
    // convert it.
    cfile_use_alternate_hogdir((directory + "\\").c_str());
    cfile_use_alternate_hogfile("mission.hog");

    const auto expect = [](const char* contents, FileWhereabouts whereabouts) {
        EXPECT_EQ(contents_of("a.txt"), contents);
        EXPECT_EQ(cfexist("a.txt"), whereabouts) << contents;
    };
    expect("loose", FILE_PLAIN);
    std::remove("a.txt");
    expect("directory", FILE_PLAIN);
    std::remove((directory + "/a.txt").c_str());
    expect("mission", FILE_IN_ARCHIVE);
    // Naming an absent archive also lets go of the mission's, which leaves the main one.
    cfile_use_alternate_hogfile("absent.hog");
    expect("main", FILE_IN_ARCHIVE);
    std::remove("korvane.hog");
    expect("(missing)", FILE_MISSING);
    EXPECT_FALSE(cfopen(directory));
    EXPECT_FALSE(cfopen(""));
}

TEST(DataFiles, ReadsStayInsideTheirMember) {
    write_file("korvane.hog", Archive().add("lines", "A\r\nB").add("next", "more").bytes());
    const CFileHandle file = cfopen("lines");
    char text[8];
    // The member has four bytes. Five are refused as a whole, and the next read still starts at
    // "A".
    EXPECT_EQ(cfread(text, 1, 5, *file), -1);
    // In 32 bits this product wraps to 0, and the next one, -1 times -1, is 1: a check of the
    // product alone would let both pass.
    EXPECT_EQ(cfread(text, 0x10000, 0x10000, *file), -1);
    EXPECT_EQ(cfread(text, -1, -1, *file), -1);
    EXPECT_STREQ(cfgets(text, sizeof text, *file), "A\n");
    // A last line without a newline gives null, yet its text is in the buffer.
    EXPECT_EQ(cfgets(text, sizeof text, *file), nullptr);
    EXPECT_STREQ(text, "B");
    EXPECT_EQ(cfgetc(*file), EOF);
    EXPECT_EQ(cfseek(*file, 0, 3), 1);
    EXPECT_EQ(cfseek(*file, -2, SEEK_END), 0);
    EXPECT_EQ(cftell(*file), 2);
    EXPECT_EQ(cfread(text, 2, 1, *file), 1);
}

TEST(DataFiles, DamagedArchivesKeepTheirSoundMembers) {
    const Bytes sound = Archive().add("first", "one").bytes();
    // Each tail is a 13-byte name, a 4-byte length and the data. A length of -17 leads from the
    // end of this header back to its start, again and again; 13 letters leave no room for a
    // terminator, so 12 count; a length beyond the file's end is cut to the two bytes present.
    const struct {
        Bytes tail;
        const char *name, *contents;
    } cases[] = {{Bytes().text("back", 13).u32(-17), "back", "(missing)"},
                 {Bytes().text("thirteen.long").u32(1).text("x"), "thirteen.lon", "x"},
                 {Bytes().text("cut", 13).u32(INT32_MAX).text("ab"), "cut", "ab"}};
    for (const auto& [tail, name, contents] : cases) {
        write_file("mission.hog", Bytes(sound).append(tail));
        cfile_use_alternate_hogfile("mission.hog");
        EXPECT_EQ(contents_of("first"), "one");
        EXPECT_EQ(contents_of(name), contents);
    }
}

TEST(DataFiles, TooManyMembersAndWritingAreFatal) {
    Archive archive;
    for (int member = 1; member <= 250; ++member)
        archive.add(std::to_string(member), "x");
    write_file("korvane.hog", archive.bytes());
    EXPECT_EQ(contents_of("250"), "x");

    write_file("full.hog", archive.add("251", "x").bytes());
    const ProcessResult full = run_in_child([] { cfile_use_alternate_hogfile("full.hog"); });
    EXPECT_EQ(full.output, "ERROR: HOGFILE IS LIMITED TO 250 FILES\n");
    EXPECT_EQ(full.status, 1);
    const ProcessResult writing = run_in_child([] { cfopen("1", "r"); });
    EXPECT_EQ(writing.output, "CFILES CAN ONLY BE OPENED WITH RB\n");
    EXPECT_EQ(writing.status, 1);
}

TEST(PlayerFiles, AFailedWriteLeavesTheOldFileAndNoLitter) {
    ASSERT_TRUE(replace_file("pilot", "old"));
    const ProcessResult limited = run_in_child([] {
        const rlimit ten_bytes{10, 10};
        // Otherwise the signal would kill the child at the limit, before the write could fail with
        // an error.
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &ten_bytes);
        // Status 0 is false: replace_file reported the failure.
        std::_Exit(replace_file("pilot", std::string(100, 'n')));
    });
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(contents_of("pilot"), "old");
    EXPECT_EQ(find_files("*"), std::vector<std::string>{"pilot"});
}

TEST(PlayerFiles, TheirFolderIsFlushedOnceTheNewFileIsInIt) {
    mkdir("folder", 0700);
    for (const auto& [path, folder] : {std::pair{"pilot", "."}, {"folder/pilot", "folder"}}) {
        ASSERT_TRUE(replace_file(path, "old"));
        watched_file = path;
        folder_flushes.clear();
        EXPECT_TRUE(replace_file(path, "new")) << path;
        // Cleared before the assertions, which may leave the test early with the recording still
        // on.
        watched_file.clear();
        struct stat status;
        ASSERT_EQ(stat(folder, &status), 0);
        ASSERT_EQ(folder_flushes.size(), 1u) << path;
        EXPECT_EQ(std::pair(folder_flushes[0].device, folder_flushes[0].inode), std::pair(status.st_dev, status.st_ino))
            << path;
        EXPECT_EQ(folder_flushes[0].contents, "new") << path;
    }
}

TEST(ByteStreams, ArePackedLittleEndianAndBounded) {
    ByteWriter writer;
    writer(int8_t{-2}, vms_angvec{0x1234, -1, 2}, std::array<uint32_t, 1>{0xA1B2C3D4});
    writer.as<int16_t>(-3);
    const Bytes expected{0xFE, 0x34, 0x12, 0xFF, 0xFF, 2, 0, 0xD4, 0xC3, 0xB2, 0xA1, 0xFD, 0xFF};
    EXPECT_TRUE(std::ranges::equal(writer.bytes(), expected));

    ByteReader reader(expected);
    EXPECT_EQ(reader.read<int8_t>(), -2);
    EXPECT_EQ(reader.read<vms_angvec>(), (vms_angvec{0x1234, -1, 2}));
    reader.pad(4);
    EXPECT_TRUE(reader.ok());
    // Of 13 bytes, 1 + 6 + 4 are used, and two are too few for this read. The failure then lasts,
    // even after going back to the start.
    EXPECT_EQ(reader.read<uint32_t>(), 0u);
    reader.seek(0);
    EXPECT_EQ(reader.read<uint8_t>(), 0);
    EXPECT_FALSE(reader.ok());

    uint8_t three[3];
    ByteWriter bounded(three);
    // The second value would end at byte 4 of 3. The third would fit, but is refused after the
    // failure, so the position stays at 2.
    bounded(uint16_t{1}, uint16_t{2}, uint8_t{3});
    EXPECT_FALSE(bounded.ok());
    EXPECT_EQ(bounded.position(), 2u);
}

} // namespace
