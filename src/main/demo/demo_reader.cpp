/*
 * Walks a demo file record by record and turns what it finds into the state of the running game.
 * read_header checks the file and sets the game up; then read_frame plays events until it meets a
 * frame record, which closes the frame being played and opens the one after it. Going back relies
 * on the length held in the record at a frame's end: step_back moves the file, and read_frame
 * plays forwards from there. The file position has to agree with first_frame_, at_end_ and
 * cut_short_ between calls. A file that ends too soon gives a shorter demo, while other damage
 * stops the playback.
 */
#include "main/demo/demo_reader.h"

#include "core/bounds.h"
#include "core/format.h"
#include "core/scoped_value.h"
#include "main/data/mission.h"
#include "main/data/piggy.h"
#include "main/data/text.h"
#include "main/demo/demo_events.h"
#include "main/demo/demo_playback.h"
#include "main/demo/demo_scene.h"
#include "main/game/game_clock.h"
#include "main/game/palette_tint.h"
#include "main/game/sequence.h"
#include "main/menus/menu.h"
#include "main/menus/menu_line.h"
#include "main/multi/multi_game.h"
#include "net/protocol/records.h"

#include <utility>
#include <vector>

namespace {

// Longer than any mission's name, and short enough for the line of the box that shows it.
constexpr size_t LONGEST_MISSION_SHOWN = 16;

// The strings must last until the box is closed. The c_str() of a temporary in the caller's
// argument list does, because temporaries live to the end of the full expression.
void show_lines(std::initializer_list<const char*> lines) {
    std::vector<menu_item> items;
    for (const char* line : lines)
        items.push_back(menu_text(line));
    newmenu_do(nullptr, nullptr, items);
}

TextLine cannot_play(TextId reason) { return format_line("%s %s", txt(TXT_CANT_PLAY_DEMO), txt(reason)); }

void report_bad_read() { show_lines({txt(TXT_DEMO_READ_ERROR), txt(TXT_DEMO_DAMAGED)}); }

// newdemo_stop_playback clears the Playback that holds this reader and then throws, so the report
// has to come first and no member may be used afterwards.
[[noreturn]] void stop_at_damage() {
    report_bad_read();
    newdemo_stop_playback();
}

void require_level(int level) {
    if (mission_has_level(level))
        return;
    show_lines({txt(TXT_CANT_PLAY_DEMO), txt(TXT_DEMO_BAD_LEVEL), txt(TXT_DEMO_DAMAGED)});
    newdemo_stop_playback();
}

void load_demo_level(int level) {
    const TimeStopped stopped;
    load_level_replacements(level);
    LoadLevel(level);
    piggy_load_level_data();
    forget_destroyed_reactor();
    reset_palette_add();
}

// Checked before show_demo_status gets the values. player_count may equal MAX_PLAYERS, being a
// count, and laser_level may equal MAX_LASER_LEVEL, being the highest level.
bool is_sound(const DemoStatus& status) {
    return status.player_count <= MAX_PLAYERS && in_range(status.primary, MAX_PRIMARY_WEAPONS) &&
           in_range(status.secondary, MAX_SECONDARY_WEAPONS) &&
           status.players[status.local].laser_level <= MAX_LASER_LEVEL;
}

bool accept_signature(DemoFile& file, bool quiet_if_old, bool& passed_over) {
    uint8_t code = 0, version = 0, game_type = 0;
    const bool complete = file.read([&](ByteReader& in) { in(code, version, game_type); });
    if (!complete || code != DEMO_EV_START_DEMO) {
        show_lines({cannot_play(TXT_NOT_A_DEMO).c_str()});
    } else if (version < DEMO_VERSION) {
        passed_over = quiet_if_old;
        if (!quiet_if_old)
            show_lines({cannot_play(TXT_DEMO_TOO_OLD).c_str()});
    } else if (game_type != DEMO_GAME_TYPE) {
        show_lines(
            {cannot_play(TXT_DEMO_OTHER_GAME_1).c_str(), txt(TXT_DEMO_OTHER_GAME_2), txt(TXT_DEMO_OTHER_GAME_3)});
    } else {
        return true;
    }
    return false;
}

void set_up_game(DemoHeader& header) {
    DemoStatus& status = header.status;
    GameTime = header.game_time;
    Newdemo_game_mode = status.game_mode;
    Player_num = status.local;
    if (status.game_mode & GAME_MODE_TEAM) {
        Netgame.team_vector = header.team_vector;
        for (size_t team = 0; team < std::size(header.team_names); ++team)
            copy_text(Netgame.team_name[team], header.team_names[team]);
    }
    if (status.multiplayer())
        multi_new_game();
    status.me().object_num = 0;
    show_demo_status(status, 0);
}

} // namespace

