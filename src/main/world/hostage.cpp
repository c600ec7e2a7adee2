/*
 * Keeps the table that ties hostage numbers to objects, and handles drawing and rescue. A slot has
 * no flag for being in use: it counts as taken only while its object is a hostage with the
 * recorded signature and an id that names the slot, so it falls free by itself when the object
 * goes.
 */
#include "main/world/hostage.h"

#include "core/bounds.h"
#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/demo/demo_state.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/render/draw_object.h"
#include "main/weapons/powerup.h"
#include "main/world/object.h"
#include "sound/effects.h"

#include <cstring>

std::array<hostage_info, MAX_HOSTAGES> Hostages;
fix Hostage_animation_time = -1;

namespace {

constexpr int RESCUE_FLASH_BLUE = 25;

bool is_hostage_number(int number) { return in_range(number, MAX_HOSTAGES); }

bool is_hostage(int objnum) {
    return objnum >= 0 && objnum <= Highest_object_index && Objects[objnum].type == OBJECT_TYPE_HOSTAGE;
}

} // namespace

void hostage_init() { Hostage_animation_time = -1; }

void draw_hostage(const object& hostage) {
    if (const auto bitmap = current_clip_bitmap(hostage.clip))
        draw_object_tmap_rod(hostage, *bitmap, true);
}

void hostage_rescue(int hostage_num) {
    if (!is_hostage_number(hostage_num))
        return;
    palette_flash_add(0, 0, RESCUE_FLASH_BLUE);
    ++local_player().hostages_aboard;
    if (!demo_playing())
        digi_play_sample(SOUND_HOSTAGE_RESCUED, FIX_ONE);
    hud_message(HUD_CLASS_LEVEL, "%s", txt(TXT_HOSTAGE_RESCUED));
}

void hostage_init_all() { Hostages.fill({.object_num = -1, .signature = -1}); }

bool hostage_is_valid(int slot) {
    if (!is_hostage_number(slot) || !is_hostage(Hostages[slot].object_num))
        return false;
    const object& hostage = Objects[Hostages[slot].object_num];
    // The signature tells a reused object number from the old hostage: a slot that recorded 712 is
    // free once that object carries 900.
    return hostage.signature == Hostages[slot].signature && hostage.id == slot;
}

bool hostage_object_is_valid(int objnum) { return is_hostage(objnum) && hostage_is_valid(Objects[objnum].id); }

int hostage_get_next_slot() {
    int slot = 0;
    // This ends without a bound of its own, because hostage_is_valid refuses MAX_HOSTAGES.
    while (hostage_is_valid(slot))
        ++slot;
    return slot;
}

// The object must already have its hostage type and signature, or the slot will not count as
// taken. With no slot left, its id is unchanged.
int hostage_init_info(int objnum) {
    const int slot = hostage_get_next_slot();
    if (is_hostage_number(slot)) {
        Hostages[slot] = {static_cast<int16_t>(objnum), Objects[objnum].signature};
        Objects[objnum].id = static_cast<uint8_t>(slot);
    }
    return slot;
}

void hostage_remove_char(char* text, char c) {
    if (char* found = std::strchr(text, c))
        *found = '\0';
}
