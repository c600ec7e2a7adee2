// Objects that are polygon models: their light, engine glow, paint and cloaks.
#include "main/render/draw_object.h"

#include "core/bounds.h"
#include "core/scoped_value.h"
#include "graphics2d/draw.h"
#include "graphics3d/draw.h"
#include "main/ai/boss.h"
#include "main/ai/robot_info.h"
#include "main/data/game_tables.h"
#include "main/data/polymodel.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"
#include "main/multi/ships.h"
#include "main/render/draw_model.h"
#include "main/render/lighting.h"
#include "main/render/render.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"
#include "main/world/physics.h"
#include "texmap/texmap.h"

bool Linear_tmap_polygon_objects = true;

namespace {

constexpr fix IDLE_GLOW = FIX_ONE / 5;
constexpr fix FULL_GLOW_SPEED = 50.0_fx;
constexpr fix CLOSE_MODEL_RANGE = 2.0_fx; // times Simple_model_threshhold_scale

constexpr fix ROBOT_CLOAK_FADE = 1.0_fx, PLAYER_CLOAK_FADE = 2.0_fx;
// With a fade of 1.0, GameTime lies 10.0 past the start and 10.0 before the end, so
// draw_cloaked_object stays in its shimmering stage. The margin must exceed the fade.
constexpr fix ENDLESS_CLOAK_MARGIN = 10.0_fx;
constexpr int CLOAKED_FADE_LEVEL = 28; // the row of the fade table that a full cloak leaves of what is behind it

// How an object's model is to be drawn.
struct Appearance {
    fix light;
    fix glow;
    std::span<const uint16_t> textures; // in place of the model's own

