// Pictures, palettes, fonts, songs and model files: readers that are quick and leave nothing behind.
#include "core/scope_exit.h"
#include "datagen/format/font.h"
#include "datagen/format/picture.h"
#include "datagen/format/song.h"
#include "graphics2d/blit.h"
#include "graphics2d/font.h"
#include "graphics2d/iff.h"
#include "graphics2d/pcx.h"
#include "main/ai/robot_info.h"
#include "main/data/model_file.h"
#include "main/data/polymodel.h"
#include "main/render/draw_model.h"
#include "samples.h"
#include "sound/desktop/silent_sequencer.h"
#include "sound/sequencer.h"
#include "sound/song_tracks.h"
#include "support/test_screen.h"

using datagen::SongTrack;

namespace {

// Formats that are read by name are registered under this name, and their use functions ignore the
// Input they are handed and open this name instead.
constexpr const char* FILE_NAME = "sample";

// A canvas with pixels of its own, so that the sanitizer sees whatever is drawn beside it.
struct SmallCanvas {
    // Declared before the scope, because members are initialised in order of declaration and the
    // scope takes this pointer.
    raster_canvas* canvas = gr_create_canvas(64, 48);
    CanvasScope scope{canvas};

    ~SmallCanvas() { gr_free_canvas(canvas); }
};

// Sends the same file through three destinations: a bitmap that the reader sizes, a canvas that
// already has a size, and the full screen.
void use_pcx(Input) {
    const SmallCanvas canvas;
    Palette palette;
    OwnedBitmap picture;
    // A picture that failed to load is not drawn. The negative corner makes the blit clip at the
    // left and top edges.
    if (pcx_read_bitmap(FILE_NAME, picture, BM_INDEX8, &palette) == PCX_ERROR_NONE)
        gr_bitmap(-3, -3, picture);
    // The target is already 64 by 48, whatever size the file claims, and no palette is asked for.
    pcx_read_bitmap(FILE_NAME, grd_curcanv->bitmap, BM_INDEX8, nullptr);
    pcx_read_fullscr(FILE_NAME, &palette);
}

void use_iff(Input) {
    const SmallCanvas canvas;
    // The braces give the palette defined contents, since the remapping below reads it whatever
    // the reader has left unset.
    Palette palette{};
    OwnedBitmap picture;
    if (iff_read_bitmap(FILE_NAME, picture, &palette) != IFF_NO_ERROR)
        return;
    gr_remap_bitmap_good(picture, palette, iff_transparent_color, -1);
    gr_bitmapm(-3, -3, picture);
}

void use_palette(Input) {
    gr_use_palette_table(FILE_NAME);
    gr_palette_load(gr_palette);
    gr_palette_step_up(10, -10, 70);
    gr_find_closest_color(63, 0, 31);
}

void use_font(Input) {
    const SmallCanvas canvas;
    raster_font* font = gr_init_font(FILE_NAME);
    // The seed font has three glyphs from 'A', so this mixes characters it holds, among them the
    // kerned pair AB, with others below and above its range, a line break and control bytes.
    const char* text = "AB&C\x01\x20 CA\nB\x04\xff~";
    gr_get_string_size(text);
    for (const int background : {-1, 7}) {
        gr_set_fontcolor(1, background);
        // On the 64 by 48 canvas, -5 crosses the left edge. An x of 50 goes with a y of 44, which
        // leaves 14 columns and 4 rows, so the text runs over the right and bottom edges.
        for (const int x : {2, -5, 50, TEXT_CENTERED})
            gr_string(x, x == 50 ? 44 : 2, text);
    }
    gr_close_font(font);
}

// Each seed keeps the changes of the one before: the second is no longer proportional, and the
// third is still not proportional but has a palette as well.
std::vector<Bytes> font_seeds() {
    datagen::FontInfo font{
        .width = 6, .first_char = 'A', .glyphs = {3, sample_image(6, 5)}, .kerning = {{'A', 'B', 4}}};
    std::vector<Bytes> seeds{write_font(font)};
    font.proportional = false;
    seeds.push_back(write_font(font));
    font.palette = test_palette();
    seeds.push_back(write_font(font));
    return seeds;
}

// A silent device that never waits, so a song is gone through as fast as its events can be
// handled, however long its delays are.
class HastySequencer : public SilentSequencer {
public:
    explicit HastySequencer(bool has_voices) : has_voices_(has_voices) {}

