#include "graphics3d/interpreter.h"

#include "graphics2d/canvas.h"
#include "graphics3d/draw.h"
#include "graphics3d/model_code.h"
#include "graphics3d/view.h"

#include <algorithm>
#include <array>

namespace {

g3_point* Interp_point_list = nullptr;

// Full light for a face that is turned squarely to the viewer, a quarter for one seen edge-on.
fix face_light(const vms_vector& normal, fix object_light) {
    return fixmul(-vm_vec_dotprod(View_matrix.forward, normal) * 3 / 4 + FIX_ONE / 4, object_light);
}

void rotate_point_list(ModelOp op, std::span<const vms_vector> replacements = {}) {
    g3_point* const points = Interp_point_list + op.first_point();
    const int replaced = std::min(op.count(), int(replacements.size()));
    for (int i = 0; i < replaced; ++i)
        g3_rotate_point_inline(points[i], replacements[i]);
    op.for_each_point(replaced, [points](int i, const vms_vector& point) { g3_rotate_point_inline(points[i], point); });
}

// The corners of the polygon being drawn.
class Face {
public:
    explicit Face(ModelOp op) : op_(op), count_(op.count()) {
        for (int i = 0; i < count_; ++i)
            point_list_[i] = &Interp_point_list[op.corner(i)];
    }

    // Also stores the uvls in the corners' points.
    Face(ModelOp op, fix light) : op_(op), count_(op.count()) {
        op.for_each_corner_with_uv([&](int i, int corner, const vms_vector& uv) {
            g3_point& point = Interp_point_list[corner];
            point_list_[i] = &point;
            point.u = uv.x;
            point.v = uv.y;
            point.l = light;
            point.flags |= G3_HAS_UV | G3_HAS_LIGHT;
        });
    }

    g3_polygon polygon() const { return {point_list_.data(), size_t(count_)}; }

    const uvl* lit_uvls(fix light) {
        const ModelOp op = op_;
        for (int i = 0, count = count_; i < count; ++i) {
            const vms_vector uv = op.corner_uv(i);
            uvls_[i] = {uv.x, uv.y, light};
        }
        return uvls_.data();
    }

    // Calls draw(triangle, k) for the triangles (0, k - 1, k).
    template <class Draw> void for_each_triangle(Draw draw) const {
        for (int k = 2; k < count_; ++k)
            draw(std::array{point_list_[0], point_list_[k - 1], point_list_[k]}, k);
    }

private:
    ModelOp op_;
    int count_;
    std::array<g3_point*, MAX_MODEL_CORNERS> point_list_;
    std::array<uvl, MAX_MODEL_CORNERS> uvls_;
};

[[gnu::always_inline]] inline bool faces_viewer(ModelOp polygon) { return polygon.with_face(g3_check_normal_facing); }

// The two sub-lists of a pm_sort_normal, the far side of its plane first.
std::array<const uint8_t*, 2> back_to_front(ModelOp op) {
    const uint8_t* front = op.sub_list(ModelOp::SORT_FRONT_FIELD);
    const uint8_t* back = op.sub_list(ModelOp::SORT_BACK_FIELD);
    if (g3_check_normal_facing(op.plane_point(), op.plane_normal()))
        return {back, front};
    return {front, back};
}

struct Interpreter {
    const raster_bitmap* const* bitmaps;
    const vms_angvec* angles;
    fix light;
    const fix* glow;
    bool glow_pending = false; // lights the next textured polygon that is drawn

    void draw_list(const uint8_t* list) {
        glow_pending = false;
        for (ModelOp op(list), next = op;; op = next) {
            const int opcode = op.opcode();
            if (opcode == pm_end)
                break;
            next = op.next_of(opcode);
            switch (opcode) {
            case pm_points:
            case pm_points_at: rotate_point_list(op); break;
            case pm_flat_poly: draw_flat_polygon(op); break;
            case pm_tex_poly: draw_textured_polygon(op); break;
            case pm_rod_bitmap: draw_rod(op); break;
            case pm_sub_call: draw_sub_object(op); break;
            case pm_glow: glow_pending = glow && (op.index() == 0 || glow_pending); break;
            case pm_sort_normal:
                for (const uint8_t* side : back_to_front(op))
                    draw_list(side);
                break;
            }
        }
    }

