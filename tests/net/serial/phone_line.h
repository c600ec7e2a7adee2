// What stands in for serial hardware: pseudo-terminals, and a line between two of them that is either a cable or a
// pair of modems. A game is given nothing but "-serialdevice" and a terminal's path.
#pragma once

#include <array>
#include <string>
#include <vector>

// Raw, and kept open at both ends, so that it outlives whoever uses its path.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& path() const { return path_; }
    int device() const { return slave_; }

    // What does not fit waits for the next call, so that neither side ever blocks.
    void send(std::string_view bytes = {});
    std::string receive();

private:
    int master_;
    int slave_;
    std::string path_;
    std::string unsent_;
};

class PhoneLine {
public:
    enum Kind { CABLE, MODEMS };
    explicit PhoneLine(Kind kind);

    const std::string& path(int side) const { return ends_[side].terminal.path(); }
    const std::vector<std::string>& commands(int side) const { return ends_[side].commands; }

    // Lets time pass, and moves what has been written.
    void step(int milliseconds);

    std::string answer_to_dialling; // when not empty, sent as it stands in place of ringing the other side
    int corrupt_one_byte_in = 0;
    bool paused = false; // data is held back, not lost
    bool cut = false;    // data is lost

private:
    struct End {
        PseudoTerminal terminal;
        bool relaying = false;
        bool ringing = false;
        std::string command;
        std::vector<std::string> commands;
        std::string held;
        std::string last_data;
        int silent_ms = 0;
    };

    void relay(End& from, End& to, std::string data);
    void obey(End& end, End& other, const std::string& command);

    const Kind kind_;
    std::array<End, 2> ends_;
    int now_ms_ = 0;
    int bytes_relayed_ = 0;
};
