#include "main/render/draw_model.h"

#include "core/bounds.h"
#include "graphics2d/blit.h"
#include "graphics2d/canvas.h"
#include "graphics2d/palette.h"
#include "graphics3d/interpreter.h"
#include "graphics3d/view.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/polymodel.h"
#include "main/render/render.h"

#include <algorithm>

int Max_objects_onscreen_detailed = 0;
int Simple_model_threshhold_scale = 5;
std::array<g3_point, MAX_MODEL_POINTS> robot_points;

namespace {

// A model's picture is taken from where a model of the standard radius looks best, scaled with its size.
constexpr fix PICTURE_DISTANCE = 6.0_fx, PICTURE_RADIUS = 2.5_fx;

const polymodel* find_model(int model_num) {
    return is_index_of(model_num, Polygon_models) ? &Polygon_models[model_num] : nullptr;
}

// Each further step of simplification is taken from further away. The steps are counted, as the chain could loop.
const polymodel* model_for_distance(const polymodel* model, const vms_vector& position) {
    for (int step = 1; model && model->simpler_model && step <= MAX_POLYGON_MODELS; ++step) {
        if (g3_calc_point_depth(position) <= int64_t(Simple_model_threshhold_scale) * step * model->radius)
            break;
        model = find_model(model->simpler_model - 1);
    }
    return model;
}

// The bitmap number of one of the model's own textures; -1 if the tables lead nowhere.
int own_texture(const polymodel& model, int index) {
    const int slot = model.first_texture_slot + index;
    return slot < MAX_OBJ_BITMAPS && ObjBitmapPtrs[slot] < MAX_OBJ_BITMAPS ? ObjBitmaps[ObjBitmapPtrs[slot]] : -1;
}

// Whether no point of the model, or of the sub-models drawn on their own, could show. Skipping those spares
// rotating their points and testing their polygons, which would all be clipped away.
bool is_out_of_view(const polymodel& model, const vms_vector& position, int submodel_flags) {
    if (submodel_flags == 0)
        return g3_is_out_of_view(position, model.reach);
    fix reach = 0;
    for (int i = 0; i < model.submodel_count; ++i) {
        if (!(submodel_flags & (1 << i)))
            continue;
        if (model.submodel_reach[i] < 0)
            return false;
        const int64_t offset = vm_vec_mag(vm_vec_avg(model.submodel_min[i], model.submodel_max[i]));
        reach = fix(std::clamp<int64_t>(offset + 1 + model.submodel_reach[i], reach, FIX_MAX));
    }
    return g3_is_out_of_view(position, reach);
}

} // namespace

const raster_bitmap* const* page_in_model_textures(const polymodel& model, std::span<const uint16_t> alternates) {
    static std::array<const raster_bitmap*, MAX_MODEL_TEXTURES> texture_list;
    const auto page_in_all = [&] {
        for (int i = 0; i < model.texture_count; ++i) {
            const int bitmap = size_t(i) < alternates.size() ? alternates[i] : own_texture(model, i);
            if (!is_index_of(bitmap, GameBitmaps) || !piggy_resident_bitmap(bitmap).data)
                return false;
            texture_list[i] = &GameBitmaps[bitmap];
        }
        return true;
    };

    piggy_page_flushed = 0;
    if (model.texture_count > MAX_MODEL_TEXTURES || !page_in_all())
        return nullptr;
    if (piggy_page_flushed) {
        piggy_page_flushed = 0;
        if (!page_in_all() || piggy_page_flushed) // they do not fit the cache together
            return nullptr;
    }
    return texture_list.data();
}

void draw_polygon_model(const vms_vector& position, const vms_matrix& orientation, const vms_angvec* angles,
                        int model_num, int submodel_flags, fix light, const fix* glow,
                        std::span<const uint16_t> alternates) {
    const polymodel* model = find_model(model_num);
    if (submodel_flags == 0)
        model = model_for_distance(model, position);
    if (!model || model->data.empty())
        return;
    const raster_bitmap* const* textures = page_in_model_textures(*model, alternates);
    if (!textures || is_out_of_view(*model, position, submodel_flags))
        return;

    g3_start_instance_matrix(position, &orientation);
    g3_set_interp_points(robot_points.data());
    if (submodel_flags == 0)
        g3_draw_polygon_model(model->data.data(), textures, angles, light, glow);
    for (int i = 0; i < model->submodel_count; ++i) {
        if (!(submodel_flags & (1 << i)))
            continue;
        g3_start_instance_matrix(-vm_vec_avg(model->submodel_min[i], model->submodel_max[i]), nullptr);
        g3_draw_polygon_model(&model->data[model->submodel_data_offset[i]], textures, angles, light, glow);
        g3_done_instance();
    }
    g3_done_instance();
}

void draw_model_picture(int model_num, const vms_angvec& angles) {
    const polymodel* model = find_model(model_num);
    if (!model)
        return;
    const fix distance = model->radius ? fixmuldiv(PICTURE_DISTANCE, model->radius, PICTURE_RADIUS) : PICTURE_DISTANCE;

    // Drawn aside and then copied, so that the black ground never shows on its own.
    const OwnedBitmap picture(grd_curcanv->bitmap.w, grd_curcanv->bitmap.h);
    {
        raster_canvas canvas{.bitmap = picture};
        const CanvasScope scope(&canvas);
        gr_clear_canvas(gr_find_closest_color(0, 0, 0));
        g3_start_frame();
        g3_set_view_matrix({}, vmd_identity_matrix, DEFAULT_RENDER_ZOOM);
        draw_polygon_model({0, 0, distance}, vm_angles_2_matrix(angles), nullptr, model_num, 0, FIX_ONE);
        g3_end_frame();
    }
    gr_bitmap(0, 0, picture);
}
