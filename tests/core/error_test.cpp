/*
 * Provokes fatal errors, warnings and heap reports in child processes, since a fatal error ends
 * its process and some reports appear only while it exits. The parent then compares the captured
 * output, and once the exit status, with the expected text. Handlers and flags set in one child do
 * not carry over to the next.
 */
#include "core/debug_memory.h"
#include "core/error.h"
#include "support/process.h"

#include <gtest/gtest.h>

namespace {

TEST(Errors, ArePrintedBeforeAndAfterTheExitHandlers) {
    const ProcessResult late = run_in_child([] {
        error_init();
        std::atexit([] { std::puts("first"); });
        std::atexit([] { std::puts("second"); });
        Error("%s", std::string(1000, 'x').c_str());
    });
    // The text is cut to 255 characters; the newline and "Error: " take 8 of them, which leaves
    // 247 of the 1000 x's.
    const std::string message = "\nError: " + std::string(255 - 8, 'x') + "\n";
    EXPECT_EQ(late.output, message + "second\nfirst\n" + message);
    EXPECT_EQ(late.status, 1);

    EXPECT_EQ(run_in_child([] { Error("Bad value %d", 5); }).output, "\nError: Bad value 5\n\nError: Bad value 5\n");
    EXPECT_EQ(fatal_error_of([] { set_exit_message("%300d", 1); }),
              "Message too long in set_exit_message (len=300, max=256)");
}

TEST(Errors, WarningsGoToTheCurrentHandler) {
    const ProcessResult result = run_in_child([] {
        set_warn_func(nullptr);
        Warning("dropped");
        set_warn_func([](const char* text) { std::printf("[%s]", text); });
        Warning("low on %s", "fuel");
        clear_warn_func();
        Warning("plain");
    });
    // A custom handler gets the prefix but no newline; the default output ends the line itself.
    EXPECT_EQ(result.output, "[Warning: low on fuel]Warning: plain\n");
}

TEST(DebugMemory, ReportsOverwritesBadFreesAndLeaks) {
    const ProcessResult result = run_in_child([] {
        show_mem_info = true;
        auto* block = static_cast<char*>(mem_malloc(4, "small", "a.cpp", 1, true));
        block[0] = 'k';
        block = static_cast<char*>(mem_realloc(block, 8, "grown", "a.cpp", 2, true));
        std::printf("kept %s\n", block);
        // Indexes 8 and 9 lie just past the 8 bytes asked for, so 2 of the 16 check bytes change.
        block[8] = block[9] = 0;
        mem_free(block);
        mem_free(block);
        mem_free(nullptr);
        mem_malloc(3000, "leaked", "b.cpp", 7, false);
    });
    for (const char* report : {"kept k\n", "Block 'grown' created in a.cpp, line 2", "2/16 check bytes",
                               "MEM: Freeing a non-malloced pointer!", "MEM: Freeing the NULL pointer!",
                               "Block 'leaked'", "MEM: 1 blocks were left allocated!", "  3 Kbytes dynamic data"})
        EXPECT_TRUE(contains(result.output, report)) << report << " is not in:\n" << result.output;
    // The resized block goes by its new name alone.
    EXPECT_FALSE(contains(result.output, "'small'"));
}

} // namespace
