/*
 * Keeps a table of font files for each slot, each file with the smallest screen it suits, and
 * loads the best one for the current screen size. gamefont_init fills the table from the built-in
 * names and the command line, then gamefont_choose_game_font picks for each slot and can be called
 * again for another size. A successful load closes the font before it, so pointers copied from
 * Gamefonts must be fetched again afterwards.
 */
#include "main/render/game_fonts.h"

#include "core/args.h"
#include "core/cfile.h"
#include "core/error.h"
#include "core/strings.h"
#include "graphics2d/screen.h"
#include "main/cockpit/hud_message.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

std::array<raster_font*, MAX_FONTS> Gamefonts;
bool Gamefont_installed = false;
bool fixedfont = false;

namespace {

constexpr std::array<const char*, MAX_FONTS> Gamefont_filenames_l{"font1-1.fnt", "font2-1.fnt", "font2-2.fnt",
                                                                  "font2-3.fnt", "font3-1.fnt"};
constexpr std::array<const char*, MAX_FONTS> Gamefont_filenames_h{"font1-1h.fnt", "font2-1h.fnt", "font2-2h.fnt",
                                                                  "font2-3h.fnt", "font3-1h.fnt"};
constexpr int HIRES_WIDTH = 640, HIRES_HEIGHT = 480;

constexpr struct {
    const char* option;
    int width, height;
} SMALL_FONT_OPTIONS[] = {
    {"-font320", 320, 200}, {"-font640", 640, 480}, {"-font800", 800, 600}, {"-font1024", 1024, 768}};

constexpr int MAX_FONT_CHOICES = 10;
constexpr int DEFAULT_FILE = -1;

// A font for screens of at least this size.
struct FontChoice {
    int width, height;
    char filename[64];
};

struct FontSlot {
    std::array<FontChoice, MAX_FONT_CHOICES> choices{};
    int count = 0;
    int loaded = DEFAULT_FILE;
};

std::array<FontSlot, MAX_FONTS> font_conf;

void gamefont_unloadfont(int slot) {
    gr_close_font(std::exchange(Gamefonts[slot], nullptr));
    font_conf[slot].loaded = DEFAULT_FILE;
}

void gamefont_loadfont(int slot, int choice) {
    const char* filename = font_conf[slot].choices[choice].filename;
    // The file is looked for before the old font is closed, so a missing one leaves a loaded slot
    // as it was.
    if (cfexist(filename)) {
        gamefont_unloadfont(slot);
        Gamefonts[slot] = gr_init_font(filename);
        font_conf[slot].loaded = choice;
        return;
    }
    hud_message(HUD_CLASS_GENERAL, "Couldn't find font file %s!", filename);
    if (!Gamefonts[slot])
        Gamefonts[slot] = gr_init_font(Gamefont_filenames_l[slot]);
}

// -1 if none fits.
int widest_fitting_choice(const FontSlot& slot, int width, int height) {
    int best = -1;
    for (int i = 0; i < slot.count; ++i) {
        const FontChoice& choice = slot.choices[i];
        // Height only decides whether a choice fits; width ranks them, and the first of equal
        // widths wins. On 800 by 600, 640 by 480 beats 0 by 0, and 1024 by 768 is out.
        if (choice.width <= width && choice.height <= height && (best < 0 || choice.width > slot.choices[best].width))
            best = i;
    }
    return best;
}

void register_fonts() {
    // One missing high-resolution file turns them off for all slots.
    const bool hires = FindArg("-hiresfont") &&
                       std::ranges::all_of(Gamefont_filenames_h, [](const char* name) { return cfexist(name); });
    for (int slot = 0; slot < MAX_FONTS; ++slot) {
        // Also resets loaded to DEFAULT_FILE, which matches no index, so the calls below register
        // files without loading them.
        font_conf[slot] = {};
        if (hires)
            addfontconf(slot, HIRES_WIDTH, HIRES_HEIGHT, Gamefont_filenames_h[slot]);
        // A minimum of 0 by 0 fits every screen, so each slot has a choice.
        addfontconf(slot, 0, 0, Gamefont_filenames_l[slot]);
    }
    // Comes last so that -font640 replaces the built-in 640 by 480 file of the small font.
    for (const auto& [option, width, height] : SMALL_FONT_OPTIONS)
        if (const char* filename = arg_value(option))
            addfontconf(GFONT_SMALL, width, height, filename);
}

} // namespace

void gamefont_init() {
    if (FindArg("-fixedfont"))
        fixedfont = true;
    if (Gamefont_installed)
        return;
    // Must be set before the choice below, which returns at once without it.
    Gamefont_installed = true;
    register_fonts();
    gamefont_choose_game_font(grd_curscreen->width, grd_curscreen->height);
    std::atexit(gamefont_close);
}

void gamefont_close() {
    Gamefont_installed = false;
    for (int slot = 0; slot < MAX_FONTS; ++slot)
        gamefont_unloadfont(slot);
}

void gamefont_choose_game_font(int width, int height) {
    if (!Gamefont_installed)
        return;
    for (int slot = 0; slot < MAX_FONTS; ++slot) {
        const int choice = widest_fitting_choice(font_conf[slot], width, height);
        if (choice < 0)
            Error("no gamefont found for %ix%i\n", width, height);
        gamefont_loadfont(slot, choice);
    }
}

const char* gamefont_curfontname(int slot) {
    const FontSlot& conf = font_conf[slot];
    return conf.loaded == DEFAULT_FILE ? Gamefont_filenames_l[slot] : conf.choices[conf.loaded].filename;
}

void addfontconf(int slot, int width, int height, const char* filename) {
    FontSlot& conf = font_conf[slot];
    int index = 0;
    while (index < conf.count && (conf.choices[index].width != width || conf.choices[index].height != height))
        ++index;
    // The first test is true only for a full table with no entry of this size, so replacing an
    // entry still works then. A name may have 63 characters at most, as the terminator needs room.
    if (index == MAX_FONT_CHOICES || std::strlen(filename) >= sizeof(FontChoice::filename))
        return;

    FontChoice& choice = conf.choices[index];
    choice.width = width;
    choice.height = height;
    copy_text(choice.filename, filename);
    conf.count = std::max(conf.count, index + 1);
    // The entry in use has been replaced, so its new file is loaded at once.
    if (index == conf.loaded)
        gamefont_loadfont(slot, index);
}
