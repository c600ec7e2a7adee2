/*
 * Runs the map as a loop of its own inside do_automap, until a key or the multiplayer game closes
 * it. Each round may first run a frame of that game, then reads the controls, steers MapCamera,
 * and has MapScreen draw the map and copy the page to the screen. DepthLimit trims the map by
 * distance from the ship. With the clock stopped the loop sets FrameTime itself; otherwise the
 * game goes on behind the map. ViewDist outlives the loop, while angles, target and depth start
 * afresh.
 */
#include "main/cockpit/automap.h"

#include "core/error.h"
#include "core/scope_exit.h"
#include "graphics2d/blit.h"
#include "graphics2d/pcx.h"
#include "graphics2d/screen.h"
#include "main/cockpit/automap_edges.h"
#include "main/cockpit/automap_view.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/readout.h"
#include "main/data/text.h"
#include "main/game/cheats.h"
#include "main/game/controls.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/game/screenshot.h"
#include "main/multi/multi_game.h"
#include "main/render/game_fonts.h"
#include "main/render/render.h"
#include "main/world/object.h"
#include "main/world/segment_search.h"
#include "platform/keys.h"
#include "platform/timer.h"

#include <algorithm>

bool nice_automap = true;

namespace {

constexpr const char* FRAME_PICTURE = "MAP.PCX";
constexpr Rgb CAPTION_COLOR{40, 40, 40};

constexpr fix DEFAULT_DISTANCE = 200_fx;
constexpr fix MIN_DISTANCE = 100_fx;
constexpr fix MAX_DISTANCE = 2000_fx;
constexpr fix MAX_SLIDE = 1000_fx; // from the ship
constexpr vms_angvec DEFAULT_ANGLES{9000, 0, 0};
constexpr int ZOOM_SPEED = 500;          // units a second
constexpr int SLIDE_SPEED = 350;         // units a second
constexpr fix SECONDS_PER_TURN = 115000; // of pitch and heading; banking takes twice as long

constexpr fix HOLD_TIME = FIX_ONE / 4; // a key held this long shows the map only while it is held
constexpr fix MIN_FRAME_TIME = FIX_ONE / 100;

fix ViewDist = DEFAULT_DISTANCE; // kept from one look at the map to the next

object& own_ship() { return Objects[local_player().object_num]; }

void modex_printf(int x, int y, const char* text, int font, Rgb color) {
    gr_set_curfont(Gamefonts[font]);
    set_text_color(color);
    gr_string(x, y, text);
}

// The camera circles a target, at angles taken from the ship's own orientation.
class MapCamera {
public:
    void steer() {
        if (Controls.fire_primary_presses) {
            *this = {};
            // ViewDist lies outside the class, so the reset above does not reach it. That reset
            // also puts the target back on the ship's position of this moment.
            ViewDist = DEFAULT_DISTANCE;
        }
        ViewDist = std::clamp(ViewDist - Controls.forward * ZOOM_SPEED, MIN_DISTANCE, MAX_DISTANCE);
        // The controls hold seconds and the quotient is a fraction of a turn, which is what an
        // angle counts: 0.1 second (6554) gives 3734, about 20 degrees.
        angles_.pitch += fixdiv(Controls.pitch, SECONDS_PER_TURN);
        angles_.heading += fixdiv(Controls.heading, SECONDS_PER_TURN);
        angles_.bank += fixdiv(Controls.bank, SECONDS_PER_TURN * 2);

        // Taken after the turn, so that sliding follows the axes now seen.
        const vms_matrix axes = orientation();
        const vms_vector slid =
            view_target_ + axes.up * (Controls.vertical * SLIDE_SPEED) + axes.right * (Controls.sideways * SLIDE_SPEED);
        // A slide past the limit is dropped whole, not cut short.
        if (vm_vec_dist_quick(slid, own_ship().pos) <= MAX_SLIDE)
            view_target_ = slid;
    }

    vms_matrix orientation() const { return vm_matrix_x_matrix(own_ship().orient, vm_angles_2_matrix(angles_)); }
    vms_vector eye() const { return view_target_ - orientation().forward * ViewDist; }

private:
    vms_angvec angles_ = DEFAULT_ANGLES;
    vms_vector view_target_ = own_ship().pos;
};

// The picture is put together off screen: the frame once, the map inside it every time.
class MapScreen {
public:
    MapScreen() {
        const uint32_t mode = automap_use_game_res ? Game_screen_mode : automap_mode;
        if (grd_curscreen->mode != mode)
            gr_set_mode(mode);
        gr_palette_clear();

        const int width = grd_curscreen->width;
        const int height = grd_curscreen->height;
        gr_init_sub_canvas(page_, *VR_offscreen_buffer, 0, 0, width, height);
        // Multiplying first keeps the fractions: a screen of 640 by 480 gives a map of 582 by 334
        // at 27, 80, and one of 320 by 200 a map of 291 by 139 at 13, 33.
        gr_init_sub_canvas(map_, page_, width * 27 / 640, height / 6, width * 582 / 640, height * 334 / 480);
        draw_frame(width, height);
    }

