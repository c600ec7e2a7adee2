/*
 * Shows the options menu and its submenus and applies what is set in them. Some settings take
 * effect through callbacks while a menu is open, others are read from the items once newmenu_do1
 * or newmenu_do returns. The items are found by fixed positions, so the enums and the arrays that
 * build the menus must change together. The options and sound menus reopen after a choice and end
 * on a negative one, while the resolution and clock menus are shown once.
 */
#include "main/menus/options_menu.h"

#include "core/format.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "main/data/text.h"
#include "main/game/palette_tint.h"
#include "main/game/screen.h"
#include "main/menus/controls_menu.h"
#include "main/menus/detail.h"
#include "main/menus/message_box.h"
#include "main/menus/weapon_order_menu.h"
#include "main/pilot/config.h"
#include "main/pilot/player_file.h"
#include "main/pilot/settings_text.h"
#include "main/render/game_fonts.h"
#include "platform/cpu_clock.h"
#include "sound/effects.h"
#include "sound/mixer.h"
#include "sound/music.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

namespace {

// Positions in the items array of do_options_menu. The skipped numbers 1, 3 and 7 are its blank
// text lines.
enum OptionsItem {
    ITEM_SOUND = 0,
    ITEM_CONTROLS = 2,
    ITEM_BRIGHTNESS = 4,
    ITEM_DETAIL = 5,
    ITEM_RESOLUTION = 6,
    ITEM_PRIMARY_ORDER = 8,
    ITEM_SECONDARY_ORDER = 9,
    ITEM_AUTO_LEVELING = 10,
};

void options_menuset(std::span<menu_item> items, int&, int current) {
    // Brightness follows the slider directly, so nothing is left to apply when the menu closes.
    if (current == ITEM_BRIGHTNESS)
        gr_palette_set_gamma(items[ITEM_BRIGHTNESS].value);
}

void open_submenu(int item) {
    // A negative choice, the brightness slider and the auto-leveling box match no case and open
    // nothing.
    switch (item) {
    case ITEM_SOUND: return do_sound_menu();
    case ITEM_CONTROLS: return joydefs_config();
    case ITEM_DETAIL: return do_detail_level_menu();
    case ITEM_RESOLUTION: return change_res();
    case ITEM_PRIMARY_ORDER: return reorder_primary();
    case ITEM_SECONDARY_ORDER: return reorder_secondary();
    }
}

enum SoundItem { ITEM_EFFECTS = 0, ITEM_MUSIC = 1, ITEM_REVERSE_STEREO = 3 };

void sound_menuset(std::span<menu_item> items, int&, int) {
    // Comparing with the stored setting limits the work to real changes; otherwise the sample
    // would be started on every call.
    if (items[ITEM_EFFECTS].value != Config_digi_volume) {
        Config_digi_volume = uint8_t(items[ITEM_EFFECTS].value);
        // The new volume is set before the sample is started, so that the user hears the level
        // just chosen.
        digi_set_digi_volume(Config_digi_volume * DIGI_VOLUME_STEP);
        digi_play_sample_once(SOUND_VOLUME_SAMPLE, FIX_ONE);
    }
    if (items[ITEM_MUSIC].value != Config_midi_volume) {
        Config_midi_volume = uint8_t(items[ITEM_MUSIC].value);
        digi_set_midi_volume(Config_midi_volume * MIDI_VOLUME_STEP);
    }
}

struct Resolution {
    int width = 0, height = 0;
};

// The menu's own labels say which size each stands for.
constexpr std::array FIXED_RESOLUTIONS{"320x200", "640x480",  "320x400",   "640x400",
                                       "800x600", "1024x768", "1280x1024", "1600x1200"};
// Used when SDL names no particular mode as the largest.
constexpr Resolution LARGEST_UNLISTED{1600, 1200};
// Room for two numbers of five digits and the x between them.
constexpr int CUSTOM_TEXT_LENGTH = 11;

enum ResolutionItem { ITEM_CUSTOM = FIXED_RESOLUTIONS.size(), ITEM_CUSTOM_TEXT, ITEM_FULLSCREEN, NUM_RESOLUTION_ITEMS };

Resolution parse_resolution(const char* text) {
    // Only a lower-case x separates the numbers: "800x600" gives 800 and 600, while "800" or
    // "800X600" gives 0 by 0, which change_res ignores.
    const char* separator = std::strchr(text, 'x');
    return separator ? Resolution{parse_number(text), parse_number(separator + 1)} : Resolution{};
}

Resolution chosen_resolution(std::span<const menu_item> items) {
    // Only the fixed sizes are looked at. When none of them is on, the custom text counts, so the
    // custom button itself need not be read.
    for (const menu_item& item : items.first(ITEM_CUSTOM)) {
        if (item.value)
            return parse_resolution(item.text);
    }
    return parse_resolution(items[ITEM_CUSTOM_TEXT].text);
}

Resolution largest_resolution() {
    SDL_Rect** modes = SDL_ListModes(nullptr, SDL_FULLSCREEN | SDL_HWSURFACE);
    // SDL_ListModes returns null when no mode fits and -1 when any size will do, and neither may
    // be dereferenced. A real list is sorted from largest to smallest, so its first entry is the
    // limit.
    const bool listed = modes && modes != reinterpret_cast<SDL_Rect**>(-1) && modes[0];
    return listed ? Resolution{modes[0]->w, modes[0]->h} : LARGEST_UNLISTED;
}

void switch_resolution(Resolution size) {
    // The mode and the sizes are set first because the render buffers are made from them. The
    // palette, fonts and cockpit state are then renewed for the new size.
    Game_screen_mode = make_screen_mode(size.width, size.height);
    Game_window_w = VR_render_width = size.width;
    Game_window_h = VR_render_height = size.height;
    game_init_render_buffers(Game_screen_mode, size.width, size.height, VR_render_mode);
    gr_use_palette_table("PALETTE.256");
    gamefont_init();
    reset_palette_add();
    reset_cockpit();
    forget_drawn_cockpit();
    vr_reset_display();
    // When the menus do not use the game's resolution, the new mode is only stored here and the
    // display stays as it is.
    if (menu_use_game_res) {
        gr_set_mode(Game_screen_mode);
        set_screen_mode(SCREEN_MODE_GAME);
    }
}

} // namespace

