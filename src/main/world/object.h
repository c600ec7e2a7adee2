// Everything that moves or is drawn inside the mine is an object in one fixed table. This header owns the record, the
// free list and the lists that tie objects to their segments and explosions to their objects.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"

#include <array>
#include <cstdint>

constexpr int MAX_OBJECTS = 350;
constexpr int Max_used_objects = 330; // beyond this, transient objects are culled to make room
constexpr int JOINTS_PER_OBJECT = 10; // one for each sub-model a model can have
constexpr fix LIFELEFT_IMMORTAL = 0x3FFFFFFF;

enum ObjectType : uint8_t {
    OBJECT_TYPE_WALL = 0, // stands for walls in the collision table; no object has it
    OBJECT_TYPE_FIREBALL = 1,
    OBJECT_TYPE_ROBOT = 2,
    OBJECT_TYPE_HOSTAGE = 3,
    OBJECT_TYPE_PLAYER = 4,
    OBJECT_TYPE_WEAPON = 5,
    OBJECT_TYPE_CAMERA = 6,
    OBJECT_TYPE_POWERUP = 7,
    OBJECT_TYPE_DEBRIS = 8,
    OBJECT_TYPE_REACTOR = 9,
    OBJECT_TYPE_CLUTTER = 11,
    OBJECT_TYPE_GHOST = 12,
    OBJECT_TYPE_LIGHT = 13,
    OBJECT_TYPE_COOP_START = 14,
    OBJECT_TYPE_NONE = 255, // a free slot
};
constexpr int NUM_OBJECT_TYPES = 15;

enum ControlType : uint8_t {
    CONTROL_TYPE_NONE = 0,
    CONTROL_TYPE_AI = 1,
    CONTROL_TYPE_EXPLOSION = 2,
    CONTROL_TYPE_FLYING = 4,
    CONTROL_TYPE_SLEW = 5,
    CONTROL_TYPE_WEAPON = 9,
    CONTROL_TYPE_OLD_POWERUP = 10, // behaves as CONTROL_TYPE_POWERUP
    CONTROL_TYPE_MORPH = 11,
    CONTROL_TYPE_DEBRIS = 12,
    CONTROL_TYPE_POWERUP = 13,
    CONTROL_TYPE_LIGHT = 14,
    CONTROL_TYPE_REMOTE = 15,
    CONTROL_TYPE_REACTOR = 16,
};

enum MovementType : uint8_t { MOVEMENT_TYPE_NONE = 0, MOVEMENT_TYPE_PHYSICS = 1, MOVEMENT_TYPE_SPINNING = 3 };

enum RenderType : uint8_t {
    RENDER_TYPE_NONE = 0,
    RENDER_TYPE_POLYGON_MODEL = 1,
    RENDER_TYPE_FIREBALL = 2,
    RENDER_TYPE_LASER = 3,
    RENDER_TYPE_HOSTAGE = 4,
    RENDER_TYPE_POWERUP = 5,
    RENDER_TYPE_MORPH = 6,
    RENDER_TYPE_WEAPON_VCLIP = 7,
};

enum ObjectFlag : uint8_t {
    OBJECT_FLAG_EXPLODING = 0x01,
    OBJECT_FLAG_SHOULD_BE_DEAD = 0x02, // deleted at the start of the next movement pass
    OBJECT_FLAG_DESTROYED = 0x04,      // blown up and showing its dead model
    OBJECT_FLAG_SILENT = 0x08,         // a weapon that makes no sound
    OBJECT_FLAG_ATTACHED = 0x10,       // an explosion that rides on another object
    OBJECT_FLAG_HARMLESS = 0x20,       // a weapon that does no damage
};

enum PhysicsFlag : uint16_t {
    PHYSICS_FLAG_TURNROLL = 0x01,   // banks into turns
    PHYSICS_FLAG_LEVELLING = 0x02,  // rolls level with the nearest floor
    PHYSICS_FLAG_BOUNCE = 0x04,     // reflects off walls
    PHYSICS_FLAG_WIGGLE = 0x08,     // bobs while idle
    PHYSICS_FLAG_STICK = 0x10,      // stays on the wall it hits
    PHYSICS_FLAG_PERSISTENT = 0x20, // flies on through the objects it hits
    PHYSICS_FLAG_USES_THRUST = 0x40,
};

// Set in `object::matcen_creator`, beside the station number, for a robot that came out of a robot maker.
constexpr int MATCEN_CREATOR_FLAG = 0x80;

struct physics_info {
    vms_vector velocity; // units a second
    vms_vector thrust;
    fix mass;
    fix drag; // share of the velocity lost in 1/64 s
    fix brakes;
    vms_vector rotvel; // turns a second: pitch (x), heading (y), bank (z)
    vms_vector rotthrust;
    fixang turnroll; // the bank currently added for turning
    uint16_t flags;  // PhysicsFlag
};

// The part of a robot's mind that is stored with the object.
struct ai_static {
    uint8_t behavior;
    int8_t current_gun;
    int8_t current_state;
    int8_t goal_state;
    int8_t path_direction; // +1 or -1
    int8_t path_kind;
    int8_t goal_side; // the door a door-seeking robot heads for
    int8_t cloaked;
    uint8_t skip_frames;
    int8_t remote_owner; // the player whose machine runs this robot, -1 for none
    int8_t remote_slot;
    uint8_t spare_flag;
    int16_t hide_segment;
    int16_t path_start; // index into Point_segs, -1 for no path
    int16_t path_length;
    int16_t path_index;
    int16_t follow_start_segment;
    int16_t follow_end_segment;
    int32_t danger_signature; // a player's shot that the robot may dodge
    int16_t danger_object;
};

