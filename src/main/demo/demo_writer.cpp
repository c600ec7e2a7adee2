// A recording from its header to its end record.
#include "main/demo/demo_writer.h"

#include "core/cfile.h"
#include "core/safe_file.h"
#include "core/scoped_value.h"
#include "graphics2d/canvas.h"
#include "graphics2d/palette.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/demo/demo_naming.h"
#include "main/demo/demo_record.h"
#include "main/game/game_clock.h"
#include "main/game/sequence.h"
#include "main/menus/message_box.h"
#include "main/render/render.h"
#include "net/protocol/records.h"

int Newdemo_num_written = 0;

namespace {

constexpr const char* TEMPORARY_FILE = "tmpdemo.dem";
constexpr int SMALLEST_USEFUL_DEMO = 500000;

enum class Space { enough, estimate_exceeded, write_failed };

FileHandle outfile;
Space Newdemo_no_space = Space::enough;
int Newdemo_size = 0;             // what the recording may take
uint16_t frame_bytes_written = 0; // since the start of the last frame record
int Newdemo_start_frame = -1;

// Trouble is only noted here. The next frame record acts on it, because an event can come from the middle of drawing
// or moving the objects, where no menu may open.
void newdemo_write(std::span<const uint8_t> bytes) {
    if (!outfile || Newdemo_no_space == Space::write_failed)
        return;
    frame_bytes_written += bytes.size();
    Newdemo_num_written += static_cast<int>(bytes.size());
    if (std::fwrite(bytes.data(), 1, bytes.size(), outfile.get()) != bytes.size())
        Newdemo_no_space = Space::write_failed;
    else if (Newdemo_num_written > Newdemo_size)
        Newdemo_no_space = Space::estimate_exceeded;
}

void write_header() {
    DemoHeader header;
    header.game_time = GameTime;
    header.status = current_demo_status(Game_mode);
    header.team_vector = Netgame.team_vector;
    for (size_t team = 0; team < std::size(header.team_names); ++team)
        copy_text(header.team_names[team], Netgame.team_name[team]);
    copy_text(header.mission, Current_mission_filename);
    record_event(DEMO_EV_START_DEMO, DEMO_VERSION, DEMO_GAME_TYPE, header);
}

uint8_t cloaked_players() {
    uint8_t mask = 0;
    for (int i = 0; i < N_players && is_multiplayer(); ++i)
        mask |= is_cloaked(Players[i]) << i;
    return mask;
}

// The game's mode may have changed since the header, which is what the reader goes by.
int recorded_game_mode = GAME_MODE_NORMAL;

void write_end_record() {
    ByteWriter out;
    out(DEMO_EV_EOF);
    out(DemoEnd{static_cast<int16_t>(frame_bytes_written), cloaked_players(), current_demo_status(recorded_game_mode)});
    const auto block_length = static_cast<int16_t>(out.position() - sizeof DEMO_EV_EOF);
    out(block_length, static_cast<int8_t>(Current_level_num), uint8_t{0});
    newdemo_write(out.bytes());
}

const char* trouble_text() {
    if (Newdemo_no_space == Space::enough)
        return nullptr;
    return txt(Newdemo_no_space == Space::write_failed ? TXT_DEMO_DISK_FULL : TXT_DEMO_TOO_LARGE);
}

} // namespace

void write_demo_event(DemoEvent code, FunctionRef<bool(ByteWriter&)> encode) {
    if (!demo_recording() || zoph_demo_paused)
        return;
    const TimeStopped stopped;
    std::array<uint8_t, LARGEST_DEMO_RECORD> buffer;
    ByteWriter out(buffer);
    out(code);
    if (encode(out))
        newdemo_write(out.bytes());
}

void newdemo_start_recording() {
    Newdemo_size = kv_getdiskfree() - DEMO_DISK_RESERVE;
    if (Newdemo_size >= SMALLEST_USEFUL_DEMO)
        outfile = open_file(TEMPORARY_FILE, "wb");
    if (!outfile) {
        nm_messagebox(nullptr, {txt(TXT_OK)}, "%s", txt(TXT_DEMO_NO_SPACE));
        return;
    }
    Newdemo_state = DEMO_STATE_RECORDING;
    Newdemo_no_space = Space::enough;
    Newdemo_num_written = 0;
    Newdemo_start_frame = FrameCount;
    zoph_demo_paused = false;
    recorded_game_mode = Game_mode;

    write_header();
    newdemo_set_new_level(Current_level_num);
}

void newdemo_stop_recording() {
    if (!outfile)
        return;
    zoph_demo_paused = false;
    write_end_record();
    if (std::fclose(outfile.release()) != 0)
        Newdemo_no_space = Space::write_failed;
    Newdemo_state = DEMO_STATE_NONE;

    gr_palette_load(gr_palette);
    const CanvasScope interrupted(grd_curcanv); // the renderer may be the caller
    name_recorded_demo(TEMPORARY_FILE, trouble_text());
}

void newdemo_record_start_frame(int frame_number, fix frame_time) {
    if (!demo_recording())
        return;
    if (Newdemo_no_space != Space::enough) {
        newdemo_stop_recording();
    } else if (!zoph_demo_paused) {
        const uint16_t previous_length = std::exchange(frame_bytes_written, 0);
        record_event(DEMO_EV_START_FRAME, previous_length, frame_number - Newdemo_start_frame, frame_time);
    }
}

void newdemo_set_new_level(int level) {
    // Even a paused recording needs this, or its later frames would play in the wrong mine.
    const ScopedValue unpaused(zoph_demo_paused, false);
    record_event(DEMO_EV_NEW_LEVEL, static_cast<int8_t>(level), static_cast<int8_t>(Current_level_num));
}
