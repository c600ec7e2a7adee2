/*
 * Scrolls the credits over a star picture until a key ends them or the text has gone. CreditsText
 * reads and decodes the lines, CreditsFonts picks the font of each, and scroll_text() draws them
 * into an off-screen frame that is copied to the screen once per pixel of movement. credits_show()
 * puts the credits' palette in place first, because the stars and the font copies are matched to
 * it, and goes back to the usual palette and the title song at the end.
 */
#include "main/menus/credits.h"

#include "core/cfile.h"
#include "core/error.h"
#include "graphics2d/blit.h"
#include "graphics2d/pcx.h"
#include "graphics2d/scale.h"
#include "graphics2d/screen.h"
#include "main/data/text_cipher.h"
#include "main/game/screen.h"
#include "main/game/screenshot.h"
#include "main/menus/modal_screen.h"
#include "main/render/game_fonts.h"
#include "platform/keys.h"
#include "sound/songs.h"

#include <algorithm>
#include <deque>

namespace {

constexpr int LINES_IN_VIEW = 20; // the newest are still below the screen
constexpr int LINES_PER_SCREEN = 17;
constexpr int MAX_LINE_SIZE = 80;
constexpr fix FRAME_TIME = 2800; // for each pixel of a 200-line screen
constexpr Rgb TEXT_COLOR{62, 62, 62};

// How many rows of a 480-line screen have each fade level from 1 up, on the way from its top to its middle.
constexpr std::array<uint8_t, 31> FADE_RUNS{3, 5, 5, 5, 6, 5, 5, 5, 5, 6, 5,  6,  5,  6,  6, 5,
                                            6, 7, 6, 7, 6, 8, 7, 8, 9, 9, 10, 12, 14, 21, 55};

// The runs are laid down from the top to the middle and then, without repeating the 55 rows of the
// middle, back to the bottom. That makes 213 + 55 + 213 = 481 rows, one more than fit, and the
// test on row drops the last.
constexpr auto fade_values_hires = [] {
    std::array<uint8_t, 480> levels{};
    size_t row = 0;
    const auto add_run = [&](size_t index) {
        for (int i = 0; i < FADE_RUNS[index] && row < levels.size(); ++i)
            levels[row++] = uint8_t(index + 1);
    };
    for (size_t i = 0; i < FADE_RUNS.size(); ++i)
        add_run(i);
    for (size_t i = FADE_RUNS.size() - 1; i-- > 0;)
        add_run(i);
    return levels;
}();

struct FontCloser {
    void operator()(raster_font* font) const { gr_close_font(font); }
};
using OwnedFont = std::unique_ptr<raster_font, FontCloser>;

struct CreditsLine {
    std::string text;
    const raster_font* font = nullptr;
};

class CreditsText {
public:
    CreditsText() : file_(cfopen("credits.tex")), encoded_(!file_) {
        if (encoded_)
            file_ = cfopen("credits.txb");
        if (!file_)
            Error("Missing CREDITS.TEX and CREDITS.TXB file\n");
    }

    // Empty past the end.
    std::string next_line() {
        char buffer[MAX_LINE_SIZE];
        if (!cfgets(buffer, sizeof buffer, *file_)) {
            ++lines_past_end_;
            return {};
        }
        std::string line = buffer;
        if (line.ends_with('\n'))
            line.pop_back();
        if (encoded_)
            std::ranges::transform(line, line.begin(), decode_text_byte);
        return line;
    }

    // The last line leaves the queue with the 20th empty line after it, so at the 21st there is
    // nothing left to show.
    bool has_scrolled_away() const { return lines_past_end_ > LINES_IN_VIEW; }

private:
    CFileHandle file_;
    bool encoded_;
    int lines_past_end_ = 0;
};

// Copies of three game fonts, in the colours of the credits' palette.
class CreditsFonts {
public:
    // A line's first character may choose its font: "$" header, "*" title, "!" as the line before.
    CreditsLine style(std::string text) {
        const char mark = text.empty() ? ' ' : text[0];
        // Any other first character, or an empty line, returns to the font for names, so a "!"
        // after an empty line gets that font too.
        if (mark != '!')
            last_ = (mark == '$' ? header_ : mark == '*' ? title_ : names_).get();
        if (mark == '$' || mark == '*' || mark == '!')
            text.erase(0, 1);
        // A line with a tab in it is shown as blank, but still takes up its place and sets the
        // font.
        return {text.find('\t') == text.npos ? text : "", last_};
    }

private:
    static OwnedFont load(int slot) { return OwnedFont(gr_init_font(gamefont_curfontname(slot))); }

