/*
 * Draws the texts that lie over the 3D view, in a fixed order set by game_draw_hud_stuff. Chat,
 * demo status, countdown and cruise speed decide for themselves whether there is something to
 * show, while the frame rate and the network figures hang on two flags kept here. Positions are
 * worked out from the current canvas and font, so a font has to be selected before anything is
 * measured; draw_centered_text and string_width rely on the caller for that.
 */
#include "main/game/frame_texts.h"

#include "core/format.h"
#include "graphics2d/font.h"
#include "graphics2d/palette.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/hud.h"
#include "main/cockpit/hud_message.h"
#include "main/cockpit/player_colors.h"
#include "main/data/text.h"
#include "main/demo/demo_playback.h"
#include "main/demo/demo_record.h"
#include "main/game/controls.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/multi/chat.h"
#include "main/multi/version_exchange.h"
#include "main/pilot/statistics.h"
#include "main/render/game_fonts.h"
#include "main/render/render.h"
#include "main/world/object.h"
#include "main/world/reactor.h"
#include "net/protocol/engine.h"

#include <algorithm>
#include <utility>

bool framerate_on = false;
bool netplayerinfo_on = false;

namespace {

constexpr int LONGEST_COUNTDOWN_SHOWN = 126;
constexpr int FRAMES_AVERAGED = 8;

void select_small_font(int color) {
    gr_set_curfont(Gamefonts[GFONT_SMALL]);
    gr_set_fontcolor(color, TRANSPARENT_BACKGROUND);
}

int green() { return gr_find_closest_color(0, 62, 0); }
int bright_green() { return gr_find_closest_color(0, 126, 0); }

int canvas_width() { return grd_curcanv->bitmap.w; }
int canvas_height() { return grd_curcanv->bitmap.h; }
int font_height() { return grd_curcanv->font->height; }
int width_of(std::string_view text) { return gr_get_string_size(text).width; }

TextLine demo_status() {
    if (demo_playing())
        return format_line("%s (%d%% %s)", txt(TXT_DEMO_PLAYBACK), newdemo_get_percent_done(), txt(TXT_DONE));
    // As GameTime advances, its half-second bit flips every half second, so a paused recording
    // shows this text and the recording line below in turn, half a second each.
    if (zoph_demo_paused && (GameTime & FIX_HALF))
        return format_line("*PAUSED*");
    return format_line("%s (%dK)", txt(TXT_DEMO_RECORDING), Newdemo_num_written / 1024);
}

void show_demo_line() {
    const bool wanted = demo_playing() ? Newdemo_vcr_state != VCR_PRINT_SCREEN : demo_recording();
    if (!wanted || Cockpit_mode == COCKPIT_REAR_VIEW)
        return;
    select_small_font(gr_find_closest_color(54, 0, 0));
    // The cockpit's art covers the bottom of the window.
    const int bottom = Cockpit_mode == COCKPIT_FULL ? canvas_height() * 100 / 115 : canvas_height();
    // With a canvas 200 high the full cockpit puts the bottom at 200 * 100 / 115 = 173, and the
    // text ends 2 pixels above it.
    gr_string(TEXT_CENTERED, bottom - 2 - font_height(), demo_status().c_str());
}

void show_cruise_speed() {
    // The speed belongs to the local player's ship, so it is hidden while the view is from any
    // other object.
    if (Cruise_speed <= 0 || Viewer->type != OBJECT_TYPE_PLAYER || Viewer->id != Player_num)
        return;
    int x = 20, y = 12;
    if (Cockpit_mode == COCKPIT_STATUS_BAR || Cockpit_mode == COCKPIT_FULL_SCREEN) {
        const int above_kill_list = Cockpit_mode == COCKPIT_STATUS_BAR ? 48 : 64;
        x = 3;
        y = canvas_height() - (is_multiplayer() ? above_kill_list : 24);
    }
    select_small_font(green());
    gr_printf(x, y, "%s %2d%%", txt(TXT_CRUISE), f2i(Cruise_speed));
}

// Three kills and one death give 300 / 4 = 75. The guard is on the sum, the actual divisor, so no
// games played yet reads as 0.
int efficiency(int kills, int deaths) { return kills + deaths != 0 ? kills * 100 / (kills + deaths) : 0; }

void show_time_played(int x, int y, const char* label, int hours, fix time) {
    // Only minutes and seconds come from the time; whole hours in it are dropped by the remainder.
    // With 1 hour and a time of 3725 seconds the text ends in 1:02:05.
    gr_printf(x, y, "%s: %i:%02i:%02i", label, hours, f2i(time) / 60 % 60, f2i(time) % 60);
}

void show_player_line(int player_num, int y) {
    // Columns are measured from sample texts, so they line up from row to row and follow the
    // font's size.
    const int kills_end = width_of("ABCDEFGH 999/");
    const int deaths_end = kills_end + width_of("999(");
    const int efficiency_end = deaths_end + width_of("100%)");
    const int packets_x = efficiency_end + width_of(" ");
    const int version_x = packets_x + width_of("shrt ");
    const auto end_at = [y](int right, const TextLine& text, int leftmost = 0) {
        gr_string(std::max(right - width_of(text.c_str()), leftmost), y, text.c_str());
    };

    const player& p = Players[player_num];
    const net_q3v_player& peer = Net_Q3vPlayer[player_num];
    const bool local = player_num == Player_num;
    select_small_font(p.connected == CONNECT_PLAYING ? player_rgb_color(player_num)
                                                     : gr_find_closest_color(24, 24, 24));
    gr_string(0, y, p.name);
    end_at(kills_end, format_line("%i/", p.kills));
    end_at(deaths_end, format_line("%i(", p.times_killed));
    // The column has room for "100%)". A wider figure would reach left into the deaths, so it
    // starts at deaths_end instead and runs over to the right.
    end_at(efficiency_end, format_line("%i%%)", efficiency(p.kills, p.times_killed)), deaths_end);
    gr_string(packets_x, y, (local ? Network_short_packets : peer.packet_form) ? "shrt" : "long");
    gr_string(version_x, y, local ? OWN_VERSION_TEXT : peer.version_text);
}

} // namespace

