/*
 * Builds a small mine straight in the game's global tables, so a call of build_corridor() replaces
 * what an earlier one left there. Textures and object types come first, then the segments, then
 * the ship that is placed in them. Tests add walls and objects afterwards and advance the clock
 * through move_objects(). The helpers that add things return references to table entries, so
 * changes made through them act on the game directly.
 */
#include "support/corridor.h"

#include "main/ai/robot_info.h"
#include "main/data/game_tables.h"
#include "main/data/polymodel.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/pilot/player_file.h"
#include "main/render/render.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"
#include "main/world/effects.h"
#include "main/world/geometry.h"
#include "main/world/movement.h"
#include "main/world/physics.h"
#include "main/world/stations.h"

#include <numeric>

namespace {

void fill_textures() {
    NumTextures = MAX_TEXTURES;
    std::iota(Textures.begin(), Textures.end(), 0);
    TmapInfo.fill({.flags = 0, .lighting = 0, .damage = 0, .eclip_num = -1});

    Num_wall_anims = 1;
    wall_clip& clip = WallAnims[CORRIDOR_WALL_CLIP];
    clip = {.play_time = FIX_ONE,
            .frame_count = 5,
            .frames = {},
            .open_sound = -1,
            .close_sound = -1,
            .flags = WALL_CLIP_BASE_TEXTURE};
    // Frame 0 is texture 10, the one that add_one_wall() puts on a side, so a closed wall already
    // shows the first frame of its clip.
    std::iota(clip.frames.begin(), clip.frames.end(), CORRIDOR_WALL_TEXTURE);

    Num_vclips = MAX_VCLIPS;
    Vclip.fill({.duration = FIX_ONE,
                .frame_count = 1,
                .frame_interval = FIX_ONE,
                .flags = 0,
                .sound = -1,
                .frames = {},
                .light = 0});
}

void fill_object_types() {
    N_polygon_models = 1;
    Polygon_models[0].submodel_count = 1;
    Polygon_models[0].data = {0, 0}; // draws nothing
    Polygon_models[0].data_size = 2;
    Polygon_models[0].radius = 2_fx;
    Dying_modelnums.fill(NO_MODEL);
    Dead_modelnums.fill(NO_MODEL);

    *Player_ship = {};
    // Zero would name the first clip, which exists here, so "none" has to be -1. The same goes for
    // the clips of robots and weapons below.
    Player_ship->expl_vclip_num = -1;
    Player_ship->mass = 4_fx;
    Player_ship->drag = FIX_ONE / 32;

    robot_info robot{};
    robot.hit_vclip = robot.hit_sound = robot.death_vclip = robot.death_sound = -1;
    robot.strength = 20_fx;
    robot.mass = FIX_ONE;
    robot.turn_time.fill(FIX_ONE);
    Robot_info.fill(robot);
    N_robot_types = MAX_ROBOT_TYPES;

    weapon_info weapon{};
    weapon.render_kind = WEAPON_RENDER_BLOB;
    weapon.close_model = weapon.muzzle_vclip = weapon.wall_hit_vclip = -1;
    weapon.muzzle_sound = weapon.detonate_sound = weapon.wall_hit_sound = -1;
    weapon.firings_per_press = 1;
    weapon.blob_size = weapon.mass = FIX_ONE;
    weapon.lifetime = 10_fx;
    weapon.damage.fill(10_fx);
    weapon.speed.fill(100_fx);
    Weapon_info.fill(weapon);
    N_weapon_types = MAX_WEAPON_TYPES;
}

void dig(int length) {
    fuelcen_reset();
    Num_vertices = 0;
    // There is one ring of corners more than there are segments: 4 segments need 5 rings, or 20
    // vertices. Ring 0 lies at z = -10 and ring 1 at z = 10, which puts segment 0 around the
    // origin.
    for (int ring = 0; ring <= length; ++ring) {
        const int z = -10 + 20 * ring;
        for (const vms_vector& corner : {at(10, 10, z), at(10, -10, z), at(-10, -10, z), at(-10, 10, z)})
            Vertices[Num_vertices++] = corner;
    }
    Highest_vertex_index = Num_vertices - 1;

    Num_segments = length;
    Highest_segment_index = length - 1;
    for (int segnum = 0; segnum < length; ++segnum) {
        segment& seg = Segments[segnum];
        seg = {};
        seg.objects = seg.matcen_num = -1;
        // Segment n takes eight vertices from 4n on and so shares its far ring with segment n + 1:
        // segment 1 has 4 to 11, segment 2 has 8 to 15.
        std::iota(seg.verts.begin(), seg.verts.end(), 4 * segnum);
        seg.children.fill(SEGMENT_NONE);
        // For segment 0 this gives -1, which is no segment's number.
        seg.children[SIDE_BACK] = static_cast<int16_t>(segnum - 1);
        seg.children[SIDE_FRONT] = static_cast<int16_t>(segnum + 1 < length ? segnum + 1 : SEGMENT_NONE);
        for (side& sd : seg.sides) {
            // Walls are numbered from 0, so a side without one needs -1.
            sd.wall_num = -1;
            sd.uvls = {{{0, 0, FIX_ONE}, {0, FIX_ONE, FIX_ONE}, {FIX_ONE, FIX_ONE, FIX_ONE}, {FIX_ONE, 0, FIX_ONE}}};
        }
    }
    validate_segment_all();

    Num_walls = Num_open_doors = 0;
    reset_walls();
}

void board_ship() {
    Player_num = 0;
    local_player() = {};
    local_player().shields = local_player().energy = 100_fx;
    Auto_leveling_on = false;

    Objects[0] = {};
    init_objects();
    Object_next_signature = 1;
    object& ship = *ConsoleObject;
    ship.control_type = CONTROL_TYPE_NONE;
    ship.orient = vmd_identity_matrix;
    // Shields are kept twice, in the player above and in the object here; both start at 100.
    ship.shields = 100_fx;
    ship.physics.flags = PHYSICS_FLAG_USES_THRUST;
}

wall& add_one_wall(int segnum, int sidenum, WallType type, int flags, DoorKey key) {
    side& sd = Segments[segnum].sides[sidenum];
    // Read before Num_walls++ below, so the side and the entry in Walls agree on the number.
    sd.wall_num = static_cast<int16_t>(Num_walls);
    sd.tmap_num = CORRIDOR_WALL_TEXTURE;
    return Walls[Num_walls++] = {.segment_num = segnum,
                                 .side_num = sidenum,
                                 .hit_points = 100_fx,
                                 .linked_wall = -1,
                                 .type = type,
                                 .flags = static_cast<uint8_t>(flags),
                                 .state = DOOR_STATE_CLOSED,
                                 .trigger = -1,
                                 .clip = CORRIDOR_WALL_CLIP,
                                 .keys = key};
}

} // namespace