struct explosion_info {
    fix spawn_time;        // `delete_object` explodes when `lifeleft` falls to this; -1 for never
    fix delete_time;       // ...and is removed when it falls to this; -1 for never
    int16_t delete_object; // -1 for none
    int16_t attach_parent;
    int16_t prev_attach;
    int16_t next_attach;
};

struct laser_info {
    int16_t parent_type;
    int16_t parent_object;
    int32_t parent_signature;
    fix created_at;          // GameTime
    int16_t last_hit_object; // keeps a persistent weapon from hitting one object twice; -1 for none
    int16_t homing_target;   // -1 for none
    fix damage_multiplier;
};

struct polyobj_info {
    int32_t model_num;
    std::array<vms_angvec, JOINTS_PER_OBJECT> anim_angles;
    int32_t subobj_flags;  // the sub-models to draw; 0 draws the whole model
    int32_t tmap_override; // a texture drawn on every face, -1 for none
    int32_t alt_textures;
};

struct vclip_info {
    int32_t vclip_num;
    fix frametime; // time left in the current frame
    uint8_t framenum;
};

struct object {
    int32_t signature; // tells this object from later users of its slot; -1 once deleted
    uint8_t type;      // ObjectType
    uint8_t id;        // which robot, weapon, powerup, hostage or player
    int16_t next;      // the segment's list; -1 at either end
    int16_t prev;
    uint8_t control_type;  // ControlType
    uint8_t movement_type; // MovementType
    uint8_t render_type;   // RenderType
    uint8_t flags;         // ObjectFlag
    int16_t segnum;        // -1 while not linked
    int16_t attached_obj;  // first attached explosion, -1 for none
    vms_vector pos;
    vms_matrix orient;
    fix size; // radius
    fix shields;
    vms_vector last_pos;
    int8_t contains_type; // what it drops when it dies, -1 for nothing
    uint8_t contains_id;
    int8_t contains_count;
    uint8_t matcen_creator;
    fix lifeleft;

    // One block of each group is in use, chosen by the group's kind byte. They overlap only in the stored image.
    physics_info physics;
    vms_vector spin_rate; // turns a second: pitch (x), heading (y), bank (z)

    ai_static ai;
    explosion_info explosion;
    laser_info laser;
    int32_t powerup_count;
    fix light_intensity;

    polyobj_info polyobj;
    vclip_info clip;
};

extern std::array<object, MAX_OBJECTS> Objects;
extern std::array<int16_t, MAX_OBJECTS> free_obj_list; // free numbers, from entry `num_objects` up
extern int num_objects;
extern int Highest_object_index;
extern int Object_next_signature;
extern int Debris_object_count;
extern int Max_debris_objects; // follows the detail level
extern object* ConsoleObject;  // the local player's ship

inline int object_number(const object& obj) { return static_cast<int>(&obj - Objects.data()); }
inline bool is_valid_object(int objnum) { return objnum >= 0 && objnum < MAX_OBJECTS; }
inline bool should_be_dead(const object& obj) { return (obj.flags & OBJECT_FLAG_SHOULD_BE_DEAD) != 0; }
// Whether the object is drawn as a polygon model, and so carries a model number; or as an animated clip.
inline bool shows_model(const object& obj) {
    return obj.render_type == RENDER_TYPE_POLYGON_MODEL || obj.render_type == RENDER_TYPE_MORPH;
}
inline bool shows_clip(const object& obj) {
    return obj.render_type == RENDER_TYPE_FIREBALL || obj.render_type == RENDER_TYPE_HOSTAGE ||
           obj.render_type == RENDER_TYPE_POWERUP || obj.render_type == RENDER_TYPE_WEAPON_VCLIP;
}

// Frees every slot, then makes object 0 the player's ship, in segment 0.
void init_objects();
// Keeps the first `count` objects and frees the rest. Leaves the segments' lists alone.
void reset_objects(int count);
// Rebuilds the free list from the types, after the table was filled wholesale.
void special_reset_objects();
// Moves the highest objects down into the free slots.
void compress_objects();

// Takes a slot without filling it; -1 when the table is full.
int obj_allocate();
void obj_free(int objnum);
// Returns -1 when the table or the debris budget is full, or when `pos` lies outside the mine. `segnum` is a hint.
int obj_create(int type, int id, int segnum, const vms_vector& pos, const vms_matrix* orient, fix size,
               int control_type, int movement_type, int render_type);
void obj_delete(int objnum);
void obj_delete_all_that_should_be_dead();
// Flags debris, fireballs and weapons until no more than `num_used` slots would be in use.
void free_object_slots(int num_used);
// Deletes fireballs, debris, weapons and whatever is exploding. Proximity bombs stay unless `clear_all` is set.
void clear_transient_objects(bool clear_all);

void obj_link(int objnum, int segnum);
void obj_unlink(int objnum);
void obj_relink(int objnum, int segnum);
// The segment that holds the object's position, -1 for none.
int find_object_seg(const object& obj);
// Relinks the object to where its position is; false when that is outside the mine.
bool update_object_seg(object& obj);
// Relinks every object after a load; one outside the mine goes to the centre of its segment.
void fix_object_segs();

void obj_attach(object& parent, object& explosion);
void obj_detach_one(object& explosion);
void obj_detach_all(object& parent);
// A small explosion at a random point of a dying object, riding on it.
void create_small_fireball_on_object(object& obj, fix size_scale, bool with_sound);
// The same with any clip, drifting after the object instead of riding on it.
void create_vclip_on_object(const object& obj, fix size_scale, int vclip_num);

// Turns ConsoleObject into the player's ship.
void init_player_object();
// Brings the ship to rest and restores its model, mass and drag.
void reset_player_object();