    void show(const MapCamera& camera) {
        CanvasScope scope(&map_);
        draw_automap(camera.eye(), camera.orientation());
        gr_bm_ubitblt(page_.bitmap.w, page_.bitmap.h, 0, 0, 0, 0, page_.bitmap, grd_curscreen->canvas.bitmap);
        gr_update();
        // The palette, cleared in the constructor, comes back only once a finished picture has
        // been copied to the screen.
        if (!lit_)
            gr_palette_load(gr_palette);
        lit_ = true;
    }

private:
    void draw_frame(int width, int height) {
        CanvasScope scope(&page_);
        Palette palette;
        if (const int error = pcx_read_fullscr(FRAME_PICTURE, &palette); error != PCX_ERROR_NONE)
            Error("File %s - PCX error: %s", FRAME_PICTURE, pcx_errormsg(error));
        gr_remap_bitmap_good(page_.bitmap, palette, -1, -1);

        // The captions come after the remap, which would change their colours along with the
        // picture's.
        modex_printf(width / 8, height / 16, txt(TXT_AUTOMAP), GFONT_BIG, CAPTION_COLOR);
        const int help_x = width * 130 / 640;
        modex_printf(help_x, height * 426 / 480, txt(TXT_AUTOMAP_HELP_TURN), GFONT_SMALL, CAPTION_COLOR);
        modex_printf(help_x, height * 443 / 480, txt(TXT_AUTOMAP_HELP_ZOOM), GFONT_SMALL, CAPTION_COLOR);
        modex_printf(help_x, height * 460 / 480, txt(TXT_AUTOMAP_HELP_DEPTH), GFONT_SMALL, CAPTION_COLOR);
    }

    raster_canvas page_;
    raster_canvas map_;
    bool lit_ = false;
};

// How many segments away from the ship the map reaches.
class DepthLimit {
public:
    DepthLimit() : deepest_(set_segment_depths(own_ship().segnum, Automap_visited)), limit_(deepest_) { change(0); }

    // The constructor calls this with 0 just to apply the full depth.
    void change(int step) {
        limit_ = std::clamp(limit_ + step, 1, deepest_);
        adjust_segment_limit(limit_);
    }

private:
    // Must be declared before limit_, which is initialised from it.
    int deepest_;
    int limit_;
};

// Runs a frame of the game behind the map, with the ship at rest. False when the map must close.
bool serve_multiplayer_game() {
    const control_state controls = Controls;
    const uint16_t wiggle = ConsoleObject->physics.flags & PHYSICS_FLAG_WIGGLE;
    // Runs on leaving, after multi_menu_poll has returned. Only the wiggle bit is put back, and
    // only if it was set, so other flags changed during the frame stay changed.
    const ScopeExit restore([&] {
        ConsoleObject->physics.flags |= wiggle;
        Controls = controls;
    });
    Controls = {};
    ConsoleObject->physics.flags &= ~PHYSICS_FLAG_WIGGLE;
    return multi_menu_poll() == 0;
}

// Returns whether Escape was among the keys.
bool handle_keys(DepthLimit& depth) {
    bool escape = false;
    // Empties the queue, so several presses within one frame all count, and Escape does not cut it
    // short.
    while (key_checkch()) {
        switch (key_inkey()) {
        case KEY_PRINT_SCREEN: save_screen_shot(true); break;
        case KEY_MINUS: depth.change(-1); break;
        case KEY_EQUAL: depth.change(1); break;
        case KEY_ESC: escape = true; break;
        case KEY_ALTED | KEY_F:
            if (Cheats_enabled)
                automap_build_edge_list(true);
            break;
        case KEY_ALTED | KEY_ENTER:
        case KEY_ALTED | KEY_PAD_ENTER: gr_toggle_fullscreen_game(); break;
        }
    }
    return escape;
}

// Returns the time at which the frame ends.
fix wait_out_frame(fix start) {
    fix now;
    // nice_automap only chooses between kv_delay and a busy loop; the frame lasts at least a
    // hundredth of a second either way.
    while ((now = timer_get_fixed_seconds()) - start < MIN_FRAME_TIME)
        if (nice_automap)
            kv_delay(1);
    return now;
}

} // namespace

void do_automap() {
    const bool paused = !is_multiplayer() || Function_mode != FUNCTION_MODE_GAME || Endlevel_sequence;
    const TimeStopped clock(paused);
    MapScreen screen;
    MapCamera camera;
    automap_build_edge_list(false);
    DepthLimit depth;

    const fix entry_time = timer_get_fixed_seconds();
    fix frame_start = entry_time;
    bool hold_mode = false;
    for (bool done = false; !done;) {
        // A key still held after a quarter of a second makes its release close the map. After a
        // shorter tap the map stays until Escape or the next press.
        if (Controls.automap_held && frame_start - entry_time > HOLD_TIME)
            hold_mode = true;
        if ((hold_mode && !Controls.automap_held) || (!paused && !serve_multiplayer_game()))
            break;

        controls_read_all();
        const bool escape = handle_keys(depth);
        // In hold mode Escape and further presses are ignored. The round is still drawn to its end
        // before the loop stops.
        done = !hold_mode && (escape || Controls.automap_presses);
        camera.steer();
        screen.show(camera);

        const fix frame_end = wait_out_frame(frame_start);
        if (paused)
            FrameTime = frame_end - frame_start;
        frame_start = frame_end;
    }
    game_flush_inputs();
}

// DepthLimit measures its depths over these marks when the map is next opened.
void automap_clear_visited() { Automap_visited.fill(0); }

void modex_print_message(int x, int y, const char* text) {
    CanvasScope screen(nullptr);
    modex_printf(x, y, text, GFONT_MEDIUM_1, READOUT_GREEN);
    gr_update();
}
