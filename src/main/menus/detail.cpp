/*
 * Turns detail settings from 0 to DETAIL_HIGHEST into the limits that the renderer and the mixer
 * work with. A preset writes the same level to each custom value, the custom menu writes them one
 * by one, and both end in set_custom_detail_vars(), which looks the limits up in the tables.
 */
#include "main/menus/detail.h"

#include "main/data/text.h"
#include "main/menus/menu.h"
#include "main/render/draw_model.h"
#include "main/render/render.h"
#include "main/world/object.h"
#include "sound/mixer.h"
#include "texmap/texmap.h"

int Detail_level = DETAIL_HIGHEST;
uint8_t Object_complexity = 2, Object_detail = 2, Wall_detail = 2, Wall_render_depth = 2, Debris_amount = 2,
        SoundChannels = 2;

namespace {

using DetailTable = std::array<uint8_t, NUM_DETAIL_PRESETS>;

// The tables are indexed by detail level, lowest first. Level 2, for example, gives a render depth
// of 12, 7 debris objects and 8 sound channels.
constexpr DetailTable Render_depths{6, 9, 12, 15, 20};
constexpr DetailTable Max_perspective_depths{1, 2, 3, 5, 8};
constexpr DetailTable Max_linear_depths{3, 5, 7, 10, 17};
constexpr DetailTable Max_linear_depths_objects{1, 2, 3, 5, 12};
constexpr DetailTable Max_debris_objects_list{2, 4, 7, 10, 15};
constexpr DetailTable Max_objects_onscreen_detailed_list{2, 4, 7, 10, 15};
constexpr DetailTable Smts_list{2, 4, 8, 16, 50};
constexpr DetailTable Max_sound_channels{2, 4, 8, 12, 16};

void do_detail_level_menu_custom_menuset(std::span<menu_item> items, int&, int) {
    // The last item is the hint and not a slider, so the loop counts the values rather than the
    // items.
    for (size_t i = 0; i < CUSTOM_DETAIL_VALUES.size(); ++i)
        *CUSTOM_DETAIL_VALUES[i] = uint8_t(items[i].value);
}

} // namespace

void set_detail_level_parameters(int level) {
    if (level < 0 || level > DETAIL_HIGHEST)
        return;
    for (uint8_t* value : CUSTOM_DETAIL_VALUES)
        *value = uint8_t(level);
    set_custom_detail_vars();
}

// The six values are used as indexes without a check, so they must lie within the tables before
// this is called.
void set_custom_detail_vars() {
    Render_depth = Render_depths[Wall_render_depth];
    Max_perspective_depth = Max_perspective_depths[Wall_detail];
    Max_linear_depth = Max_linear_depths[Wall_detail];
    Max_linear_depth_objects = Max_linear_depths_objects[Object_detail];
    Max_debris_objects = Max_debris_objects_list[Debris_amount];
    Max_objects_onscreen_detailed = Max_objects_onscreen_detailed_list[Object_complexity];
    Simple_model_threshhold_scale = Smts_list[Object_complexity];
    digi_set_max_channels(Max_sound_channels[SoundChannels]);
}

void do_detail_level_menu() {
    std::array<menu_item, NUM_DETAIL_PRESETS + 2> items;
    for (int level = 0; level < NUM_DETAIL_PRESETS; ++level)
        items[level] = menu_entry(txt(TXT_DETAIL_0, level));
    items[NUM_DETAIL_PRESETS] = menu_text();
    items.back() = menu_entry(txt(TXT_DETAIL_CUSTOM));

    const int choice = newmenu_do1(nullptr, txt(TXT_DETAIL_LEVEL), items, nullptr, Detail_level);
    // The custom entry comes after the presets and an empty line, so its number lies above theirs;
    // a negative choice changes nothing.
    if (choice > DETAIL_HIGHEST) {
        Detail_level = DETAIL_CUSTOM;
        do_detail_level_menu_custom();
    } else if (choice >= 0) {
        Detail_level = choice;
        set_detail_level_parameters(choice);
    }
}

void do_detail_level_menu_custom() {
    for (int choice = 0; choice >= 0;) {
        // The sliders are built anew from the values in each round, so a movement survives only
        // because the callback has already stored it.
        std::array<menu_item, CUSTOM_DETAIL_VALUES.size() + 1> items;
        for (size_t i = 0; i < CUSTOM_DETAIL_VALUES.size(); ++i)
            items[i] = menu_slider(txt(TXT_OBJECT_COMPLEXITY, int(i)), *CUSTOM_DETAIL_VALUES[i], 0, DETAIL_HIGHEST);
        items.back() = menu_text(txt(TXT_DETAIL_HINT));
        choice = newmenu_do1(nullptr, txt(TXT_CUSTOM_DETAIL), items, do_detail_level_menu_custom_menuset, choice);
    }
    set_custom_detail_vars();
}
