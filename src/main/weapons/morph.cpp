/*
 * Grows a robot out of a small box, sub-model by sub-model. morph_start claims a record in
 * morph_objects, saves the robot's control, movement and physics, and sets the root's points
 * moving; do_morph_frame advances them, and as each part completes its children start. When no
 * part is growing any more, morph_finish restores the saved state and frees the record.
 * draw_morph_object draws from the record's moving points in place of the model's own. The record
 * belongs to a robot by pointer and signature together.
 */
#include "main/weapons/morph.h"

#include "graphics3d/draw.h"
#include "graphics3d/interpreter.h"
#include "graphics3d/model_code.h"
#include "graphics3d/view.h"
#include "main/demo/demo_record.h"
#include "main/demo/demo_state.h"
#include "main/game/game_clock.h"
#include "main/render/draw_model.h"
#include "main/render/lighting.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>

std::array<morph_data, MAX_MORPH_OBJECTS> morph_objects;

namespace {

constexpr fix morph_rate = 3.0_fx; // units a second, for every point
constexpr vms_vector morph_rotvel{0.25_fx, 0.125_fx, 0.0625_fx};

const polymodel& model_of(const object& robot) { return Polygon_models[robot.polyobj.model_num]; }

// The instruction that opens a sub-model's code, and holds its points.
ModelOp points_of(const polymodel& model, int submodel) {
    return ModelOp(model.data.data() + model.submodel_data_offset[submodel]);
}

bool is_child(const polymodel& model, int submodel, int parent) {
    // Sub-model 0 is the root and nobody's child, whatever its parent entry says. Otherwise the
    // recursion in draw_model might never end.
    return submodel != 0 && model.submodel_parent[submodel] == parent;
}

bool can_morph(const object& robot) {
    if (!is_model_number(robot.polyobj.model_num))
        return false;
    const polymodel& model = model_of(robot);
    for (int submodel = 0; submodel < model.submodel_count; ++submodel) {
        const ModelOp points = points_of(model, submodel);
        const bool has_points = points.opcode() == pm_points || points.opcode() == pm_points_at;
        // All sub-models of a robot share one array of points in the record, so each range has to
        // fit before init_points writes to it.
        if (!has_points || points.first_point() + points.count() > MAX_MORPH_POINTS)
            return false;
    }
    return model.submodel_count > 0;
}

bool is_free(const morph_data& slot) {
    // A record also counts as free when its object is gone or its slot has been taken by another
    // object, so robots that die while morphing need not give theirs back.
    return !slot.obj || slot.obj->type == OBJECT_TYPE_NONE || slot.obj->signature != slot.saved_signature;
}

// The half-size of the box that the root starts in: half as large as what it will fill.
vms_vector starting_box(const ModelOp& points) {
    vms_vector box{};
    for (int i = 0; i < points.count(); ++i) {
        const vms_vector p = points.point(i);
        // Takes the largest half extent on each axis: points with x at 4 and -6 give a box of 3 in
        // x.
        box = {std::max(box.x, std::abs(p.x) / 2), std::max(box.y, std::abs(p.y) / 2),
               std::max(box.z, std::abs(p.z) / 2)};
    }
    return box;
}

// The factor that puts a point on the surface of the box.
fix scale_onto_box(const vms_vector& point, const vms_vector& box) {
    std::optional<fix> scale;
    for (const auto axis : {&vms_vector::x, &vms_vector::y, &vms_vector::z}) {
        const fix extent = std::abs(point.*axis);
        // Guards the division below: an extent of 0 would divide by zero, and one tiny beside the
        // box would overflow the result. Such an axis has no say in the scale.
        const bool quotient_fits = extent / 2 > f2i(box.*axis);
        if (!quotient_fits)
            continue;
        const fix ratio = fixdiv(box.*axis, extent);
        // The smallest ratio wins, since the point meets that face first. A point at (8, 2, 0)
        // with a box of 4 on each axis has the ratios 0.5 and 2, and starts at (4, 1, 0).
        scale = std::min(scale.value_or(ratio), ratio);
    }
    // If no axis gave a ratio the point starts at the origin.
    return scale.value_or(0);
}

// Starts a sub-model growing, out of a box or, given none, out of its origin.
void init_points(morph_data& morph, const polymodel& model, int submodel, const vms_vector* box) {
    const ModelOp points = points_of(model, submodel);
    morph.submodel_first_point[submodel] = points.first_point();
    morph.submodel_active[submodel] = Growth::growing;
    morph.morphing_points[submodel] = 0;
    ++morph.active_count;

    for (int i = 0; i < points.count(); ++i) {
        const int p = points.first_point() + i;
        const vms_vector target = points.point(i);
        morph.points[p] = box ? target * scale_onto_box(target, *box) : vms_vector{};

        vms_vector direction = target - morph.points[p];
        // Normalizes the direction in place and returns the distance, so it must run before the
        // line that turns the direction into a speed. A point 6 units from its target takes 6 / 3
        // = 2 seconds.
        morph.times[p] = fixdiv(vm_vec_normalize(direction), morph_rate);
        morph.deltas[p] = direction * morph_rate;
        // A time of 0 marks a point that is already in place, so it is not counted as moving.
        morph.morphing_points[submodel] += morph.times[p] != 0;
    }
}

void update_points(morph_data& morph, const polymodel& model, int submodel) {
    const ModelOp points = points_of(model, submodel);

    // Counted afresh, so that sub-models which share point numbers cannot wait for each other for ever.
    int still_moving = 0;
    for (int i = 0; i < points.count(); ++i) {
        const int p = points.first_point() + i;
        if (morph.times[p] == 0)
            continue;
        // Stops at 0, because 0 is the mark of arrival and a negative time would count as still
        // under way.
        morph.times[p] = std::max(morph.times[p] - FrameTime, 0);
        if (morph.times[p] > 0) {
            morph.points[p] += morph.deltas[p] * FrameTime;
            ++still_moving;
        } else {
            // The last step puts the point exactly on its target, which removes the rounding
            // gathered over the frames.
            morph.points[p] = points.point(i);
        }
    }
    morph.morphing_points[submodel] = still_moving;
}

void complete_submodel(morph_data& morph, const polymodel& model, int submodel) {
    morph.submodel_active[submodel] = Growth::complete;
    // The part leaves the count before its children join it, so the count reaches 0 only when no
    // part is growing and none has just been started. Children grow from their own origin, not out
    // of a box.
    --morph.active_count;
    for (int child = 0; child < model.submodel_count; ++child) {
        if (is_child(model, child, submodel))
            init_points(morph, model, child, nullptr);
    }
}

// Draws a sub-model and the children that it has so far, back to front.
void draw_model(const polymodel& model, int submodel, const vms_angvec* angles, fix light, const morph_data& morph) {
    std::array<int, MAX_SUBMODELS> order{submodel};
    int count = 1;
    for (int child = 0; child < model.submodel_count; ++child) {
        if (!is_child(model, child, submodel) || morph.submodel_active[child] == Growth::not_started)
            continue;
        order[count++] = child;
        // A child whose plane faces the viewer is moved to the front of the order and so drawn
        // before the rest. With the order 0, 1 and a new child 2 that faces the viewer, the result
        // is 2, 0, 1; otherwise it stays 0, 1, 2.
        if (g3_check_normal_facing(model.submodel_point[child], model.submodel_normal[child]))
            std::rotate(order.begin(), order.begin() + count - 1, order.begin() + count);
    }

    for (const int part : std::span(order).first(count)) {
        if (part != submodel) {
            // Each child is drawn inside its parent's frame, so every start needs its matching
            // g3_done_instance before the next part.
            g3_start_instance_angles(model.submodel_offset[part], &angles[part]);
            draw_model(model, part, angles, light, morph);
            // Without textures this part is left out, while its children are still drawn.
            g3_done_instance();
        } else if (const raster_bitmap* const* textures = page_in_model_textures(model)) {
            g3_draw_morphing_model(points_of(model, part).address(), textures, angles, light,
                                   std::span(morph.points).subspan(morph.submodel_first_point[part]));
        }
    }
}

} // namespace

