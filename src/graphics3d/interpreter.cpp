#include "graphics3d/interpreter.h"

#include "core/processor.h"
#include "graphics2d/canvas.h"
#include "graphics3d/draw.h"
#include "graphics3d/model_code.h"
#include "graphics3d/view.h"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace {

g3_point* Interp_point_list = nullptr;

// Full light for a face that is turned squarely to the viewer, a quarter for one seen edge-on.
fix face_light(const vms_vector& normal, fix object_light) {
    return fixmul(-vm_vec_dotprod(View_matrix.forward, normal) * 3 / 4 + FIX_ONE / 4, object_light);
}

#ifdef __SSE2__
// With AVX2 the points of a model are rotated and coded four at a time, by the same products and sums, so exactly as
// g3_rotate_point_inline does.
const bool CAN_ROTATE_FOUR = has_avx2();
constexpr int POINTS_AT_ONCE = 4;

#define FOUR_AT_ONCE [[gnu::target("avx2"), gnu::always_inline]] inline

// What vpmuldq multiplies: a number in the bottom word of each pair.
FOUR_AT_ONCE __m256i spread(fix value) { return _mm256_set1_epi32(value); }

// The view, spread over the lanes.
class FourPoints {
public:
    FOUR_AT_ONCE FourPoints()
        : right_{spread(View_matrix.right.x), spread(View_matrix.right.y), spread(View_matrix.right.z)},
          up_{spread(View_matrix.up.x), spread(View_matrix.up.y), spread(View_matrix.up.z)},
          forward_{spread(View_matrix.forward.x), spread(View_matrix.forward.y), spread(View_matrix.forward.z)},
          from_xy_(pairs(View_position.x, View_position.y)), from_yz_(pairs(View_position.y, View_position.z)) {}

    // Rotates and codes the four points at `source`, as the model stores them, into `dest`.
    FOUR_AT_ONCE void rotate(g3_point* dest, const uint8_t* source) const {
        constexpr int VECTOR_BYTES = 3 * sizeof(fix);
        const __m128i offsets = _mm_setr_epi32(0, VECTOR_BYTES, 2 * VECTOR_BYTES, 3 * VECTOR_BYTES);
        // Each point's x and y, and its y and z, in a pair of words, seen from the eye.
        const __m256i xy =
            _mm256_sub_epi32(_mm256_i32gather_epi64(reinterpret_cast<const long long*>(source), offsets, 1), from_xy_);
        const __m256i yz = _mm256_sub_epi32(
            _mm256_i32gather_epi64(reinterpret_cast<const long long*>(source + sizeof(fix)), offsets, 1), from_yz_);
        const __m256i z = _mm256_srli_epi64(yz, 32);
        // The bottom word of a sum shifted down is the fix; one shifted up by 16 has it in the top word instead.
        const __m256i across = _mm256_srli_epi64(dot(xy, yz, z, right_), 16);
        const __m256i down = _mm256_slli_epi64(dot(xy, yz, z, up_), 16);
        const __m256i depths = _mm256_srli_epi64(dot(xy, yz, z, forward_), 16);
        const __m256i places = _mm256_blend_epi32(across, down, 0b10101010); // x and y of each point
        const __m256i depth_by_each = _mm256_shuffle_epi32(depths, _MM_SHUFFLE(2, 2, 0, 0));

        // g3_code_point's tests, x's and y's side by side, added up in the bottom word of each pair. The codes go
        // with the flags, which are cleared, in one word.
        const __m256i in_front = _mm256_sub_epi32(_mm256_setzero_si256(), depth_by_each);
        const __m256i sides = _mm256_or_si256(
            _mm256_and_si256(_mm256_cmpgt_epi32(in_front, places), pairs(G3_CLIP_LEFT, G3_CLIP_BOTTOM)),
            _mm256_and_si256(_mm256_cmpgt_epi32(places, depth_by_each), pairs(G3_CLIP_RIGHT, G3_CLIP_TOP)));
        const __m256i behind = _mm256_slli_epi32(_mm256_srli_epi32(depths, 31), 7);
        static_assert(G3_CLIP_BEHIND == 0x80);
        const __m256i codes = _mm256_or_si256(_mm256_or_si256(sides, _mm256_srli_epi64(sides, 32)), behind);

        store(dest, _mm256_castsi256_si128(places), _mm256_castsi256_si128(depths), _mm256_castsi256_si128(codes));
        store(dest + 2, _mm256_extracti128_si256(places, 1), _mm256_extracti128_si256(depths, 1),
              _mm256_extracti128_si256(codes, 1));
    }

private:
    FOUR_AT_ONCE static __m256i pairs(int32_t first, int32_t second) {
        return _mm256_setr_epi32(first, second, first, second, first, second, first, second);
    }

    struct Row {
        __m256i x, y, z;
    };

    FOUR_AT_ONCE static __m256i dot(__m256i xy, __m256i yz, __m256i z, const Row& row) {
        return _mm256_add_epi64(_mm256_add_epi64(_mm256_mul_epi32(xy, row.x), _mm256_mul_epi32(yz, row.y)),
                                _mm256_mul_epi32(z, row.z));
    }

    // Two points, from the bottom word of each of their pairs. The word stored at the codes, which come after eight
    // fixes, holds the flags and the padding too.
    FOUR_AT_ONCE static void store(g3_point* dest, __m128i places, __m128i depths, __m128i codes) {
        static_assert(sizeof(g3_point) == 9 * sizeof(fix));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&dest[0].x), places);
        _mm_storeu_si32(&dest[0].z, depths);
        _mm_storeu_si32(&dest[0].codes, codes);
        const int64_t second_place = _mm_extract_epi64(places, 1);
        std::memcpy(&dest[1].x, &second_place, sizeof(second_place));
        dest[1].z = _mm_extract_epi32(depths, 2);
        _mm_storeu_si32(&dest[1].codes, _mm_srli_si128(codes, 8));
    }

    Row right_, up_, forward_;
    __m256i from_xy_, from_yz_;
};

// The points from `first` to before `end`, at least four of them: the last four may be rotated again.
[[gnu::target("avx2"), gnu::noinline]] void rotate_four_at_a_time(g3_point* points, const uint8_t* source, int first,
                                                                  int end) {
    constexpr int VECTOR_BYTES = 3 * sizeof(fix);
    const FourPoints view;
    for (int i = first; i < end - POINTS_AT_ONCE; i += POINTS_AT_ONCE)
        view.rotate(points + i, source + VECTOR_BYTES * i);
    view.rotate(points + end - POINTS_AT_ONCE, source + VECTOR_BYTES * (end - POINTS_AT_ONCE));
}
#undef FOUR_AT_ONCE
#endif

void rotate_point_list(ModelOp op, std::span<const vms_vector> replacements = {}) {
    g3_point* const points = Interp_point_list + op.first_point();
    const int replaced = std::min(op.count(), int(replacements.size()));
    for (int i = 0; i < replaced; ++i)
        g3_rotate_point_inline(points[i], replacements[i]);
#ifdef __SSE2__
    if (CAN_ROTATE_FOUR && op.count() - replaced >= POINTS_AT_ONCE)
        return rotate_four_at_a_time(points, op.points(), replaced, op.count());
#endif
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
