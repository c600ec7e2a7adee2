/*
 * Runs the serial port code against a pseudo-terminal, whose far end the test holds. Opening,
 * speeds and line reading come first, then the framing of messages. For frames, the port's own
 * output is captured, damaged where needed and sent back in, so that the reader meets what the
 * writer really makes. A virtual clock stands in for real time, so a wait costs the tests nothing
 * and can be measured exactly.
 */
#include "net/serial/port.h"

#include "net/serial/framing.h"
#include "phone_line.h"
#include "support/input.h"
#include "support/process.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>
#include <termios.h>

using namespace std::string_literals;

namespace {

// The device must exist before the arguments name it, and a test calls com_init itself, so that it
// can first change the device or the arguments.
class SerialPort : public testing::Test {
protected:
    void SetUp() override {
        use_virtual_clock();
        set_arguments({"-serialdevice", terminal.path().c_str(), "-serialread"});
    }

    speed_t speed() const {
        termios settings{};
        tcgetattr(terminal.device(), &settings);
        return cfgetospeed(&settings);
    }

    static std::string read_line(size_t size) {
        // The filler makes bytes that were counted but not written show up in a comparison.
        std::string line(size, '#');
        line.resize(com_readline(100, line));
        return line;
    }

    // The messages of the good frames among these bytes, each followed by a bar.
    std::string messages_in(const std::string& bytes) {
        terminal.send(bytes);
        std::string messages;
        // Bad frames end up as empty messages and are passed over, so the loop stops only when no
        // frame is left.
        for (ReceivedFrame frame; com_receive_frame(frame);)
            if (const MessageBytes message = com_check_message(frame); !message.empty())
                messages += std::string(message.begin(), message.end()) + '|';
        return messages;
    }

    std::string frame_of(std::vector<uint8_t> message) {
        // The second argument is the number of copies sent.
        com_send_frame(message, 1);
        return terminal.receive();
    }

    PseudoTerminal terminal;
};

TEST_F(SerialPort, IsOpenedOnceAndLeftAsItWasFound) {
    // An unusual speed, so that restoring it at the end can be told from leaving the port's own
    // setting.
    termios slow{};
    cfsetspeed(&slow, B1200);
    tcsetattr(terminal.device(), TCSANOW, &slow);

    ASSERT_EQ(com_init(), 0);
    EXPECT_EQ(com_init(), -1);
    EXPECT_EQ(speed(), speed_t{B38400});
    EXPECT_EQ(com_getdcd(), CARRIER_UNKNOWN);
    // 14400 has no setting of its own here and becomes 19200.
    com_setbaudrate(14400);
    EXPECT_EQ(speed(), speed_t{B19200});

    com_port_hangup();
    EXPECT_EQ(terminal.receive(), "+++ath0\r");
    // The pause that sets the escape apart from the command takes one second of virtual time, and
    // the speed stays as it was.
    EXPECT_EQ(std::pair(virtual_milliseconds(), speed()), std::pair(int64_t{1000}, speed_t{B19200}));

    com_done();
    EXPECT_EQ(speed(), speed_t{B1200});
    EXPECT_EQ(com_write("x"), -1);
}

TEST_F(SerialPort, ReportsADeviceThatIsMissing) {
    set_arguments({"-serialdevice", "nowhere"});
    EXPECT_EQ(run_in_child([] { com_init(); }).output, "nowhere: No such file or directory\n");
}

TEST_F(SerialPort, CanReadFromASecondDevice) {
    PseudoTerminal input;
    set_arguments({"-serialdevice", terminal.path().c_str(), "-serialread", input.path().c_str()});
    ASSERT_EQ(com_init(), 0);
    terminal.send("wrong\n");
    input.send("right\n");
    com_write("out");
    EXPECT_EQ(read_line(20), "right");
    EXPECT_EQ(terminal.receive() + input.receive(), "out");
}

TEST_F(SerialPort, ALineEndsAtItsFeedItsLimitOrAStall) {
    ASSERT_EQ(com_init(), 0);
    // Carriage returns are dropped, and "CONNECT 9600" is split by the limit of eight. "NO FEED"
    // has no feed and is returned once the wait runs out.
    terminal.send("\r\nCONNECT 9600\r\nNO FEED");
    for (const char* expected : {"", "CONNECT ", "9600", "NO FEED", ""})
        EXPECT_EQ(read_line(8), expected);

    // Control bytes are not stored, so the line never fills. The first call gives up among them,
    // and the second skips the rest and finds the word.
    terminal.send(std::string(1030, '\1') + "late\n");
    EXPECT_EQ(read_line(8), "");
    EXPECT_EQ(read_line(8), "late");
}

TEST_F(SerialPort, AFrameIsStuffedAndChecksummed) {
    ASSERT_EQ(com_init(), 0);
    // The sums over 7, 0xAA and the sequence number 1 are 178 and (7 + 177 + 178) % 255.
    const std::string frame = "\x07\xAA\xAA\x01\x6B\xB2\xAA\0"s;
    com_send_frame(std::array<uint8_t, 2>{NETMSG_QUIT, 0xAA}, 3);
    EXPECT_EQ(terminal.receive(), frame + frame + frame);

    EXPECT_EQ(messages_in(frame.substr(0, 2)), ""); // stops between the two halves of a stuffed byte
    // Three copies carry the same sequence number, so only one message comes out.
    EXPECT_EQ(messages_in(frame.substr(2) + frame + frame), "\x07\xAA|");
}

TEST_F(SerialPort, DamagedFramesAreDroppedAndTheNextIsTaken) {
    ASSERT_EQ(com_init(), 0);
    std::string flipped = frame_of({NETMSG_QUIT, 1});
    flipped[1] ^= 2;
    std::vector<uint8_t> overlong(96);
    overlong[0] = NETMSG_SEND_PLAYER;

    // In turn: a wrong checksum, a wrong length, an unusable type, too many bytes, a bad message
    // inside an insured one, and an empty frame. Each is followed by a good frame in the same
    // stream, which shows that the reader finds its place again.
    for (const std::string& bad : {flipped, frame_of({NETMSG_QUIT, 1, 1}), frame_of({49, 1}), frame_of(overlong),
                                   frame_of({NETMSG_INSURED, 1, 0, 0, 0, 0, 2, 200, 1}), "\xAA\0"s})
        EXPECT_EQ(messages_in(bad + frame_of({NETMSG_CLOAK, 1})), "\x0D\x01|");
    // The insured message has nine bytes, and the bar makes ten.
    EXPECT_EQ(messages_in(frame_of({NETMSG_INSURED, 1, 1, 1, 1, 1, 2, NETMSG_CLOAK, 1})).size(), 10u);
}

} // namespace