void init_morphs() {
    // The points go too: a demo draws through the first record, and must not show the last game's robot.
    for (morph_data& slot : morph_objects)
        slot = {};
}

morph_data* find_morph_data(object& robot) {
    // Playback uses the first record for whichever robot is asked about, with no check of its
    // signature.
    if (demo_playing()) {
        morph_objects[0].obj = &robot;
        return &morph_objects[0];
    }
    // The signature tells this robot's record from one left by a robot that died while morphing in the same slot.
    const auto found = std::ranges::find_if(
        morph_objects, [&](const morph_data& slot) { return slot.obj == &robot && !is_free(slot); });
    return found != morph_objects.end() ? &*found : nullptr;
}

// Does nothing when no record is free or the model cannot morph; the robot then keeps its normal
// control and rendering.
void morph_start(object& robot) {
    const auto slot = std::ranges::find_if(morph_objects, is_free);
    if (slot == morph_objects.end() || !can_morph(robot))
        return;

    morph_data& morph = *slot;
    // These saves must precede the changes below, or morph_finish would restore the morphing
    // state.
    morph.obj = &robot;
    morph.saved_signature = robot.signature;
    morph.saved_control_type = robot.control_type;
    morph.saved_movement_type = robot.movement_type;
    morph.saved_physics = robot.physics;

    robot.control_type = CONTROL_TYPE_MORPH;
    robot.render_type = RENDER_TYPE_MORPH;
    robot.movement_type = MOVEMENT_TYPE_PHYSICS;
    robot.physics.rotvel = morph_rotvel;

    // The record may still hold an earlier robot's morph. Old times or growth marks would move
    // points and draw parts that have not begun.
    morph.times.fill(0);
    morph.submodel_active.fill(Growth::not_started);
    morph.active_count = 0;
    const vms_vector box = starting_box(points_of(model_of(robot), 0));
    init_points(morph, model_of(robot), 0, &box);
}

