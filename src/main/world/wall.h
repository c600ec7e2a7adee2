// Walls stand on the sides between segments: doors, blastable walls, illusions and gratings. Each has a twin on the
// side that faces back through the same opening, and the two change together.
//
// The operations take their numbers straight from levels, demos and peers, and do nothing when one is out of range.
#pragma once

#include "core/fix.h"
#include "main/world/segment.h"

#include <array>
#include <cstdint>

struct object;

constexpr int MAX_WALLS = 175;
constexpr int MAX_ACTIVE_DOORS = 50;
constexpr int MAX_WALL_ANIMS = 30;
constexpr int MAX_WALL_CLIP_FRAMES = 20;
constexpr fix WALL_FULL_STRENGTH = 100 * FIX_ONE; // of a blastable wall

enum WallType : uint8_t {
    WALL_TYPE_NORMAL = 0,
    WALL_TYPE_BLASTABLE = 1,
    WALL_TYPE_DOOR = 2,
    WALL_TYPE_ILLUSION = 3,
    WALL_TYPE_OPEN = 4, // nothing to see or hit; carries a trigger
    WALL_TYPE_CLOSED = 5,
};

enum WallFlag : uint8_t {
    WALL_FLAG_BLASTED = 0x01,
    WALL_FLAG_DOOR_OPENED = 0x02, // far enough to fly through
    WALL_FLAG_DOOR_LOCKED = 0x08,
    WALL_FLAG_DOOR_AUTO_CLOSE = 0x10,
    WALL_FLAG_ILLUSION_OFF = 0x20,
};

enum DoorState : uint8_t { DOOR_STATE_CLOSED, DOOR_STATE_OPENING, DOOR_STATE_WAITING, DOOR_STATE_CLOSING };

// The colours have the values of the player flags that stand for their keys.
enum DoorKey : uint8_t { KEY_NOT_NEEDED = 1, KEY_BLUE = 2, KEY_RED = 4, KEY_GOLD = 8 };

enum WallClipFlag : uint16_t {
    WALL_CLIP_EXPLODES = 0x01,     // blows up in fireballs instead of jumping to its last frame
    WALL_CLIP_BASE_TEXTURE = 0x04, // animates the base texture rather than the overlay
    WALL_CLIP_HIDDEN = 0x08,       // the automap shows a plain wall
};

enum DoorwayBit {
    DOORWAY_FLY = 1,         // objects pass
    DOORWAY_RENDER = 2,      // the side is drawn
    DOORWAY_RENDER_PAST = 4, // the segment behind is visible
    DOORWAY_EXTERNAL = 8,    // the side opens to the outside of the mine
};
constexpr int DOORWAY_SOLID = DOORWAY_RENDER;
constexpr int DOORWAY_CLEAR = DOORWAY_FLY | DOORWAY_RENDER_PAST;
constexpr int DOORWAY_SEE_THROUGH = DOORWAY_RENDER | DOORWAY_RENDER_PAST;

enum WallHit { WALL_HIT_NONE, WALL_HIT_NO_KEY, WALL_HIT_BLASTABLE, WALL_HIT_DOOR };

struct wall {
    int32_t segment_num;
    int32_t side_num;
    fix hit_points;
    int32_t linked_wall; // a second door that opens with this one, -1 for none
    uint8_t type;        // WallType
    uint8_t flags;       // WallFlag
    uint8_t state;       // DoorState
    int8_t trigger;      // index into Triggers, -1 for none
    int8_t clip;         // index into WallAnims, -1 for none
    uint8_t keys;        // DoorKey
};

// A door in motion.
struct active_door {
    int32_t part_count; // 2 when the door has a linked wall
    std::array<int16_t, 2> front_walls;
    std::array<int16_t, 2> back_walls;
    fix time; // progress in the current phase
};

// The animation of a door or blastable wall; frame 0 is closed or intact.
struct wall_clip {
    fix play_time;
    int16_t frame_count;
    std::array<int16_t, MAX_WALL_CLIP_FRAMES> frames; // texture numbers
    int16_t open_sound;                               // negative for none
    int16_t close_sound;
    uint16_t flags; // WallClipFlag
};

template <class Stream> void fields(Stream& s, wall& w) {
    s(w.segment_num, w.side_num, w.hit_points, w.linked_wall, w.type, w.flags, w.state, w.trigger, w.clip, w.keys);
    s.pad(2);
}

template <class Stream> void fields(Stream& s, active_door& door) {
    s(door.part_count, door.front_walls, door.back_walls, door.time);
}

template <class Stream> void fields(Stream& s, wall_clip& clip) {
    s(clip.play_time, clip.frame_count, clip.frames, clip.open_sound, clip.close_sound, clip.flags);
    s.pad(14);
}

extern std::array<wall, MAX_WALLS> Walls;
extern int Num_walls;
extern std::array<active_door, MAX_ACTIVE_DOORS> ActiveDoors;
extern int Num_open_doors;
extern std::array<wall_clip, MAX_WALL_ANIMS> WallAnims;
extern int Num_wall_anims;

// The wall on a side; null when there is none or no such side.
wall* wall_on_side(int segnum, int sidenum);
// The wall on the side that faces back through the same opening; null when there is none.
wall* twin_of_side(int segnum, int sidenum);
// The wall's animation; null when it has no usable one.
const wall_clip* clip_of_wall(const wall& w);

// Whether the side's textures let the view through.
bool check_transparency(const segment& seg, int sidenum);
// The doorway bits of a side that has a neighbour and a wall.
int wall_is_doorway(const segment& seg, int sidenum);

// The doorway bits of any side.
inline int side_passability(const segment& seg, int sidenum) {
    if (seg.children[sidenum] == SEGMENT_NONE)
        return DOORWAY_SOLID;
    if (seg.children[sidenum] == SEGMENT_EXIT)
        return DOORWAY_EXTERNAL;
    return seg.sides[sidenum].wall_num == -1 ? DOORWAY_CLEAR : wall_is_doorway(seg, sidenum);
}

inline bool is_flyable(const segment& seg, int sidenum) { return side_passability(seg, sidenum) & DOORWAY_FLY; }

// A door that needs no key and is not locked: the only kind that robots open.
inline bool is_free_door(const wall& w) {
    return w.type == WALL_TYPE_DOOR && w.keys == KEY_NOT_NEEDED && !(w.flags & WALL_FLAG_DOOR_LOCKED);
}

// Clears the slots above Num_walls, after a level's walls were read.
void reset_walls();
// Shows one frame of a wall clip on a side and on the side that faces it.
void wall_set_tmap_num(int segnum, int sidenum, int connected_segnum, int connected_sidenum, int clip_num, int frame);

// Something hit the wall: damages it, opens it, or tells the local player why it stays shut. `player_num` is the
// player behind the hit, -1 for none.
WallHit wall_hit_process(int segnum, int sidenum, fix damage, int player_num, const object& hitter);
// What a trigger or the reactor's death does to a side: blasts it or opens it, whatever its lock.
void wall_toggle(int segnum, int sidenum);
bool special_boss_opening_allowed(int segnum, int sidenum);

void wall_damage(int segnum, int sidenum, fix damage);
void blast_blastable_wall(int segnum, int sidenum);
// As blast_blastable_wall, but a wall of another type is a fatal error.
void wall_destroy(int segnum, int sidenum);

void wall_illusion_on(int segnum, int sidenum);
void wall_illusion_off(int segnum, int sidenum);

void wall_open_door(int segnum, int sidenum);
// Shuts the door of an ActiveDoors entry at once and frees the entry.
void wall_close_door(int door_num);
// Advances every door in motion; once a frame.
void wall_frame_process();