void do_options_menu() {
    std::array items{menu_entry("Sound effects & music..."),
                     menu_text(),
                     menu_entry(txt(TXT_CONTROLS_ENTRY)),
                     menu_text(),
                     menu_slider(txt(TXT_BRIGHTNESS), gr_palette_get_gamma(), 0, MAX_GAMMA),
                     menu_entry(txt(TXT_DETAIL_ENTRY)),
                     menu_entry("Screen resolution..."),
                     menu_text(),
                     menu_entry("Primary autoselect ordering..."),
                     menu_entry("Secondary autoselect ordering..."),
                     menu_check("Ship auto-leveling", Auto_leveling_on)};
    for (int choice = 0; choice >= 0;) {
        choice = newmenu_do1(nullptr, txt(TXT_OPTIONS_LABEL), items, options_menuset, choice);
        // Read after every return of the menu, also the one that leaves it, so the last state of
        // the box is kept.
        Auto_leveling_on = items[ITEM_AUTO_LEVELING].value;
        open_submenu(choice);
    }
    // Written once on the way out, after all submenus have closed.
    write_player_file();
}

void do_sound_menu() {
    std::array items{menu_slider(txt(TXT_EFFECTS_VOLUME), Config_digi_volume, 0, MAX_VOLUME_SETTING),
                     menu_slider(txt(TXT_MUSIC_VOLUME), Config_midi_volume, 0, MAX_VOLUME_SETTING), menu_text(),
                     menu_check(txt(TXT_REVERSE_STEREO), Config_channels_reversed)};
    for (int choice = 0; choice >= 0;) {
        choice = newmenu_do1(nullptr, "Sound Effects & Music", items, sound_menuset, choice);
        // Unlike the two volumes, which sound_menuset applies as they move, this box counts only
        // when the menu returns.
        Config_channels_reversed = items[ITEM_REVERSE_STEREO].value;
    }
}

void change_res() {
    char custom[CUSTOM_TEXT_LENGTH + 1];
    // The text must be spelled like the fixed labels, since the comparison below picks the button
    // to turn on. In a 640x480 mode it reads "640x480" and selects the second one. It is also what
    // the custom field starts with.
    format_into(custom, "%ix%i", screen_mode_width(Game_screen_mode), screen_mode_height(Game_screen_mode));

    std::array<menu_item, NUM_RESOLUTION_ITEMS> items;
    for (int i = 0; i < ITEM_CUSTOM; ++i)
        items[i] = menu_radio(FIXED_RESOLUTIONS[i], 0, std::strcmp(FIXED_RESOLUTIONS[i], custom) == 0);
    items[ITEM_CUSTOM] = menu_radio("custom:", 0, true); // stays on only when none above is
    items[ITEM_CUSTOM_TEXT] = menu_input(custom);
    items[ITEM_FULLSCREEN] = menu_check("Fullscreen", gr_check_fullscreen());
    newmenu_do(nullptr, "Screen Resolution", items); // Esc applies the settings too

    if (bool(items[ITEM_FULLSCREEN].value) != gr_check_fullscreen()) {
        gr_toggle_fullscreen();
        Game_screen_mode = -1;
    }
    const Resolution size = chosen_resolution(items), largest = largest_resolution();
    // Width and height are checked separately: where the largest mode is 1366x768, a size of
    // 1280x1024 is refused for its height.
    if (size.width > largest.width || size.height > largest.height)
        nm_messagebox(txt(TXT_WARNING), {txt(TXT_OK)}, "Could not set requested\nscreen resolution");
    else if (size.width > 0 && size.height > 0)
        switch_resolution(size);
}

void do_cpu_menu() {
    std::array items{menu_radio("200 Mhz", 0, true), menu_radio("233 Mhz", 0, false), menu_radio("250 Mhz", 0, false),
                     menu_radio("266 Mhz", 0, false), menu_radio("275 Mhz", 0, false)};
    // The highlighted line counts, since no button can turn a radio on.
    const int choice = newmenu_do(nullptr, "CPU SPEED", items);
    if (choice < 0)
        return;
    // The label is the source of the number, so a new wording has to keep the figure in front:
    // "233 Mhz" gives 233.
    const int megahertz = parse_number(items[choice].text);
    std::printf("Set CPU Clock...(%i)\n", megahertz);
    SetClock(megahertz);
}