void build_corridor(int length) {
    Game_mode = GAME_MODE_NORMAL;
    Difficulty_level = 0;
    FrameTime = RealFrameTime = FIX_ONE / 64;
    fill_textures();
    fill_object_types();
    dig(length);
    board_ship();
}

wall& add_wall(int segnum, int sidenum, WallType type, int flags, DoorKey key) {
    const int child = Segments[segnum].children[sidenum];
    wall& front = add_one_wall(segnum, sidenum, type, flags, key);
    // The twin goes on the neighbour's side that leads back: for SIDE_FRONT of segment 0 that is
    // SIDE_BACK of segment 1. Without a neighbour, child would be no valid index into Segments.
    add_one_wall(child, find_connect_side(Segments[segnum], Segments[child]), type, flags, key);
    return front;
}

object& add_object(ObjectType type, int id, const vms_vector& pos, fix size) {
    // obj_create() returns -1 when it can make no object; at() then throws, so a test does not go
    // on with a bad reference.
    object& obj = Objects.at(obj_create(type, id, -1, pos, &vmd_identity_matrix, size, CONTROL_TYPE_NONE,
                                        MOVEMENT_TYPE_PHYSICS, RENDER_TYPE_NONE));
    obj.physics.mass = FIX_ONE;
    return obj;
}

object& add_shot(const object& parent, int weapon_type, const vms_vector& pos, const vms_vector& velocity, fix damage) {
    object& shot = add_object(OBJECT_TYPE_WEAPON, weapon_type, pos);
    shot.physics.velocity = velocity;
    // A shot carries its damage in its shields.
    shot.shields = damage;
    shot.laser.parent_type = parent.type;
    shot.laser.parent_object = static_cast<int16_t>(object_number(parent));
    // The index alone would also match a later object in the same slot; the signature tells the
    // two apart.
    shot.laser.parent_signature = parent.signature;
    shot.laser.homing_target = -1;
    return shot;
}

void move_to(object& obj, const vms_vector& pos) {
    // last_pos moves along, so the jump does not look like a flight from the old place. Writing
    // pos leaves the segment as it was, so that has to be updated as well.
    obj.pos = obj.last_pos = pos;
    update_object_seg(obj);
}

void move_objects(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        // The clock goes first, so the objects move at the new time. With frames of 1/64 s, 64 of
        // them make one second.
        GameTime += FrameTime;
        ++FrameCount;
        object_move_all();
    }
}