    // Moving points bend the polygons, so these go as triangles, each with a facing test of its own.
    void morph_list(const uint8_t* list, std::span<const vms_vector> positions) {
        for (ModelOp op(list); op.opcode() != pm_end; op = op.next()) {
            switch (op.opcode()) {
            case pm_points:
            case pm_points_at: rotate_point_list(op, positions); break;
            case pm_flat_poly: draw_flat_fan(op); break;
            case pm_tex_poly: draw_textured_fan(op); break;
            case pm_rod_bitmap: draw_rod(op); break;
            case pm_sub_call: draw_sub_object(op); break;
            case pm_sort_normal:
                for (const uint8_t* side : back_to_front(op))
                    morph_list(side, positions);
                break;
            }
        }
    }

    // The polygon drawers stay out of line, to keep their arrays out of the frames of the recursion.
    [[gnu::noinline]] static void draw_flat_polygon(ModelOp op) {
        if (!faces_viewer(op))
            return;
        gr_setcolor(op.color());
        g3_draw_poly(Face(op).polygon());
    }

    // The face is read once, for the facing test and the light.
    [[gnu::noinline]] void draw_textured_polygon(ModelOp op) {
        op.with_face([&](const vms_vector& point, const vms_vector& normal) {
            if (!g3_check_normal_facing(point, normal))
                return;
            const fix brightness = glow_pending ? *glow : face_light(normal, light);
            glow_pending = false;
            const Face face(op, brightness);
            g3_draw_tmap_of_corners(face.polygon(), *bitmaps[op.texture()]);
        });
    }

    [[gnu::noinline]] static void draw_flat_fan(ModelOp op) {
        gr_setcolor(op.color());
        Face(op).for_each_triangle([](g3_polygon triangle, int) { g3_check_and_draw_poly(triangle); });
    }

    [[gnu::noinline]] void draw_textured_fan(ModelOp op) const {
        Face face(op);
        const uvl* uvls = face.lit_uvls(face_light(op.face_normal(), light));
        face.for_each_triangle([&](g3_polygon triangle, int k) {
            const uvl corners[] = {uvls[0], uvls[k - 1], uvls[k]};
            g3_check_and_draw_tmap(triangle, corners, *bitmaps[op.texture()]);
        });
    }

    void draw_rod(ModelOp op) const {
        g3_point bottom, top;
        g3_rotate_point(bottom, op.rod_bottom());
        g3_rotate_point(top, op.rod_top());
        g3_draw_rod_tmap(*bitmaps[op.index()], bottom, op.rod_bottom_width(), top, op.rod_top_width(), FIX_ONE);
    }

    void draw_sub_object(ModelOp op) {
        static constexpr vms_angvec zero_angles{};
        g3_start_instance_angles(op.origin(), angles ? &angles[op.index()] : &zero_angles);
        draw_list(op.sub_list(ModelOp::SUB_CALL_FIELD));
        g3_done_instance();
    }
};

} // namespace

void g3_set_interp_points(g3_point* points) { Interp_point_list = points; }

void g3_draw_polygon_model(const uint8_t* code, const raster_bitmap* const* bitmaps, const vms_angvec* angles,
                           fix light, const fix* glow) {
    if (code)
        Interpreter{bitmaps, angles, light, glow}.draw_list(code);
}

void g3_draw_morphing_model(const uint8_t* code, const raster_bitmap* const* bitmaps, const vms_angvec* angles,
                            fix light, std::span<const vms_vector> positions) {
    if (code)
        Interpreter{bitmaps, angles, light, nullptr}.morph_list(code, positions);
}