    OwnedFont header_ = load(GFONT_BIG), title_ = load(GFONT_MEDIUM_3), names_ = load(GFONT_MEDIUM_2);
    const raster_font* last_ = names_.get();
};

bool key_ends_credits() {
    const int key = key_inkey();
    if (key == KEY_PRINT_SCREEN)
        save_screen_shot(false);
    return key != 0 && key != KEY_PRINT_SCREEN;
}

void draw_lines(const std::deque<CreditsLine>& lines, int y, int spacing, const uint8_t* fade_levels) {
    // The table is a global that holds a fade level for each row. It is cleared afterwards so that
    // the backdrop is drawn unfaded and no pointer to the caller's vector is left behind.
    gr_bitblt_fade_table = fade_levels;
    for (const CreditsLine& line : lines) {
        if (!line.text.empty()) {
            gr_set_curfont(line.font);
            gr_string(TEXT_CENTERED, y, line.text);
        }
        y += spacing;
    }
    gr_bitblt_fade_table = nullptr;
}

// Over the picture that is on the screen.
void scroll_text(CreditsText& text) {
    const raster_bitmap& screen = grd_curscreen->canvas.bitmap;
    const OwnedBitmap backdrop = copy_of(screen);
    const std::unique_ptr<raster_canvas, decltype(&gr_free_canvas)> frame(gr_create_canvas(screen.w, screen.h),
                                                                          gr_free_canvas);
    if (!frame)
        Error("Not enough memory to allocate Credits Buffer.");
    const CanvasScope off_screen(frame.get());
    CreditsFonts fonts;
    use_text_color(TEXT_COLOR);

    std::vector<uint8_t> fade_levels(screen.h);
    scale_line(fade_values_hires.data(), fade_levels.data(), int(fade_values_hires.size()), screen.h);
    // At 480 rows this is 28, so 20 lines cover 560 rows and new ones come in below the edge. The
    // lower bound of 1 matters: with 0 the inner loop, which holds the only way out, would never
    // run.
    const int spacing = std::max(screen.h / LINES_PER_SCREEN, 1);
    const fix frame_time = FRAME_TIME / std::max(screen_scale_y(), 1);

    // A key still waiting from before would end the credits at once.
    key_flush();
    Pacer pacer;
    for (std::deque<CreditsLine> lines(LINES_IN_VIEW);;) {
        // Dropping the top line moves the others up one slot, which together with risen going back
        // to 0 continues the motion without a jump.
        lines.pop_front();
        lines.push_back(fonts.style(text.next_line()));
        for (int risen = 0; risen < spacing; ++risen) {
            gr_ubitmap(0, 0, backdrop);
            draw_lines(lines, -risen, spacing, fade_levels.data());
            gr_bm_ubitblt(screen.w, screen.h, 0, 0, 0, 0, frame->bitmap, screen);
            gr_update();
            pacer.wait(frame_time);
            if (key_ends_credits() || text.has_scrolled_away())
                return;
        }
    }
}

bool draw_stars() {
    OwnedBitmap stars;
    Palette palette;
    if (pcx_read_bitmap("stars.pcx", stars, BM_INDEX8, &palette) != PCX_ERROR_NONE)
        return false;
    gr_remap_bitmap_good(stars, palette, -1, -1);
    gr_set_current_canvas(nullptr);
    show_fullscr(stars);
    gr_update();
    return true;
}

} // namespace

void credits_show() {
    CreditsText text;
    set_screen_mode(SCREEN_MODE_MENU);
    gr_use_palette_table("credits.256");
    if (!draw_stars())
        return gr_use_palette_table("palette.256");

    songs_play_song(SONG_CREDITS, true);
    gr_palette_fade_in(gr_palette);
    scroll_text(text);
    gr_palette_fade_out();

    gr_use_palette_table("palette.256");
    gr_clear_canvas(closest_color(BLACK)); // the stars would flash up in the wrong colours
    gr_update();
    songs_play_song(SONG_TITLE, true);
    gr_palette_load(gr_palette);
}
