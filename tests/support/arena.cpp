/*
 * Turns the plain corridor into a battle scene and steps it frame by frame. build_arena() lays the
 * corridor and then overwrites models, robots, weapons, clock and player in the game's global
 * tables. Tests add robots and powerups and advance through play_frames(); play_until() and
 * play_seconds() repeat it one frame at a time and measure with GameTime. The object queries
 * return pointers into the Objects table, not copies.
 */
#include "support/arena.h"

#include "datagen/format/model_code.h"
#include "datagen/format/texts.h"
#include "main/ai/ai.h"
#include "main/ai/awareness.h"
#include "main/ai/robot_info.h"
#include "main/cockpit/hud_message.h"
#include "main/data/polymodel.h"
#include "main/data/text.h"
#include "main/game/game_clock.h"
#include "main/game/player_fire.h"
#include "main/pilot/weapon_order.h"
#include "main/render/render.h"
#include "main/weapons/exploding_wall.h"
#include "main/weapons/powerup.h"
#include "main/world/physics.h"
#include "main/world/stations.h"

#include <algorithm>

namespace {

void make_robot_model() {
    using datagen::ModelList;
    std::vector<datagen::Vec3> box;
    // Bits 0, 1 and 2 of the number pick the signs of x, y and z: corner 5 is (2, -2, 2).
    for (int corner = 0; corner < 8; ++corner)
        box.push_back({corner & 1 ? 2.0 : -2.0, corner & 2 ? 2.0 : -2.0, corner & 4 ? 2.0 : -2.0});
    const std::vector<datagen::Vec3> blade{{0, 3, 0}, {3, 0, 0}, {0, 0, 0}};

    // Innermost part first, since each is embedded in the call of its parent. The parts share one
    // run of point numbers: 0 to 7 for the body, 8 to 10 for the arm, 11 to 13 for the hand.
    ModelList hand = ModelList().points(blade, 11).flat_polygon(face_of(blade, {11, 12, 13}, 11), 95);
    ModelList arm = ModelList().points(blade, 8).flat_polygon(face_of(blade, {8, 9, 10}, 8), 127);
    ModelList body = ModelList().points(box).flat_polygon(face_of(box, {2, 3, 1, 0}), 63);
    const datagen::ModelCode code = body.call(1, {2, 0, 0}, arm.call(2, {0, 0, 1}, hand)).assemble();

    polymodel& model = Polygon_models[ARENA_ROBOT_MODEL];
    model.data = code.bytes;
    model.submodel_count = 3;
    model.radius = 2_fx;
    std::ranges::copy(code.submodel_offsets, model.submodel_data_offset.begin());
    // Must agree with the calls above: submodel 1 hangs from 0 at (2, 0, 0), and 2 hangs from 1 at
    // (0, 0, 1).
    model.submodel_parent = {0, 0, 1};
    model.submodel_offset = {at(0, 0, 0), at(2, 0, 0), at(0, 0, 1)};
    model.submodel_radius.fill(FIX_HALF);
    N_polygon_models = ARENA_ROBOT_MODEL + 1;
}

void equip_robots() {
    for (robot_info& type : Robot_info) {
        type.model_num = ARENA_ROBOT_MODEL;
        type.gun_count = 1;
        type.gun_points[0] = at(0, 0, 2);
        type.weapon_type = 5;
        type.score_value = 100;
        type.mass = 4_fx;
        type.drag = FIX_ONE / 32;
        // Held as a cosine: that of 60 degrees is 0.5.
        type.field_of_view.fill(FIX_HALF);
        type.firing_wait.fill(2_fx);
        type.turn_time.fill(FIX_HALF);
        type.max_speed.fill(30_fx);
        type.circle_distance.fill(40_fx);
    }
}

void load_weapons() {
    for (weapon_info& weapon : Weapon_info) {
        weapon.blob_size = FIX_HALF;
        weapon.mass = FIX_ONE / 100;
        weapon.refire_delay = 0.25_fx;
        weapon.energy_cost = FIX_HALF;
    }
    // These exceptions have to follow the general loop, which would overwrite them.
    for (const int type : {WEAPON_VULCAN, WEAPON_STANDARD_MISSILE, WEAPON_HOMING_MISSILE, WEAPON_PROXIMITY_BOMB,
                           WEAPON_SMART_MISSILE, WEAPON_MEGA_MISSILE}) {
        Weapon_info[type].energy_cost = 0;
        Weapon_info[type].ammo_cost = 1;
    }
    for (const int type : {WEAPON_HOMING_MISSILE, WEAPON_PLAYER_SMART_CHILD, WEAPON_ROBOT_SMART_CHILD})
        Weapon_info[type].is_homing = 1;

    weapon_info& homing = Weapon_info[WEAPON_HOMING_MISSILE];
    homing.render_kind = WEAPON_RENDER_MODEL;
    homing.model_radius_divisor = 4_fx;
    Weapon_info[WEAPON_PROXIMITY_BOMB].speed.fill(0);
    Weapon_info[WEAPON_SMART_MISSILE].blast_radius = 5_fx;
    Weapon_info[WEAPON_SMART_MISSILE].wall_hit_vclip = 0;

    Powerup_info.fill({.powerup_clip = 0, .pickup_sound = -1, .powerup_size = FIX_ONE, .powerup_light = 0});
    N_powerup_types = MAX_POWERUP_TYPES;
}

} // namespace

