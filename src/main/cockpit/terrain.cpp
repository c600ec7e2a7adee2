/*
 * Loads a height map, derives a light value for each point, and draws the cells as textured
 * triangles in painter's order, without a depth test of its own. load_terrain fills the heights
 * first and the lights from them, and must succeed before render_terrain is called. Rendering
 * walks rows and columns from the far edges towards the viewer's cell, takes rotated points from
 * GridPoints, and lets the caller draw the mine in the middle of that order. The grid size and
 * both tables are shared by all of this.
 */
#include "main/cockpit/terrain.h"

#include "core/error.h"
#include "graphics2d/iff.h"
#include "graphics3d/draw.h"
#include "graphics3d/view.h"
#include "texmap/texmap.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace {

constexpr int MIN_GRID_SIZE = 2;
constexpr int MAX_GRID_SIZE = 64;
constexpr int HEIGHT_LEVELS = 256;
constexpr fix GRID_SPACING = 40_fx;
constexpr int CELLS_PER_TEXTURE = 4;
constexpr int CELLS_AROUND_EXIT = 4;
constexpr vms_vector LIGHT_DIRECTION{0x2E14, 0xE8F5, 0x5EB8};

// Row by row, grid_size points to the row.
using Grid = std::array<uint8_t, MAX_GRID_SIZE * MAX_GRID_SIZE>;
Grid height_array;
Grid light_array;
int grid_size = 0;

// The rows are packed by the current size, not by MAX_GRID_SIZE: in a grid of 33, row 2 and column
// 5 give 2 * 33 + 5 = 71. Changing grid_size therefore changes the meaning of both tables.
int grid_index(int row, int column) { return row * grid_size + column; }

// One past the end of any row but the last is the start of the next, which only shades the map's edge.
vms_vector get_pnt(int row, int column) {
    const int last = grid_size - 1;
    row = std::min(row, last);
    if (row == last)
        column = std::min(column, last);
    return {GRID_SPACING * row, i2f(terrain_height(row, column)), GRID_SPACING * column};
}

// The mean light of the six triangles that meet at a point.
fix get_avg_light(int row, int column) {
    const vms_vector center = get_pnt(row, column);
    const std::array around{get_pnt(row - 1, column), get_pnt(row, column - 1), get_pnt(row + 1, column - 1),
                            get_pnt(row + 1, column), get_pnt(row, column + 1), get_pnt(row - 1, column + 1)};
    fix sum = 0;
    for (size_t i = 0; i < around.size(); ++i)
        sum -= vm_vec_dotprod(vm_vec_normal(center, around[i], around[(i + 1) % around.size()]), LIGHT_DIRECTION);
    // The cast keeps the division signed, as the sum can be negative.
    return sum / int(around.size());
}

// Stretches the lights over the whole range. The first row and column lack neighbours and copy the second.
void build_light_table() {
    std::array<fix, MAX_GRID_SIZE * MAX_GRID_SIZE> storage;
    const auto lights = std::span(storage).first(grid_size * grid_size);
    for (int row = 0; row < grid_size; ++row)
        for (int column = 0; column < grid_size; ++column)
            lights[grid_index(row, column)] = get_avg_light(std::max(row, 1), std::max(column, 1));

    const fix darkest = std::ranges::min(lights);
    const fix brightest = std::ranges::max(lights);
    std::ranges::transform(lights, light_array.begin(), [&](fix light) {
        // A map with equal light everywhere skips the stretch, which would divide by zero. The cap
        // matters because FIX_ONE >> 8 is 256 and would wrap to 0 in a byte; FIX_ONE - 1 gives
        // 255, and a light halfway up gives 128.
        if (darkest != brightest)
            light = std::min(fixdiv(light - darkest, brightest - darkest), FIX_ONE - 1);
        return uint8_t(light >> 8);
    });
}

// Visits 0..count - 1 from both ends towards `nearest`, which comes last.
template <class Visit> void far_to_near(int count, int nearest, Visit visit) {
    // With a count of 5 and a nearest of 2 the order is 0, 1, 4, 3, 2. `nearest` may equal
    // `count`, for a viewer past the far edge; the second loop is then empty.
    for (int i = 0; i < nearest; ++i)
        visit(i);
    for (int i = count - 1; i >= nearest; --i)
        visit(i);
}

// Only one point is rotated: the rest are reached by adding steps in view space.
class GridPoints {
public:
    // The view is baked in here, so an object serves a single frame and must be built after the
    // view is set.
    GridPoints(const vms_vector& origin, const vms_matrix& orient)
        : up_(orient.up), row_step_(g3_rotate_delta_vec(orient.right * GRID_SPACING)),
          column_step_(g3_rotate_delta_vec(orient.forward * GRID_SPACING)) {
        g3_rotate_point(origin_, origin);
    }

    // Two neighbouring rows stay valid together.
    std::span<g3_point> row(int index) {
        // Even and odd rows have a slot each, so a row and its successor never displace one
        // another, but row 4 overwrites row 2. In a steady walk one of the two rows is already
        // held and only the other is computed.
        auto& [held, points] = rows_[index & 1];
        if (held != index) {
            held = index;
            g3_point ground = origin_;
            ground += row_step_ * i2f(index);
            for (int column = 0; column < grid_size; ++column, ground += column_step_)
                g3_add_delta_vec(points[column], ground, get_dy_vec(terrain_height(index, column)));
        }
        return points;
    }

private:
    const vms_vector& get_dy_vec(int height) {
        // Points of equal height share one rotated vector, so a frame rotates at most
        // HEIGHT_LEVELS of them, however many points there are.
        if (!rise_known_[height])
            rises_[height] = g3_rotate_delta_vec(up_ * i2f(height));
        rise_known_[height] = true;
        return rises_[height];
    }