void game_draw_hud_stuff() {
    game_draw_multi_message();
    show_demo_line();
    render_countdown_gauge();
    show_cruise_speed();
    if (framerate_on)
        show_framerate();
    if (netplayerinfo_on)
        show_netplayerinfo();
    {
        // The braces end this object's life straight after draw_hud, so the death message below is
        // drawn without it.
        const RecordedGameMode recorded;
        draw_hud();
    }
    if (Player_is_dead)
        player_dead_message();
}

void game_draw_multi_message() {
    if (!is_multiplayer() || !(multi_sending_message || multi_defining_message))
        return;
    select_small_font(bright_green());
    // When both are set, the message being sent wins. multi_defining_message doubles as the
    // macro's number, hence the test for nonzero above.
    const TextLine line = multi_sending_message
                              ? format_line("%s: %s_", txt(TXT_MESSAGE), Network_message)
                              : format_line("%s #%d: %s_", txt(TXT_MACRO), multi_defining_message, Network_message);
    draw_centered_text(canvas_height() / 2 - 16, line.c_str());
}

void render_countdown_gauge() {
    if (Endlevel_sequence || !Fuelcen_control_center_destroyed || Fuelcen_seconds_left < 0 ||
        Fuelcen_seconds_left > LONGEST_COUNTDOWN_SHOWN)
        return;
    select_small_font(bright_green());
    const bool higher = Cockpit_mode == COCKPIT_STATUS_BAR && Game_window_w > 18;
    gr_printf(TEXT_CENTERED, font_height() + (higher ? 15 : 20), "T-%d s", Fuelcen_seconds_left);
}

void show_framerate() {
    static std::array<fix, FRAMES_AVERAGED> frame_times;
    static fix total;
    static int oldest;
    // Swaps the newest frame time for the oldest and corrects the sum by the difference, so the
    // eight need not be added up again. The slots start at zero: after a single frame of 0.05 s
    // the rate reads 8 / 0.05 = 160, and it settles at 20 once all eight are filled.
    total += RealFrameTime - std::exchange(frame_times[oldest], RealFrameTime);
    oldest = (oldest + 1) % FRAMES_AVERAGED;
    if (total == 0)
        return;

    char rate[16];
    ftoa(rate, fixdiv(i2f(FRAMES_AVERAGED), total));
    select_small_font(green());
    gr_printf(canvas_width() - 8 * grd_curcanv->font->width, canvas_height() - 5 * (font_height() + font_height() / 4),
              "FPS: %s ", rate);
}

void show_netplayerinfo() {
    const player& me = local_player();
    // This game's counts join the lifetime totals only in tear_down_run, so until then both have
    // to be added here.
    const int kills = multi_kills_stat + me.kills;
    const int deaths = multi_deaths_stat + me.times_killed;
    select_small_font(green());
    const int line_height = font_height() + 2;
    int y = 25;
    gr_printf(0, y, "Lifetime Effeciency: %i%% (%i/%i)", efficiency(kills, deaths), kills, deaths);

    y += line_height;
    const int level_x = width_of("pps: 20 ");
    gr_printf(0, y, "pps: %i", Network_pps);
    show_time_played(level_x, y, "level", me.level_hours, me.level_time);
    show_time_played(level_x + width_of("level: 24:37:56 "), y, "total", me.total_hours, me.total_time);

    for (int player_num = 0; player_num < MAX_PLAYERS; ++player_num) {
        // Moves down before the name is tested, so an unused slot leaves a gap and each player
        // keeps the same row.
        y += line_height;
        if (Players[player_num].name[0] != '\0')
            show_player_line(player_num, y);
    }
}

void ftoa(std::span<char> buffer, fix value) {
    // The hundredths are cut off, not rounded: 2.999 is written as 2.99.
    format_into(buffer, "%d.%02d", f2i(value), f2i((value & (FIX_ONE - 1)) * 100));
}

void draw_centered_text(int y, const char* text) {
    const std::string_view whole = text;
    if (width_of(whole) < canvas_width()) {
        gr_string(TEXT_CENTERED, y, whole);
        return;
    }
    // Starting at 1 keeps the first line from being empty. The loop stops at the first prefix
    // wider than the limit, so that line may exceed it by one character, which the margin of 16
    // takes up. On a canvas of 320 with characters 8 wide, 38 of them make 304 and still pass; 39
    // make 312, end the loop and fit.
    int split = 1;
    while (split < std::ssize(whole) && string_width(whole, split) <= canvas_width() - 16)
        ++split;
    gr_string(TEXT_CENTERED, y, whole.substr(0, split));
    gr_string(TEXT_CENTERED, y + font_height() + 1, whole.substr(split));
}

// An n beyond the end of the text measures the whole of it.
int string_width(std::string_view text, int n) { return width_of(text.substr(0, n)); }