    // Glow dims along with light, or the engines would still shine on a blackened model.
    Appearance dimmed(fix factor) const { return {fixmul(light, factor), fixmul(glow, factor), textures}; }
};

void draw_model_of(const object& obj, int model_num, const Appearance& look) {
    draw_polygon_model(obj.pos, obj.orient, obj.polyobj.anim_angles.data(), model_num, obj.polyobj.subobj_flags,
                       look.light, &look.glow, look.textures);
}

void draw_body(const object& obj, const Appearance& look) { draw_model_of(obj, obj.polyobj.model_num, look); }

fix engine_glow(const object& obj) {
    if (obj.movement_type != MOVEMENT_TYPE_PHYSICS)
        return IDLE_GLOW;
    const bool flown_here =
        obj.type == OBJECT_TYPE_PLAYER && obj.id == Player_num && (obj.physics.flags & PHYSICS_FLAG_USES_THRUST);
    // The local ship is judged by its thrust against the maximum, other physics objects by their
    // speed. At a speed of 25.0 the effort is 0.5, so the glow is 0.2 + 0.4 = 0.6.
    const fix effort = flown_here ? fixdiv(vm_vec_mag(obj.physics.thrust), Player_ship->max_thrust)
                                  : fixdiv(vm_vec_mag(obj.physics.velocity), FULL_GLOW_SPEED);
    return IDLE_GLOW + effort * 4 / 5;
}

std::span<const uint16_t> ship_colors(const object& obj) {
    // alt_textures counts from 1. A 0 gives row -1, which is no index, and so no replacement
    // textures.
    const int row = obj.polyobj.alt_textures - 1;
    if (!is_index_of(row, multi_player_textures))
        return {};
    return multi_player_textures[row];
}

void draw_with_wall_texture(const object& obj, Appearance look) {
    const int texture = obj.polyobj.tmap_override;
    // An object whose override lies outside the table is not drawn at all.
    if (!is_index_of(texture, Textures))
        return;
    // look.textures only points at this array, which lasts until the method returns, so the
    // drawing has to happen in here.
    std::array<uint16_t, MAX_MODEL_TEXTURES> textures;
    textures.fill(Textures[texture]);
    look.textures = textures;
    draw_body(obj, look);
}

void draw_silhouette(const object& obj, const Appearance& look, int fade_level) {
    const ScopedValue darkening(Gr_scanline_darkening_level, fade_level);
    g3_set_special_render(draw_tmap_flat, nullptr, nullptr);
    draw_body(obj, look);
    // Takes the flat drawer out again. Returning before this line would leave it in place for the
    // models that follow.
    g3_set_special_render(nullptr, nullptr, nullptr);
}

// Swings between 0 and 4. All cloaked objects share it, so it runs the faster the more of them are in view.
int next_shimmer(fix fade_time) {
    constexpr int DEEPEST = 4, STEPS_PER_FADE = 12;
    static fix timer = 0;
    static int delta = 0, direction = 1;
    // A twelfth of fade_time moves delta by one step, and a long frame catches up on several. With
    // a fade of 2.0 that is a step every 1/6 second, running 1, 2, 3, 4, 3, 2, 1, 0. The twelfth
    // must be above zero, or the loop would never end.
    for (timer -= FrameTime; timer < 0; timer += fade_time / STEPS_PER_FADE) {
        delta += direction;
        if (delta == 0 || delta == DEEPEST)
            direction = -direction;
    }
    return delta;
}

// Cloaking darkens the model to black and then thins the black shape to a faint shadow. Uncloaking goes back.
void draw_cloaked_object(const object& obj, const Appearance& look, fix start, fix end, fix fade_time) {
    // A ship's fade of 2.0 makes half 1.0: after 0.25 seconds its light is down to 0.75 of normal,
    // and after 1.5 the silhouette is at level 14. From 2.0 on the level shimmers between 24 and
    // 28, until the last two seconds run both stages backwards.
    const fix half = fade_time / 2, elapsed = GameTime - start;
    if (elapsed < half)
        draw_body(obj, look.dimmed(half - elapsed));
    else if (elapsed < fade_time)
        draw_silhouette(obj, look, f2i((elapsed - half) * CLOAKED_FADE_LEVEL));
    else if (GameTime < end - fade_time)
        draw_silhouette(obj, look, CLOAKED_FADE_LEVEL - next_shimmer(fade_time));
    else if (GameTime < end - half)
        draw_silhouette(obj, look, f2i((end - half - GameTime) * CLOAKED_FADE_LEVEL));
    else
        draw_body(obj, look.dimmed(half - (end - GameTime)));
}

void draw_ship(const object& ship, const Appearance& look) {
    // The id indexes Players below, so a ship with one out of range is not drawn.
    if (ship.id >= MAX_PLAYERS)
        return;
    const player& pilot = Players[ship.id];
    if (is_cloaked(pilot))
        draw_cloaked_object(ship, look, pilot.cloak_start, pilot.cloak_start + CLOAK_TIME_MAX, PLAYER_CLOAK_FADE);
    else
        draw_body(ship, look);
}

void draw_robot(const object& robot, const Appearance& look) {
    if (robot.id >= MAX_ROBOT_TYPES)
        return;
    // A boss's cloak has a start and an end. Other robots carry just a flag, so their times move
    // along with GameTime.
    if (!robot.ai.cloaked)
        draw_body(robot, look);
    else if (is_boss(Robot_info[robot.id]))
        draw_cloaked_object(robot, look, Boss_cloak_start_time, Boss_cloak_end_time, ROBOT_CLOAK_FADE);
    else
        draw_cloaked_object(robot, look, GameTime - ENDLESS_CLOAK_MARGIN, GameTime + ENDLESS_CLOAK_MARGIN,
                            ROBOT_CLOAK_FADE);
}

void draw_weapon(const object& weapon, const Appearance& look) {
    if (weapon.id >= MAX_WEAPON_TYPES)
        return;
    draw_body(weapon, look);
    const int inner = Weapon_info[weapon.id].close_model;
    // The inner model follows the outer body, and only at close range, measured from Viewer->pos
    // and not from the shifted Viewer_eye.
    if (inner != NO_MODEL && vm_vec_dist(Viewer->pos, weapon.pos) < Simple_model_threshhold_scale * CLOSE_MODEL_RANGE)
        draw_model_of(weapon, inner, look);
}

} // namespace

void draw_polygon_object(const object& obj) {
    // Stays in force through whichever return is taken below, then gives way to the old method.
    const ScopedValue method(Interpolation_method,
                             Linear_tmap_polygon_objects ? int(INTERPOLATE_LINEAR) : Interpolation_method);
    // Each call of compute_object_light moves the object's smoothed light on by up to a step, so
    // one result serves all the drawing below.
    const Appearance look{compute_object_light(obj), engine_glow(obj), ship_colors(obj)};
    // An override goes before the type: such an object shows neither cloak nor inner model.
    if (obj.polyobj.tmap_override != -1)
        return draw_with_wall_texture(obj, look);

    switch (obj.type) {
    case OBJECT_TYPE_PLAYER: return draw_ship(obj, look);
    case OBJECT_TYPE_ROBOT: return draw_robot(obj, look);
    case OBJECT_TYPE_WEAPON: return draw_weapon(obj, look);
    default: return draw_body(obj, look);
    }
}