    struct Row {
        // No row has this number, so the first request always fills the slot.
        int index = -1;
        std::array<g3_point, MAX_GRID_SIZE> points;
    };

    vms_vector up_, row_step_, column_step_;
    g3_point origin_;
    std::array<Row, 2> rows_;
    std::array<vms_vector, HEIGHT_LEVELS> rises_;
    std::bitset<HEIGHT_LEVELS> rise_known_;
};

uvl corner_uvl(int row, int column) {
    // The texture repeats after four cells, as row 4 gives 1.0. Light 255 becomes 0xFF00, just
    // below FIX_ONE.
    return {i2f(row) / CELLS_PER_TEXTURE, i2f(column) / CELLS_PER_TEXTURE, terrain_light(row, column) << 8};
}

void draw_cell(int row, int column, std::span<g3_point> this_row, std::span<g3_point> next_row,
               const raster_bitmap& texture) {
    const std::array points{&this_row[column], &this_row[column + 1], &next_row[column], &next_row[column + 1]};
    // A bit survives the AND only if all four corners lie outside the same edge of the view. A
    // cell whose corners are out on different sides may still cross the screen and is drawn.
    if (points[0]->codes & points[1]->codes & points[2]->codes & points[3]->codes)
        return;
    const std::array uvls{corner_uvl(row, column), corner_uvl(row, column + 1), corner_uvl(row + 1, column),
                          corner_uvl(row + 1, column + 1)};
    // Both triangles run the same way round and share the diagonal from corner 1 to corner 2, the
    // same split that get_avg_light uses for its neighbours.
    for (const auto [a, b, c] : {std::array{0, 1, 2}, std::array{1, 3, 2}}) {
        const std::array triangle{points[a], points[b], points[c]};
        const std::array triangle_uvls{uvls[a], uvls[b], uvls[c]};
        g3_check_and_draw_tmap(triangle, triangle_uvls.data(), texture);
    }
}

} // namespace

bool load_terrain(const char* filename) {
    OwnedBitmap picture;
    if (const int error = iff_read_bitmap(filename, picture, nullptr); error != IFF_NO_ERROR)
        Error("File %s - IFF error: %s", filename, iff_errormsg(error));
    if (picture.w != picture.h || picture.w < MIN_GRID_SIZE || picture.w > MAX_GRID_SIZE)
        return false;

    // Set only after the checks, so a refused picture leaves the previous terrain whole. The copy
    // below already needs the new size for its indices.
    grid_size = picture.w;
    for (int row = 0; row < grid_size; ++row)
        std::copy_n(picture.row(row), grid_size, &height_array[grid_index(row, 0)]);
    const auto heights = std::span(height_array).first(grid_size * grid_size);
    const uint8_t lowest = std::ranges::min(heights);
    for (uint8_t& height : heights)
        height -= lowest;
    build_light_table();
    return true;
}

int terrain_height(int row, int column) { return height_array[grid_index(row, column)]; }

int terrain_light(int row, int column) { return light_array[grid_index(row, column)]; }

void render_terrain(const TerrainPlacement& placement, const raster_bitmap& texture, const vms_vector& viewer,
                    FunctionRef<void()> draw_mine) {
    const vms_matrix& orient = placement.surface_orient;
    const int exit_row = placement.exit_point_bmy;
    const int exit_column = placement.exit_point_bmx;
    // The world position of row 0, column 0. With the exit at row 3 and column 5 it lies 120 units
    // back along the right vector and 200 back along the forward one.
    const vms_vector origin = placement.mine_ground_exit_point - orient.right * (GRID_SPACING * exit_row) -
                              orient.forward * (GRID_SPACING * exit_column);
    const int cells = grid_size - 1;
    const auto viewer_cell = [&](const vms_vector& axis) {
        // Dividing one fix by another leaves a plain count: 130 units along the axis is cell 3.
        // The clamp covers a viewer beside the grid.
        return std::clamp(vm_vec_dotprod(viewer - origin, axis) / GRID_SPACING, 0, cells);
    };
    // Cell n lies between points n and n + 1, so point 3 is touched by cells 2 and 3.
    const auto touches = [](int cell, int point) { return cell == point || cell == point - 1; };

    Interpolation_method = INTERPOLATE_LINEAR;
    GridPoints grid(origin, orient);
    const int viewer_column = viewer_cell(orient.forward);
    int exit_cells_drawn = 0;
    far_to_near(cells, viewer_cell(orient.right), [&](int row) {
        const std::span<g3_point> this_row = grid.row(row);
        const std::span<g3_point> next_row = grid.row(row + 1);
        far_to_near(cells, viewer_column, [&](int column) {
            draw_cell(row, column, this_row, next_row, texture);
            // The exit has to be an inner point of the grid. On row 0 only two cells touch it, the
            // count never reaches four and the mine is not drawn.
            if (touches(row, exit_row) && touches(column, exit_column) && ++exit_cells_drawn == CELLS_AROUND_EXIT)
                draw_mine();
        });
    });
}
