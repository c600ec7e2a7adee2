/*
 * Matches typed buttons against fixed spellings and runs the cheat whose spelling is completed. A
 * key reaches feed through check_enable_cheats_key or check_cheat_key, and the progress is kept in
 * the Cheat entry itself, so several spellings can be under way at once. The entries of
 * play_cheats are fed only while Cheats_enabled is set and the game is not multiplayer. The
 * longest chain belongs to the exit path: find the exit, borrow the robots' path search for a
 * route, then drop powerups along it. Switches such as Game_turbo_mode stay on until the cheat is
 * typed again or game_disable_cheats runs.
 */
#include "main/game/cheats.h"

#include "core/random.h"
#include "main/ai/ai_firing.h"
#include "main/ai/path_pool.h"
#include "main/ai/path_search.h"
#include "main/ai/robot_cheats.h"
#include "main/ai/visibility.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/gauges.h"
#include "main/cockpit/hud_message.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/death.h"
#include "main/game/frame_texts.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/menus/menu.h"
#include "main/weapons/powerup.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"
#include "main/world/segment.h"
#include "platform/key_codes.h"
#include "sound/effects.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

bool Cheats_enabled = false;
bool Game_turbo_mode = false;
int32_t Physics_cheat_flag = 0;
int32_t Laser_rapid_fire = 0;
int32_t Ugly_robot_cheat = 0;
int32_t Ugly_robot_texture = 0;
bool gr_renderstats = false;
bool gr_badtexture = false;
int Last_level_path_created = -1;

