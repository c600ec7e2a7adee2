// What a wall lets through, and what hitting, blasting or switching it does. Doors in motion are in doors.cpp.
#include "main/world/wall.h"

#include "core/bounds.h"
#include "core/error.h"
#include "main/cockpit/hud_message.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/demo/demo_state.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/multi/events.h"
#include "main/weapons/exploding_wall.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/wall_pair.h"

// Looks up walls by segment side, works out what they let through, and applies hits, damage and
// switches to them. A hit enters through wall_hit_process, which sends blastable walls to
// wall_damage and, for the local player, other walls to try_door; wall_toggle bypasses both and
// opens or destroys directly. Flags and frames are changed through WallPair, so that both faces of
// an opening stay alike, and wall_set_tmap_num finally writes the textures. Any side may lack a
// wall, so the lookups return null and their callers test for it.
std::array<wall, MAX_WALLS> Walls;
int Num_walls;
std::array<wall_clip, MAX_WALL_ANIMS> WallAnims;
int Num_wall_anims;

namespace {

// A locked door that would shut the players of a multiplayer game in with the first boss.
constexpr int BOSS_DOOR_LEVEL = 7;
constexpr int BOSS_DOOR_SEGMENT = 595;
constexpr int BOSS_DOOR_SIDE = SIDE_BACK;

// A clip is usable only with 1 to MAX_WALL_CLIP_FRAMES frames, so its users may divide by
// frame_count and index frames up to frame_count - 1.
const wall_clip* usable_clip(int clip_num) {
    if (!in_range(clip_num, MAX_WALL_ANIMS))
        return nullptr;
    const wall_clip& clip = WallAnims[clip_num];
    return clip.frame_count >= 1 && clip.frame_count <= MAX_WALL_CLIP_FRAMES ? &clip : nullptr;
}

bool texture_has_flag(int texture, int flag) {
    return is_valid_texture(texture) && (piggy_bitmap_flags(Textures[texture]) & flag);
}

// The name of the key that the wall asks for and the local player lacks; null when there is none.
const char* missing_key(const wall& w) {
    // One shared bit is enough. A wall with KEY_NOT_NEEDED, or with no key bit at all, ends in the
    // default below and asks for nothing.
    if (local_player().flags & w.keys)
        return nullptr;
    switch (w.keys) {
    case KEY_BLUE: return txt(TXT_BLUE);
    case KEY_RED: return txt(TXT_RED);
    case KEY_GOLD: return txt(TXT_GOLD);
    default: return nullptr;
    }
}

WallHit try_door(const wall& w, int segnum, int sidenum, const object& hitter) {
    // Backing into a door is no attempt to open it, and earns no message.
    const bool on_purpose =
        hitter.type != OBJECT_TYPE_PLAYER || vm_vec_dotprod(hitter.orient.forward, hitter.physics.velocity) > 0;

    // The key is tested before the wall type, so a wall that is no door can also ask for one.
    if (const char* key = missing_key(w)) {
        if (on_purpose)
            hud_message(HUD_CLASS_MINE, "%s %s", key, txt(TXT_KEY_REQUIRED));
        return WALL_HIT_NO_KEY;
    }
    if (w.type != WALL_TYPE_DOOR)
        return WALL_HIT_NONE;
    if ((w.flags & WALL_FLAG_DOOR_LOCKED) && !special_boss_opening_allowed(segnum, sidenum)) {
        if (on_purpose)
            hud_message(HUD_CLASS_MINE, "%s", txt(TXT_DOOR_LOCKED));
        return WALL_HIT_NO_KEY;
    }

    // A door that is already opening still counts as hit, but is neither started again nor
    // announced to the other players again.
    if (w.state != DOOR_STATE_OPENING) {
        wall_open_door(segnum, sidenum);
        if (is_multiplayer())
            multi_send_door_open(segnum, sidenum);
    }
    return WALL_HIT_DOOR;
}

} // namespace

wall* wall_on_side(int segnum, int sidenum) {
    if (!is_valid_side(segnum, sidenum))
        return nullptr;
    const int wall_num = Segments[segnum].sides[sidenum].wall_num;
    return in_range(wall_num, MAX_WALLS) ? &Walls[wall_num] : nullptr;
}

