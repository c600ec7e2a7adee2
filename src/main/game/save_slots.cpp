// The menus that choose one of the pilot's ten slots.
#include "main/game/saved_game.h"

#include "core/byte_stream.h"
#include "core/format.h"
#include "core/safe_file.h"
#include "core/strings.h"
#include "graphics2d/blit.h"
#include "graphics2d/canvas.h"
#include "graphics2d/scale.h"
#include "graphics2d/screen.h"
#include "main/data/text.h"
#include "main/game/save_label.h"
#include "main/menus/menu.h"
#include "main/menus/menu_line.h"
#include "main/menus/message_box.h"
#include "main/pilot/pilot.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int FIRST_SLOT_ITEM = 1; // the item before it makes room for the thumbnail
constexpr int WIDEST_SMALL_MENU = 320;
constexpr int LARGE_THUMBNAIL_WIDTH = 200;
constexpr int LARGE_THUMBNAIL_HEIGHT = 120;

// The slot last chosen, counted from zero; saving and restoring share it.
int state_default_item = 0;

// The description can be shown whether or not the slot is used, but the thumbnail counts only when
// it is.
struct Slot {
    bool used = false;
    SaveLabel label;
};

Slot read_slot(const std::string& file_name) {
    // Reading stops after the label's size, so the level state behind it is not loaded just to
    // fill a menu.
    std::vector<uint8_t> bytes(sizeof(SaveLabel));
    const FileHandle file = open_file(file_name, "rb");
    // A missing file leaves no bytes and a cut one too few; either way the reader fails below and
    // the slot shows as empty.
    bytes.resize(file ? std::fread(bytes.data(), 1, bytes.size(), file.get()) : 0);

    Slot slot;
    ByteReader in(bytes);
    in(slot.label);
    slot.used = in.ok() && slot.label.is_known();
    if (slot.used)
        copy_text(slot.label.description, menu_line(field_text(slot.label.description)));
    else
        copy_text(slot.label.description, txt(TXT_EMPTY));
    return slot;
}

// The position in the list is the slot number, which choose_slot relies on.
std::vector<Slot> read_slots(bool multi) {
    std::vector<Slot> slots;
    for (int number = 0; number < NUM_SAVE_SLOTS; ++number)
        slots.push_back(read_slot(save_slot_file(number, multi)));
    return slots;
}

void draw_thumbnail(Thumbnail& pixels, int first_item_y) {
    raster_bitmap thumbnail;
    gr_init_bitmap(thumbnail, BM_INDEX8, 0, 0, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, THUMBNAIL_WIDTH, pixels.data());
    // On a canvas 320 wide the thumbnail is drawn as it is at x 110; at 640 it is enlarged to 200
    // by 120 and drawn at x 220.
    const int width = grd_curcanv->bitmap.w;
    if (width <= WIDEST_SMALL_MENU) {
        gr_bitmap((width - thumbnail.w) / 2, first_item_y - 5, thumbnail);
        return;
    }
    const OwnedBitmap large(LARGE_THUMBNAIL_WIDTH, LARGE_THUMBNAIL_HEIGHT);
    gr_bitmap_scale_to(thumbnail, large);
    gr_bitmap((width - large.w) / 2, first_item_y - 10, large);
}

// Shows one item for each slot after the blank one. The items are built on the descriptions inside
// the slots, so the list must not grow or move while the menu is open.
std::optional<SaveSlot> choose_slot(const char* subtitle, std::vector<Slot>& slots, bool multi,
                                    menu_item (*item_for)(Slot&)) {
    // The large thumbnail is more than twice as high as the small one, and the large font is not.
    std::vector items{menu_text(grd_curscreen->width > WIDEST_SMALL_MENU ? "\n\n\n\n\n" : "\n\n\n\n")};
    for (Slot& slot : slots)
        items.push_back(item_for(slot));

    // Empty slots and the blank item have no picture to draw.
    const auto state_callback = [&slots](std::span<menu_item> shown, int&, int current) {
        if (current >= FIRST_SLOT_ITEM && slots[current - FIRST_SLOT_ITEM].used)
            draw_thumbnail(slots[current - FIRST_SLOT_ITEM].label.thumbnail, shown.front().y);
    };
    // Slot 3 is item 4, so the offset is added on the way in and taken off on the way out. The
    // blank item or a negative answer falls below zero and counts as backing out.
    const int number =
        newmenu_do1(nullptr, subtitle, items, state_callback, FIRST_SLOT_ITEM + state_default_item) - FIRST_SLOT_ITEM;
    if (number < 0)
        return std::nullopt;
    state_default_item = number;
    // The description is taken after the menu closes, so it includes what was typed into the slot.
    return SaveSlot{number, save_slot_file(number, multi), slots[number].label.description};
}

} // namespace

// Slot 3 gets the ending .sg3, or .mg3 for a multiplayer save.
std::string save_slot_file(int slot, bool multi) {
    return pilot_file_name(pilot_name(), format_line(multi ? ".mg%d" : ".sg%d", slot).c_str());
}

std::optional<SaveSlot> state_get_save_file(bool multi) {
    std::vector<Slot> slots = read_slots(multi);
    return choose_slot("Save Game", slots, multi, [](Slot& slot) { return menu_input_menu(slot.label.description); });
}

std::optional<SaveSlot> state_get_restore_file(bool multi) {
    std::vector<Slot> slots = read_slots(multi);
    // With nothing to restore, a message takes the place of the menu.
    if (std::ranges::none_of(slots, &Slot::used)) {
        nm_messagebox(nullptr, {"Ok"}, "No saved games were found!");
        return std::nullopt;
    }
    // An empty slot still takes up an item, as plain text, so that item numbers go on matching
    // slot numbers.
    return choose_slot("Select Game to Restore", slots, multi, [](Slot& slot) {
        return slot.used ? menu_entry(slot.label.description) : menu_text(slot.label.description);
    });
}
