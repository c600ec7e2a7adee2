// Moving through a demo a frame at a time. Between calls the file stands at the events of a frame, just after that
// frame's record. Damage found in the frames is reported to the user and ends the playback with a LeaveGame.
#pragma once

#include "core/fix.h"
#include "main/demo/demo_file.h"
#include "main/demo/demo_format.h"

class DemoReader {
public:
    bool open(const std::string& path) { return file_.open(path); }
    int percent_done() const;

    // Goes to the start of the file and sets the game up as the header says. False when the demo is refused, which
    // the player is told of, except of an old version when `quiet_if_old` is set: passed_over() tells that case.
    bool read_header(bool quiet_if_old);
    bool passed_over() const { return passed_over_; }

    // Plays the next frame in the current Newdemo_vcr_state. False when that was the last one.
    bool read_frame();
    // Plays the frame before the position, and stays in front of it.
    void read_frame_backwards();
    // Plays the last frame, and takes the final scores from the end record.
    void read_last_frame();
    // Reads the frame that read_frame gave before the last one once more, undoing a look ahead.
    void return_to_previous_frame();

    bool at_end() const { return at_end_; }
    fix frame_time() const { return frame_time_; }         // of the frame that comes next
    fix recorded_total() const { return recorded_total_; } // of the frames that were played at normal speed

private:
    template <class Decode> void read(Decode decode);
    // False when the file ends inside the record: the recording was cut short there. Other damage ends the playback.
    template <class Decode> bool read_up_to_cut(Decode decode);
    bool stop_at_cut(int events);
    bool read_frame_record();
    bool change_level();
    bool step_back();
    void wind_to_cut();

    DemoFile file_;
    int first_frame_ = 0; // where its events begin; 0 until it has been reached
    bool level_loaded_ = false;
    bool passed_over_ = false; // by the last read_header
    bool at_end_ = false;      // the file then stands at the end record, or at the events of the frame that was cut
    bool cut_short_ = false;   // the file ends inside a frame, and has no end record
    fix frame_time_ = 0;
    fix recorded_total_ = 0;
};