wall* twin_of_side(int segnum, int sidenum) {
    if (!is_valid_side(segnum, sidenum))
        return nullptr;
    const int child = Segments[segnum].children[sidenum];
    return is_valid_segment(child) ? wall_on_side(child, find_connect_side(Segments[segnum], Segments[child]))
                                   : nullptr;
}

const wall_clip* clip_of_wall(const wall& w) { return usable_clip(w.clip); }

bool check_transparency(const segment& seg, int sidenum) {
    const side& sd = seg.sides[sidenum];
    // Where there is an overlay it decides alone; 0 means none, and only then does the base
    // texture count.
    return overlay_texture(sd) != 0 ? texture_has_flag(overlay_texture(sd), BMF_SUPER_TRANSPARENT)
                                    : texture_has_flag(sd.tmap_num, BMF_TRANSPARENT);
}

// The bits combine: an opaque illusion gives 1 | 2 = 3, so objects pass but the view stops there,
// while a blasted wall or an opened door gives 1 | 2 | 4 = 7.
int wall_is_doorway(const segment& seg, int sidenum) {
    const int wall_num = seg.sides[sidenum].wall_num;
    if (!in_range(wall_num, MAX_WALLS))
        return DOORWAY_CLEAR;

    const wall& w = Walls[wall_num];
    const auto as_drawn = [&] { return check_transparency(seg, sidenum) ? DOORWAY_SEE_THROUGH : DOORWAY_SOLID; };
    constexpr int open_frame = DOORWAY_FLY | DOORWAY_SEE_THROUGH;
    switch (w.type) {
    case WALL_TYPE_OPEN: return DOORWAY_CLEAR;
    case WALL_TYPE_ILLUSION: return (w.flags & WALL_FLAG_ILLUSION_OFF) ? DOORWAY_CLEAR : DOORWAY_FLY | as_drawn();
    case WALL_TYPE_BLASTABLE: return (w.flags & WALL_FLAG_BLASTED) ? open_frame : as_drawn();
    default:
        if (w.flags & WALL_FLAG_DOOR_OPENED)
            return open_frame;
        // An opening door can be seen through before WALL_FLAG_DOOR_OPENED lets anything pass.
        return w.type == WALL_TYPE_DOOR && w.state == DOOR_STATE_OPENING ? DOORWAY_SEE_THROUGH : as_drawn();
    }
}

void reset_walls() {
    for (int wall_num = Num_walls; in_range(wall_num, MAX_WALLS); ++wall_num) {
        wall& w = Walls[wall_num];
        w.type = WALL_TYPE_NORMAL;
        w.flags = 0;
        w.hit_points = 0;
        w.trigger = -1;
        w.clip = -1;
    }
}

void wall_set_tmap_num(int segnum, int sidenum, int connected_segnum, int connected_sidenum, int clip_num, int frame) {
    const wall_clip* clip = usable_clip(clip_num);
    if (demo_playing() || !clip || !in_range(frame, clip->frame_count) || !is_valid_side(segnum, sidenum))
        return;
    // Without a valid facing side, the front side stands in for it and is simply written twice.
    if (!is_valid_side(connected_segnum, connected_sidenum)) {
        connected_segnum = segnum;
        connected_sidenum = sidenum;
    }

    side& front = Segments[segnum].sides[sidenum];
    side& back = Segments[connected_segnum].sides[connected_sidenum];
    const int16_t texture = clip->frames[frame];
    if (clip->flags & WALL_CLIP_BASE_TEXTURE) {
        if (!is_valid_texture(texture))
            return;
        front.tmap_num = back.tmap_num = texture;
        newdemo_record_wall_set_tmap_num1(segnum, sidenum, connected_segnum, connected_sidenum, texture);
    } else if (is_valid_texture(texture & OVERLAY_TEXTURE_MASK)) {
        // The check above masks the number, but the whole value is stored, so bits outside
        // OVERLAY_TEXTURE_MASK are kept.
        front.tmap_num2 = back.tmap_num2 = static_cast<uint16_t>(texture);
        newdemo_record_wall_set_tmap_num2(segnum, sidenum, connected_segnum, connected_sidenum, texture);
    }
}

