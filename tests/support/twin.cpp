/*
 * Runs the current test again in another process and lets the two swap texts over a socket. The
 * first Twin forks and executes a program for this one test; there the constructor finds the
 * channel in the environment and joins instead of forking again. Both sides must call trade
 * equally often, and the first reports a failure of the second as its own.
 */
#include "support/twin.h"

#include <cerrno>
#include <cstdint>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* CHANNEL_VARIABLE = "KORVANE_TWIN_CHANNEL";

[[noreturn]] void become_twin(int channel) {
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + '.' + test.name();
    const std::string program = std::string(KORVANE_TWIN_DIR "/") + program_invocation_short_name;
    // The descriptor stays open across execl, so the new program needs only its number.
    setenv(CHANNEL_VARIABLE, std::to_string(channel).c_str(), true);
    execl(program.c_str(), program.c_str(), filter.c_str(), "--gtest_brief=1", nullptr);
    std::perror(program.c_str());
    // _exit skips the exit handlers inherited from the test process.
    _exit(EXIT_FAILURE);
}

void send_text(int channel, const std::string& text) {
    // The length goes first, since a stream socket keeps no borders between messages. MSG_NOSIGNAL
    // makes sending to a dead partner fail instead of raising SIGPIPE.
    const auto size = static_cast<uint32_t>(text.size());
    send(channel, &size, sizeof size, MSG_NOSIGNAL);
    send(channel, text.data(), size, MSG_NOSIGNAL);
}

std::string receive_text(int channel) {
    uint32_t size = 0;
    recv(channel, &size, sizeof size, MSG_WAITALL);
    std::string text(size, '\0');
    if (size > 0)
        recv(channel, text.data(), size, MSG_WAITALL);
    return text;
}

} // namespace

bool Twin::is_second_process() { return std::getenv(CHANNEL_VARIABLE); }

Twin::Twin() {
    if (const char* channel = std::getenv(CHANNEL_VARIABLE)) {
        channel_ = std::stoi(channel);
        return;
    }
    int ends[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
    process_ = fork();
    if (process_ == 0) {
        close(ends[0]);
        become_twin(ends[1]);
    }
    close(ends[1]);
    channel_ = ends[0];
}

Twin::~Twin() {
    // Closing before the wait ends a recv in which the other process may still be blocked.
    close(channel_);
    if (!is_first())
        return;
    int status = -1;
    waitpid(process_, &status, 0);
    EXPECT_EQ(status, 0) << "The test failed in the second process";
}

// They take turns, since a long text does not fit into the channel.
std::string Twin::trade(const std::string& mine) {
    if (is_first())
        send_text(channel_, mine);
    std::string theirs = receive_text(channel_);
    if (!is_first())
        send_text(channel_, mine);
    return theirs;
}