void morph_finish(object& robot) {
    morph_data* morph = find_morph_data(robot);
    if (!morph)
        return;

    // One that was killed meanwhile must not come back to life.
    if (robot.control_type == CONTROL_TYPE_MORPH) {
        robot.control_type = morph->saved_control_type;
        robot.movement_type = morph->saved_movement_type;
        robot.physics = morph->saved_physics;
    }
    // The normal rendering returns even for a robot that was killed, and clearing the pointer
    // frees the record.
    robot.render_type = RENDER_TYPE_POLYGON_MODEL;
    morph->obj = nullptr;
}

void do_morph_frame(object& robot) {
    morph_data* morph = find_morph_data(robot);
    if (!morph) {
        // A robot under morph control with no record could never finish growing, so it is removed.
        robot.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
        return;
    }

    const polymodel& model = model_of(robot);
    // A child with a higher number than its parent gets its first step in the frame that starts
    // it; one with a lower number waits for the next frame.
    for (int submodel = 0; submodel < model.submodel_count; ++submodel) {
        if (morph->submodel_active[submodel] != Growth::growing)
            continue;
        update_points(*morph, model, submodel);
        if (morph->morphing_points[submodel] == 0)
            complete_submodel(*morph, model, submodel);
    }
    if (morph->active_count == 0)
        morph_finish(robot);
}

void draw_morph_object(object& robot) {
    const morph_data* morph = find_morph_data(robot);
    if (!morph || !is_model_number(robot.polyobj.model_num))
        return;

    const fix light = compute_object_light(robot);
    g3_start_instance_matrix(robot.pos, &robot.orient);
    g3_set_interp_points(robot_points.data());
    draw_model(model_of(robot), 0, robot.polyobj.anim_angles.data(), light, *morph);
    g3_done_instance();

    newdemo_record_morph_frame(robot);
}