void build_arena(int length) {
    // Has to come first: it refills the same tables and sets the model count to 1, the difficulty
    // to 0 and the frame to 1/64 s.
    build_corridor(length);
    make_robot_model();
    equip_robots();
    load_weapons();
    datagen::write_file("korvane.tex", datagen::write_text_table(datagen::read_asset("texts.txt")));
    load_text();

    Difficulty_level = 2;
    GameTime = 100_fx;
    FrameTime = RealFrameTime = ARENA_FRAME;
    Min_trackable_dot = 0.9375_fx;
    Max_debris_objects = 20;

    Viewer = ConsoleObject;
    Player_ship->gun_points = {at(1, 0, 1),  at(-1, 0, 1),  at(2, 0, 0), at(-2, 0, 0),
                               at(1, -1, 0), at(-1, -1, 0), at(0, 0, 2), at(0, -1, 0)};
    N_players = 1;
    local_player().connected = CONNECT_PLAYING;
    local_player().primary_owned = weapon_bit(PRIMARY_LASER);
    primary_order = default_primary_order;
    secondary_order = default_secondary_order;
}

object& add_robot(int robot_type, const vms_vector& pos, int behavior, int hide_segment) {
    object& robot = Objects.at(create_robot(robot_type, 0, pos));
    // The way from pos to the origin is -pos. At the origin itself that vector is zero and gives
    // no direction.
    vm_vector_2_matrix(robot.orient, -pos);
    robot.ai.path_start = robot.ai.danger_object = robot.ai.hide_segment = -1;
    init_ai_object(object_number(robot), behavior, hide_segment);
    return robot;
}

object& add_dummy(const vms_vector& pos) {
    object& robot = add_robot(0, pos);
    robot.control_type = CONTROL_TYPE_NONE;
    return robot;
}

object& add_powerup(int id, const vms_vector& pos) {
    return Objects.at(obj_create(OBJECT_TYPE_POWERUP, id, 0, pos, &vmd_identity_matrix, FIX_ONE, CONTROL_TYPE_POWERUP,
                                 MOVEMENT_TYPE_NONE, RENDER_TYPE_POWERUP));
}

void play_frames(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        do_exploding_wall_frame();
        wall_frame_process();
        // Reset before the objects move, so that a distance found afterwards belongs to this
        // frame.
        local_player().homing_distance = NO_HOMING_WEAPON;
        // This also advances GameTime, so the two wall steps above still run on the time of the
        // previous frame.
        move_objects();
        fuelcen_update_all();
        do_ai_frame_all();
        fire_primary_weapon();
    }
}

void play_seconds(double seconds, const std::function<void()>& each_frame) {
    // The comma makes the result false after each call, so play_until() runs for the whole time.
    // An empty function is not called at all.
    play_until([&] { return each_frame && (each_frame(), false); }, seconds);
}

double play_until(const std::function<bool()>& done, double patience) {
    // The condition is asked after a frame, not before the first, so the shortest answer is one
    // frame, 1/32 s = 0.03125. Times are rounded up to whole frames: 0.05 s plays two.
    for (const fix start = GameTime; units(GameTime - start) < patience;) {
        play_frames(1);
        if (done())
            return units(GameTime - start);
    }
    return -1;
}

std::vector<object*> objects_of(ObjectType type, int id) {
    std::vector<object*> found;
    for (object& obj : Objects) {
        if (obj.type == type && (id == -1 || obj.id == id) && !should_be_dead(obj))
            found.push_back(&obj);
    }
    return found;
}

std::vector<object*> new_objects_of(ObjectType type) {
    // One mark per type, so asking for robots does not hide new weapons. It starts at 0, which
    // lets a first call find objects of any age.
    static int first_unseen[NUM_OBJECT_TYPES];
    std::vector<object*> found;
    for (object& obj : Objects) {
        if (obj.type == type && obj.signature >= first_unseen[type])
            found.push_back(&obj);
    }
    // Position in the table says nothing about age; signatures give the order of creation.
    std::ranges::sort(found, {}, &object::signature);
    // If the next signature is 41 now, the next call for this type reports 41 and up.
    first_unseen[type] = Object_next_signature;
    return found;
}

void fill_object_table() {
    // Lights without size, control, movement or rendering just take up slots, until obj_create()
    // reports with -1 that it can make no more.
    while (obj_create(OBJECT_TYPE_LIGHT, 0, 0, {}, nullptr, 0, CONTROL_TYPE_NONE, MOVEMENT_TYPE_NONE,
                      RENDER_TYPE_NONE) != -1) {
    }
}

std::string last_hud_message() { return hud_shown_message(HUD_nmessages - 1); }