template <class Decode> void DemoReader::read(Decode decode) {
    if (!file_.read(decode))
        stop_at_damage();
}

template <class Decode> bool DemoReader::read_up_to_cut(Decode decode) {
    if (file_.read(decode))
        return true;
    if (!file_.ran_into_end())
        stop_at_damage();
    return false;
}

int DemoReader::percent_done() const {
    // Widened before multiplying: 30,000,000 bytes times 100 is 3,000,000,000, more than a 32-bit
    // int holds.
    return file_.size() > 0 ? static_cast<int>(int64_t{file_.position()} * 100 / file_.size()) : 0;
}

bool DemoReader::read_header(bool quiet_if_old) {
    file_.seek(0);
    first_frame_ = 0;
    at_end_ = false;
    recorded_total_ = 0;
    passed_over_ = false;
    if (!accept_signature(file_, quiet_if_old, passed_over_))
        return false;

    // Nothing of the game changes until the whole header has been accepted.
    DemoHeader header;
    header.status.players = Players;
    for (player& p : header.status.players)
        p.kills = p.times_killed = 0; // a co-operative header has none
    if (!file_.read([&](ByteReader& in) { in(header); }) || !is_sound(header.status)) {
        report_bad_read();
        return false;
    }
    if (!load_mission_by_name(header.mission)) {
        const std::string shown = menu_line(header.mission, LONGEST_MISSION_SHOWN);
        show_lines({format_checked(txt(TXT_DEMO_NO_MISSION), {shown.c_str()}).c_str()});
        return false;
    }
    set_up_game(header);
    return true;
}

bool DemoReader::read_frame() {
    if (at_end_ && cut_short_)
        return false;
    begin_demo_scene();
    // Set back for each frame, so a warning lasts only while the frames carry a homing event.
    local_player().homing_distance = NO_HOMING_WEAPON;
    const int events = file_.position();
    for (;;) {
        DemoEvent code;
        if (!read_up_to_cut([&code](ByteReader& in) { in(code); }))
            return stop_at_cut(events);
        switch (code) {
        case DEMO_EV_EOF:
            if (first_frame_ == 0 || events == first_frame_)
                stop_at_damage(); // before the second frame, so that none could be shown
            file_.seek(file_.position() - 1);
            if (!std::exchange(at_end_, true))
                ++NewdemoFrameCount;
            return false;
        case DEMO_EV_START_FRAME:
            if (!read_frame_record())
                return stop_at_cut(events);
            return true;
        case DEMO_EV_NEW_LEVEL:
            if (!change_level())
                return stop_at_cut(events);
            break;
        default:
            if (!read_up_to_cut([code](ByteReader& in) { play_demo_event(code, in); }))
                return stop_at_cut(events);
        }
    }
}

// The frame is shown with what there is of it, as the last, and the file waits at its events as at an end record.
bool DemoReader::stop_at_cut(int events) {
    file_.seek(events);
    at_end_ = cut_short_ = true;
    ++NewdemoFrameCount;
    show_lines({txt(TXT_DEMO_ENDS_EARLY)});
    return false;
}

bool DemoReader::read_frame_record() {
    int16_t back_length;
    int32_t next_number;
    if (!read_up_to_cut([&](ByteReader& in) { in(back_length, next_number, frame_time_); }))
        return false;
    if (!level_loaded_)
        stop_at_damage();
    // The record holds the number of the frame it opens: with 8 in it, the frame just played is 7.
    NewdemoFrameCount = next_number - 1;
    // A look ahead runs paused and winding has states of its own, so neither moves the clock that
    // play() compares with its own.
    if (Newdemo_vcr_state == VCR_PLAY)
        recorded_total_ += frame_time_;
    if (first_frame_ == 0)
        first_frame_ = file_.position();
    return true;
}