namespace {

constexpr int MAX_CHEATED_LIVES = 50;
constexpr fix CHEATED_INVULNERABILITY = 1000 * FIX_ONE;

constexpr int EXIT_PATH_DEPTH = 100;
constexpr int PATH_POINTS_KEPT_FOR_ROBOTS = 60;
constexpr fix EXIT_MARKER_LIFE = 100 * FIX_ONE;

void play_cheat_sound() { digi_play_sample(SOUND_CHEAT, FIX_ONE); }

void announce(const char* text, const char* prefix = "") {
    hud_message(HUD_CLASS_KEY_FEEDBACK, "%s%.100s", prefix, text);
    play_cheat_sound();
}

void announce_switch(const char* label, bool on) {
    hud_message(HUD_CLASS_KEY_FEEDBACK, "%.100s %.40s!", label, txt(on ? TXT_ON : TXT_OFF));
    play_cheat_sound();
}

// Takes the switch by reference, so one function serves the lambdas in both cheat tables. The
// message reports the value after the change.
void flip(bool& flag, const char* label) {
    flag = !flag;
    announce_switch(label, flag);
}

// The price of cheating is the score, which goes back to 0 whenever the sequence is completed,
// even if cheats were already on.
void enable_cheats() {
    Cheats_enabled = true;
    local_player().score = 0;
    announce(txt(TXT_CHEATS_ENABLED));
}

// The same bit mask serves primary and secondary weapons. Bits are added, so a weapon that is
// already owned stays. Ammunition is set to its maximum for the first kinds_filled kinds of both
// sorts.
void give_weapons(uint8_t owned, int kinds_filled) {
    player& me = local_player();
    me.primary_owned |= owned;
    me.secondary_owned |= owned;
    for (int i = 0; i < kinds_filled; ++i) {
        me.primary_ammo[i] = static_cast<uint16_t>(Primary_ammo_max[i]);
        me.secondary_ammo[i] = Secondary_ammo_max[i];
    }
    // The demo gets the old level and the new one, so this must come before laser_level is
    // overwritten.
    newdemo_record_laser_level(me.laser_level, MAX_LASER_LEVEL);
    me.energy = INITIAL_ENERGY;
    me.laser_level = MAX_LASER_LEVEL;
    me.flags |= PLAYER_FLAG_QUAD_LASERS;
    update_laser_weapon_info();
}

void give_light_weapons() {
    constexpr uint8_t HEAVY_WEAPONS = 1 << PRIMARY_PLASMA | 1 << PRIMARY_FUSION; // and the smart and mega missiles
    // The complement is computed as an int, and the cast brings it back to eight bits: all set
    // except plasma and fusion. Passing PRIMARY_PLASMA as the count fills the kinds numbered below
    // it.
    give_weapons(static_cast<uint8_t>(~HEAVY_WEAPONS), PRIMARY_PLASMA);
    announce(txt(TXT_CHEAT_WEAPONS));
}

void give_all_weapons() {
    give_weapons(UINT8_MAX, MAX_PRIMARY_WEAPONS);
    announce(txt(TXT_CHEAT_WEAPONS), "SUPER ");
}

void give_keys() {
    local_player().flags |= PLAYER_FLAGS_ALL_KEYS;
    announce(txt(TXT_CHEAT_KEYS));
}

void toggle_invulnerability() {
    player& me = local_player();
    me.flags ^= PLAYER_FLAG_INVULNERABLE;
    // The start time is put 1000 seconds ahead of GameTime, so an age computed from it stays
    // negative for that long. It is written when switching off too, where the cleared flag
    // decides.
    me.invulnerable_start = GameTime + CHEATED_INVULNERABILITY;
    announce_switch(txt(TXT_INVULNERABILITY), is_invulnerable(me));
}

void toggle_cloak() {
    player& me = local_player();
    me.flags ^= PLAYER_FLAG_CLOAKED;
    announce_switch(txt(TXT_CLOAK), is_cloaked(me));
    if (is_cloaked(me)) {
        ai_do_cloak_stuff();
        me.cloak_start = GameTime;
    }
}

void restore_shields() {
    local_player().shields = INITIAL_SHIELDS;
    announce(txt(TXT_CHEAT_SHIELDS));
}

void warp_to_level() {
    // Both sequences hold on to objects of the mine that would be replaced under them.
    if (Player_is_dead || Endlevel_sequence)
        return;
    play_cheat_sound();
    // Room for ten characters and the terminator.
    char number[11] = "";
    std::array items{menu_input(number)};
    if (newmenu_do(nullptr, txt(TXT_WARP_TO_LEVEL), items) < 0)
        return;
    const long level = std::strtol(number, nullptr, 10);
    // Empty or non-numeric input is read as 0 and rejected here. The range is checked while the
    // value is still a long, before it is narrowed to int.
    if (level >= 1 && level <= Last_level)
        StartNewLevel(static_cast<int>(level));
}

void toggle_ghost() {
    // Anything other than PHYSICS_CHEAT_ON counts as off, so a stored value of 2 becomes 1 here,
    // not 0.
    Physics_cheat_flag = physics_cheat_on() ? 0 : PHYSICS_CHEAT_ON;
    announce_switch("Ghosty mode", physics_cheat_on());
}

void give_extra_life() {
    // At the limit nothing happens, not even the sound.
    if (local_player().lives >= MAX_CHEATED_LIVES)
        return;
    ++local_player().lives;
    announce("Extra life!");
}

void light_exit_path() {
    if (create_special_path())
        announce("Exit path illuminated!");
}

// Cheats are spelt with the console's buttons. No spelling occurs inside another, or inside a robot cheat's.
struct Cheat {
    std::string_view spelling;
    // A plain function pointer, so the lambdas in the tables must not capture anything.
    void (*apply)();
    // How many letters have matched so far. It stays below the length of the spelling between
    // calls, which keeps the index in feed within range.
    size_t typed = 0;
};

Cheat enabling_cheat{"ALLYXRAYLAXAR", enable_cheats};

// These work in any game, enabled or not.
Cheat display_cheats[] = {
    {"AXLAXRAXY", [] { flip(framerate_on, "Frame rate display"); }},
    {"ARLARXARYAL", [] { flip(gr_renderstats, "Render statistics"); }},
    {"AYLAYXAYAL", [] { flip(gr_badtexture, "Bad texture display"); }},
};

Cheat play_cheats[] = {
    {"AALRLRX", give_light_weapons},
    {"AALRRY", give_all_weapons},
    {"AAXYL", give_keys},
    {"AAYYRL", toggle_invulnerability},
    {"AALLX", toggle_cloak},
    {"AARXRXLY", restore_shields},
    {"AAYXYXRRL", warp_to_level},
    {"AAXXLR", toggle_ghost},
    {"AARRYY", [] { flip(Game_turbo_mode, "Turbo mode"); }},
    {"AAYLR", give_extra_life},
    {"AARLY", light_exit_path},
    {"AALXXR", [] { flip(Robot_firing_enabled, "Robot firing"); }},
};

char button_letter(int key) {
    switch (key) {
    case KEY_A: return 'A';
    case KEY_L: return 'L';
    case KEY_R: return 'R';
    case KEY_X: return 'X';
    case KEY_Y: return 'Y';
    default: return '\0';
    }
}

// Advances on the expected letter and falls back to 0 on another key, including keys that
// button_letter maps to '\0'. For "AAXYL", the five right keys take typed from 0 to 5, which
// equals the length and applies the cheat.
void feed(Cheat& cheat, int key) {
    cheat.typed = cheat.spelling[cheat.typed] == button_letter(key) ? cheat.typed + 1 : 0;
    if (cheat.typed == cheat.spelling.size()) {
        // Cleared before the call, because apply can open a menu or start a level and the count
        // must already be valid by then.
        cheat.typed = 0;
        cheat.apply();
    }
}

int find_exit_segment() {
    for (int segnum = 0; segnum <= Highest_segment_index; ++segnum)
        if (std::ranges::count(Segments[segnum].children, SEGMENT_EXIT) > 0)
            return segnum;
    return SEGMENT_NONE;
}

// Creates a motionless energy powerup at a path point. Returns false when no object could be
// created, which ends the trail.
bool place_exit_marker(const point_seg& place) {
    const powerup_type_info& type = Powerup_info[POWERUP_ENERGY];
    const int objnum = obj_create(OBJECT_TYPE_POWERUP, POWERUP_ENERGY, place.segnum, place.point, &vmd_identity_matrix,
                                  type.powerup_size, CONTROL_TYPE_POWERUP, MOVEMENT_TYPE_NONE, RENDER_TYPE_POWERUP);
    if (objnum < 0)
        return false;
    object& marker = Objects[objnum];
    marker.clip.vclip_num = type.powerup_clip;
    // The clip number is checked before it is used as an index; without a valid clip the frame
    // time is 0.
    marker.clip.frametime = is_vclip_number(type.powerup_clip) ? Vclip[type.powerup_clip].frame_interval : 0;
    marker.clip.framenum = 0;
    marker.lifeleft = EXIT_MARKER_LIFE + kv_rand() * 4;
    return true;
}

bool mark_player_path_to_segment(int segnum) {
    if (Last_level_path_created == Current_level_num)
        return false;
    // Noted before the search, so a failed attempt also uses up the one try for this level.
    Last_level_path_created = Current_level_num;

    const int length = create_path_points(
        *ConsoleObject, {.start_segment = ConsoleObject->segnum, .end_segment = segnum, .max_depth = EXIT_PATH_DEPTH});
    if (length < 0)
        return false;
    // The new points begin at the free pointer. Moving the pointer past them claims them, and
    // path_points_in_use then counts them too.
    const point_seg* path = Point_segs_free_ptr;
    Point_segs_free_ptr += length;
    // Robots share this pool. If fewer than 60 points would remain, all paths are reset and no
    // trail is laid.
    if (path_points_in_use() + PATH_POINTS_KEPT_FOR_ROBOTS > MAX_POINT_SEGS) {
        ai_reset_all_paths();
        return false;
    }
    // Starts at 1, so the first point of the path gets no marker. When objects run out the trail
    // is simply shorter, and the call still succeeds.
    for (int i = 1; i < length; ++i)
        if (!place_exit_marker(path[i]))
            break;
    return true;
}

} // namespace

