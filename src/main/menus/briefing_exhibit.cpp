/*
 * Keeps the one moving thing beside a briefing's text and draws it step by step. The show
 * functions only choose what is on display, except for a still picture, which is drawn at once.
 * After that, each call of animate() either turns the robot or counts down to the next bitmap
 * frame. A bad type or name returns before any state changes, so the previous exhibit carries on.
 */
#include "main/menus/briefing_exhibit.h"

#include "core/bounds.h"
#include "core/format.h"
#include "graphics2d/blit.h"
#include "graphics2d/iff.h"
#include "graphics2d/screen.h"
#include "main/ai/robot_info.h"
#include "main/data/piggy.h"
#include "main/render/draw_model.h"

#include <algorithm>

namespace {

constexpr Rect ROBOT_WINDOW{138, 55, 162, 134};
constexpr fixang ROBOT_TURN = 150; // a step

// Bitmaps are not enlarged, so only the corner of their windows is scaled.
constexpr Rect BITMAP_CORNER{220, 45};
constexpr int DOOR_SIZE = 64, LOOP_SIZE = 94;
constexpr int PICTURE_WIDTH = 166, PICTURE_HEIGHT = 138;

constexpr int LAST_DOOR_FRAME = 14, LAST_LOOP_FRAME = 10;
constexpr int STEPS_BETWEEN_FRAMES = 6;
constexpr int DOOR_PAUSE_STEPS = 64;
constexpr size_t MAX_NAME_LENGTH = 28;

bool is_usable_name(std::string_view name) { return !name.empty() && name.size() <= MAX_NAME_LENGTH; }

void draw_in_window(const raster_bitmap& bitmap, int width, int height) {
    const Rect corner = rescale(BITMAP_CORNER);
    raster_canvas window = screen_window({corner.x, corner.y, width, height});
    const CanvasScope in_window(&window);
    gr_bitmapm(0, 0, bitmap);
}

// Door frames open with the colour that cuts a hole in a wall. Here nothing lies behind them.
void blacken_hole_color() {
    Palette palette = gr_current_pal;
    std::fill_n(palette.begin() + 3 * SUPER_TRANSPARENCY_COLOR, 3, 0);
    gr_palette_load(palette);
}

} // namespace

Rect rescale(Rect area) {
    // Multiplying before dividing keeps the precision: on a screen 640 wide, x 138 becomes 138 *
    // 640 / 320 = 276, while 138 / 320 alone would be 0.
    const auto rescale_x = [](int x) { return x * grd_curscreen->width / LAYOUT_WIDTH; };
    const auto rescale_y = [](int y) { return y * grd_curscreen->height / LAYOUT_HEIGHT; };
    return {rescale_x(area.x), rescale_y(area.y), rescale_x(area.w), rescale_y(area.h)};
}

void BriefingExhibit::show_robot(int type) {
    if (!in_range(type, N_robot_types))
        return;
    kind_ = ROBOT;
    robot_type_ = type;
}

void BriefingExhibit::show_animation(Kind kind, std::string_view name) {
    if (!is_usable_name(name))
        return;
    kind_ = kind;
    bitmap_name_ = name;
    frame_ = steps_to_skip_ = 0;
    door_direction_ = 1;
}

void BriefingExhibit::show_picture(std::string_view name) {
    OwnedBitmap picture;
    const std::string file = std::string(name) + ".bbm";
    if (!is_usable_name(name) || iff_read_bitmap(file.c_str(), picture, nullptr) != IFF_NO_ERROR)
        return;
    // A still picture is drawn once, so animate() must have nothing left to draw over it.
    kind_ = NOTHING;
    draw_in_window(picture, PICTURE_WIDTH, PICTURE_HEIGHT);
}

void BriefingExhibit::stop_robot() {
    if (kind_ == ROBOT)
        kind_ = NOTHING;
}

void BriefingExhibit::animate() {
    if (kind_ == ROBOT)
        show_spinning_robot_frame();
    else if (kind_ != NOTHING && steps_to_skip_-- == 0)
        show_bitmap_frame();
}

void BriefingExhibit::show_spinning_robot_frame() {
    // The heading is kept when the robot changes, so the next one starts at the angle where the
    // last one stopped.
    robot_angles_.heading = fixang(robot_angles_.heading + ROBOT_TURN);
    raster_canvas window = screen_window(rescale(ROBOT_WINDOW));
    const CanvasScope in_window(&window);
    draw_model_picture(Robot_info[robot_type_].model_num, robot_angles_);
}

void BriefingExhibit::show_bitmap_frame() {
    if (!palette_prepared_)
        blacken_hole_color();
    palette_prepared_ = true;

    // The countdown in animate() has passed zero by now and must be set again. With 6, six calls
    // are skipped and the seventh draws.
    steps_to_skip_ = STEPS_BETWEEN_FRAMES;
    if (kind_ == LOOP) {
        frame_ = frame_ == LAST_LOOP_FRAME ? 0 : frame_ + 1;
    } else {
        // From 0 the door first shows frame 1, climbs to 14, rests there for 64 skipped steps and
        // comes back down to 0, where it rests again.
        frame_ += door_direction_;
        if (frame_ == 0 || frame_ == LAST_DOOR_FRAME) {
            door_direction_ = -door_direction_;
            steps_to_skip_ = DOOR_PAUSE_STEPS;
        }
    }
    const int bitmap = piggy_find_bitmap(format_line("%s#%d", bitmap_name_.c_str(), frame_).c_str());
    const int size = kind_ == LOOP ? LOOP_SIZE : DOOR_SIZE;
    draw_in_window(piggy_resident_bitmap(bitmap), size, size);
}