bool DemoReader::change_level() {
    int8_t new_level, old_level;
    if (!read_up_to_cut([&](ByteReader& in) { in(new_level, old_level); }))
        return false;
    // The payload has been read by now, so a look ahead gets past the event without loading a
    // level.
    if (Newdemo_vcr_state == VCR_PAUSED)
        return true;
    // An event from level 3 to level 4 loads 4 when played forwards and 3 when played backwards.
    const bool backward = playing_backward();
    const int level = backward ? old_level : new_level;
    require_level(level);
    // Before the first frame the event only names the level, and the header's cloak holds.
    if (!backward && first_frame_ != 0)
        uncloak_all_players();
    load_demo_level(level);
    level_loaded_ = true;
    return true;
}

// Moves to the events of the frame before, if there is one. The first frame's record holds no usable length.
bool DemoReader::step_back() {
    // An end record has its length where a frame record has it, right after the code, so at the
    // end the position is counted as if a frame record had just been read. With the end record at
    // 5000 and a length of 200, the last frame's events begin at 5000 + FRAME_RECORD_SIZE - 200.
    const int frame_end = file_.position() + (at_end_ && !cut_short_ ? FRAME_RECORD_SIZE : 0);
    if (frame_end <= first_frame_)
        return false;
    int16_t length;
    file_.seek(frame_end - FRAME_RECORD_SIZE + 1);
    read([&length](ByteReader& in) { in(length); });
    // A length of zero or less would not move the file back at all, and one too large would lead
    // past the first frame.
    if (length < FRAME_RECORD_SIZE || frame_end - length < first_frame_)
        stop_at_damage();
    file_.seek(frame_end - length);
    at_end_ = false;
    return true;
}

void DemoReader::read_frame_backwards() {
    if (!step_back())
        return;
    const int frame = file_.position();
    const int number = NewdemoFrameCount;
    if (!read_frame())
        NewdemoFrameCount = number; // the last frame has no record after it to take its number from
    file_.seek(frame);
    at_end_ = false;
}

// With 7 shown and 8 looked at, the first step leads to the events of 8 and the second to those of
// 7, which are played again; the file then stands before 8. If 7 is the first frame, the second
// step does nothing.
void DemoReader::return_to_previous_frame() {
    step_back();
    if (step_back())
        read_frame();
}

void DemoReader::read_last_frame() {
    int16_t block_length = 0;
    int8_t level = 0;
    DemoEvent code = DEMO_EV_START_FRAME;
    DemoEnd end{.status = current_demo_status(Newdemo_game_mode)};
    const int shown = file_.position();
    const int footer = file_.size() - DEMO_FOOTER_SIZE;
    file_.seek(footer);
    // The length counts the bytes between the code and the footer: with the footer at 9000 and a
    // length of 150, the end record starts at 8849. A failed read gives 0, the start of the file,
    // where no end record can be.
    const int end_record = file_.read([&](ByteReader& in) { in(block_length, level); }) ? footer - block_length - 1 : 0;
    file_.seek(end_record);
    if (!file_.read([&](ByteReader& in) { in(code, end); }) || code != DEMO_EV_EOF || file_.position() != footer ||
        !is_sound(end.status)) {
        file_.seek(shown);
        wind_to_cut();
        return;
    }
    require_level(level);
    if (level != Current_level_num)
        load_demo_level(level);

    file_.seek(end_record);
    at_end_ = true;
    if (!step_back())
        stop_at_damage();
    // Reads the record in front of the last frame again for its number; read_frame adds one on
    // reaching the end record. With 120 in the record the count becomes 119, then 120.
    file_.seek(file_.position() - FRAME_RECORD_SIZE + 1);
    read_frame_record();
    read_frame();
    // Last, because the totals already hold whatever that frame's events add.
    show_demo_status(end.status, end.cloaked_players);
}

// Without an end record there is nothing to jump to, so the demo is wound on to where it stops.
void DemoReader::wind_to_cut() {
    // Fast forward leaves recorded_total_ alone, and the old state comes back even when damage
    // throws out of the loop.
    const ScopedValue winding(Newdemo_vcr_state, VCR_FAST_FORWARD);
    while (read_frame()) {
    }
}