    bool request(oss::Request request, void* argument) override {
        // The base class answers first, so that its synth information can then be overwritten with
        // a sampler of four voices.
        const bool done = SilentSequencer::request(request, argument);
        if (request == oss::REQUEST_SYNTH_INFO && has_voices_)
            *static_cast<oss::SynthInfo*>(argument) = {.type = oss::SAMPLE_SYNTH, .voices = 4};
        return done;
    }

private:
    void wait_until(int32_t) override {}

    bool has_voices_;
};

void use_song(Input song) {
    if (!can_hold_a_song(song))
        return;
    // Each song is played twice, since the sequencer can take other paths when the device reports
    // voices.
    for (const bool has_voices : {false, true}) {
        // Declared before the sequencer, which keeps a pointer to it and must therefore be
        // destroyed first.
        HastySequencer device(has_voices);
        Sequencer sequencer;
        sequencer.seq_init(std::array<SequencerDevice*, 1>{&device});
        std::vector<hmi_track> tracks = start_tracks(song);
        // A negative number from next_track means that no track has an event left, which ends the
        // song.
        for (int number; (number = next_track(tracks)) >= 0;)
            do_track_event(song, tracks[number], sequencer);
        sequencer.stop_all();
    }
}

Bytes song_seed() {
    SongTrack tune, effects;
    tune.program(0, 1, 30).note(0, 1, 60, 100, 200).note(10, datagen::DRUM_CHANNEL, 40, 90, 5).controller(20, 1, 7, 99);
    // Raw events carry their own status byte with the channel in its low bits. Channel pressure
    // has one data byte where the other two have two.
    effects.event(5, {MIDI_PITCH_BEND | 1, 0, 70})
        .event(6, {MIDI_KEY_PRESSURE | 1, 60, 9})
        .event(7, {MIDI_CHANNEL_PRESSURE, 9});
    return datagen::song_file({{}, tune, effects});
}

void use_model(Input) {
    // Loading a model takes entries in global tables. The counts are put back on every way out,
    // exceptions included, or repeated runs would fill the tables.
    const ScopeExit forget([models = N_polygon_models, joints = N_robot_joints] {
        N_polygon_models = models;
        N_robot_joints = joints;
    });
    const SmallCanvas canvas;
    robot_info robot{};
    draw_model_picture(load_polygon_model(FILE_NAME, 1, 0, &robot), {0, 0, 0x7000});
    std::array<vms_vector, MAX_ROBOT_GUNS> points, directions;
    std::array<int, MAX_ROBOT_GUNS> submodels;
    read_model_guns(FILE_NAME, points, directions, submodels);
}

Bytes model_seed(int version) {
    const datagen::ModelInfo model = sample_model();
    Bytes file = text("SVPO").u16(version);
    // A chunk is its id, the length of its body in four bytes, and the body. Taking the length
    // from the finished body keeps the two in step.
    const auto chunk = [&](const char* id, const Bytes& body) { file.text(id).u32(std::ssize(body)).append(body); };
    chunk("OHDR", Bytes().u32(3).fixed(model.radius).zeros(24));
    // The second field is n - 1, so submodel 0 stores -1, which is 65535 in 16 bits, and submodels
    // 1 and 2 store 0 and 1.
    for (int n = 0; n < 3; ++n)
        chunk("SOBJ", Bytes().u16(n).u16(n - 1).zeros(36).fixed(1).u32(model.submodels[n].code_offset));
    chunk("GUNS", Bytes().u32(1).u16(0).u16(1).fixed(7).zeros(20));
    chunk("ANIM", Bytes().u16(2).append(Bytes(3 * 2 * 6, uint8_t{1})));
    chunk("TXTR", Bytes().u16(1).text("skin").u8(0));
    chunk("IDTA", model.code);
    return file;
}

} // namespace

// A null file name marks a format whose use function takes the bytes from its Input rather than
// from a file.
std::vector<Format> media_formats() {
    const datagen::Image image = sample_image(30, 6);
    const datagen::Palette palette = test_palette();
    return {{FILE_NAME, {write_pcx(image, palette)}, use_pcx},
            {FILE_NAME,
             {write_iff(image, palette), write_iff(image, palette, {.planar = true, .mask_plane = true}),
              write_iff(image, palette, {.compressed = false, .transparent_color = 255})},
             use_iff},
            {FILE_NAME, {contents_of("palette.256")}, use_palette},
            {FILE_NAME, font_seeds(), use_font},
            {nullptr, {song_seed()}, use_song},
            {FILE_NAME, {model_seed(7), model_seed(8)}, use_model}};
}