void reset_cheat_sequences() {
    enabling_cheat.typed = 0;
    for (Cheat& cheat : display_cheats)
        cheat.typed = 0;
    for (Cheat& cheat : play_cheats)
        cheat.typed = 0;
}

// In a multiplayer game the progress is dropped, so a sequence cannot be started before it and
// finished after it.
void check_enable_cheats_key(int key) {
    if (is_multiplayer())
        enabling_cheat.typed = 0;
    else
        feed(enabling_cheat, key);
}

// The counts move independently. After A, A, Y both "AAYLR" and "AAYXYXRRL" stand at 3; an L then
// takes the first to 4 and the second back to 0.
void check_cheat_key(int key) {
    for (Cheat& cheat : display_cheats)
        feed(cheat, key);
    if (Cheats_enabled && !is_multiplayer())
        for (Cheat& cheat : play_cheats)
            feed(cheat, key);
}

// The display switches gr_renderstats and gr_badtexture are left as they are, since their cheats
// do not depend on Cheats_enabled.
void game_disable_cheats() {
    Game_turbo_mode = false;
    Cheats_enabled = false;
    do_lunacy_off();
    Laser_rapid_fire = 0;
    Physics_cheat_flag = 0;
    Ugly_robot_cheat = 0;
}

bool create_special_path() {
    const int exit_segment = find_exit_segment();
    return exit_segment != SEGMENT_NONE && mark_player_path_to_segment(exit_segment);
}