WallHit wall_hit_process(int segnum, int sidenum, fix damage, int player_num, const object& hitter) {
    const wall* w = wall_on_side(segnum, sidenum);
    if (!w)
        return WALL_HIT_NONE;
    newdemo_record_wall_hit_process(segnum, sidenum, damage, player_num);

    // Anyone's hit wears down a blastable wall, but only the local player's hits try a door; the
    // other machines learn of its opening through multi_send_door_open.
    if (w->type == WALL_TYPE_BLASTABLE) {
        wall_damage(segnum, sidenum, damage);
        return WALL_HIT_BLASTABLE;
    }
    return player_num == Player_num ? try_door(*w, segnum, sidenum, hitter) : WALL_HIT_NONE;
}

void wall_toggle(int segnum, int sidenum) {
    const wall* w = wall_on_side(segnum, sidenum);
    if (!w)
        return;
    newdemo_record_wall_toggle(segnum, sidenum);

    // A door in any state but closed is left alone, so toggling does not shut one. Nothing is sent
    // to the other players from here.
    if (w->type == WALL_TYPE_BLASTABLE)
        wall_destroy(segnum, sidenum);
    else if (w->type == WALL_TYPE_DOOR && w->state == DOOR_STATE_CLOSED)
        wall_open_door(segnum, sidenum);
}

bool special_boss_opening_allowed(int segnum, int sidenum) {
    return is_multiplayer() && Current_level_num == BOSS_DOOR_LEVEL && segnum == BOSS_DOOR_SEGMENT &&
           sidenum == BOSS_DOOR_SIDE;
}

void wall_damage(int segnum, int sidenum, fix damage) {
    const WallPair pair(segnum, sidenum);
    const wall_clip* clip = pair.clip();
    // A null clip also covers the empty pair, so this test has to come before front is
    // dereferenced.
    if (!clip || pair.front->type != WALL_TYPE_BLASTABLE || (pair.front->flags & WALL_FLAG_BLASTED))
        return;

    pair.front->hit_points -= damage;
    // A wall without a twin is its own back and would lose the points twice.
    if (pair.back != pair.front)
        pair.back->hit_points -= damage;

    const int frames = clip->frame_count;
    // With 5 frames the wall bursts below 20 of its 100 units; with 1 frame, anything below full
    // strength is enough.
    if (pair.front->hit_points < WALL_FULL_STRENGTH / frames) {
        blast_blastable_wall(segnum, sidenum);
        if (is_multiplayer())
            multi_send_door_open(segnum, sidenum);
        return;
    }
    // Each match overwrites the one before, so the last one stays. With 5 frames and 50 units
    // left, the limits 100, 80 and 60 match and 40 does not, which leaves frame 2.
    for (int frame = 0; frame < frames; ++frame) {
        if (pair.front->hit_points < WALL_FULL_STRENGTH * (frames - frame) / frames)
            pair.show_frame(frame);
    }
}

// Hit points play no part here: the caller has decided that the wall goes. Without a usable clip
// nothing happens, and the wall is not marked as blasted either.
void blast_blastable_wall(int segnum, int sidenum) {
    const WallPair pair(segnum, sidenum);
    const wall_clip* clip = pair.clip();
    if (!clip)
        return;

    pair.release_stuck_objects();
    pair.set_flag(WALL_FLAG_BLASTED);
    if (clip->flags & WALL_CLIP_EXPLODES)
        explode_wall(segnum, sidenum);
    else
        pair.show_frame(clip->frame_count - 1);
}

void wall_destroy(int segnum, int sidenum) {
    const wall* w = wall_on_side(segnum, sidenum);
    if (w && w->type != WALL_TYPE_BLASTABLE)
        Error("Hey bub, you are trying to destroy an indestructable wall.");
    blast_blastable_wall(segnum, sidenum);
}

void wall_illusion_on(int segnum, int sidenum) {
    // The flag operations dereference both walls without a test, so an empty pair must be turned
    // away first.
    if (const WallPair pair{segnum, sidenum})
        pair.clear_flag(WALL_FLAG_ILLUSION_OFF);
}

void wall_illusion_off(int segnum, int sidenum) {
    if (const WallPair pair{segnum, sidenum})
        pair.set_flag(WALL_FLAG_ILLUSION_OFF);
}
