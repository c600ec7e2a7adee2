/*
 * Tests the renderer by the pixels it leaves on the screen and by its list of visited segments.
 * The corridor tests change a wall, a texture or the view, call render() and compare the middle
 * pixel or N_render_segs. Maze replaces the corridor with cubes on a grid: its constructor numbers
 * the cells, then dig() links them and shares their corners. For a ship placed at random,
 * hue_by_ray() works out the expected colour from the grid alone, but it uses the view of the last
 * frame, so render() has to come first.
 */
#include "scene.h"

#include "graphics3d/view.h"
#include "main/data/game_tables.h"
#include "main/data/texmerge.h"
#include "main/render/faces.h"
#include "main/render/render.h"
#include "main/render/sibling_order.h"
#include "main/render/visibility.h"
#include "main/world/geometry.h"
#include "support/process.h"
#include "support/screenshot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace {

using Visibility = Scene;

TEST_F(Visibility, ACorridorEndsInBlackAtTheRenderDepth) {
    EXPECT_EQ(render(), 0);
    // The ship's own segment 0 and the 16 beyond it make 17 entries, the last of which is entry
    // 16.
    ASSERT_EQ(N_render_segs, 17);
    EXPECT_EQ(first_terminal_seg, 16);
    // The corridor is straight, so entry n is segment n, and its window may only shrink from one
    // entry to the next.
    for (int entry = 1; entry < 17; ++entry) {
        EXPECT_EQ(Render_list[entry], entry);
        EXPECT_EQ(Seg_depth[entry], entry - 1);
        const render_window &outer = render_windows[entry - 1], &inner = render_windows[entry];
        EXPECT_TRUE(inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                    inner.bot <= outer.bot);
    }
    EXPECT_EQ(std::ranges::count(Automap_visited, 1), 17);
    EXPECT_EQ(count_pixels(grd_curcanv->bitmap, test_color(HUE_MAGENTA)), 0);
    EXPECT_EQ(FrameCount, 1);

    Render_depth = 0;
    render();
    EXPECT_EQ(N_render_segs, 1);
}

TEST_F(Visibility, StopsAtAClosedDoorButNotAtAnOpenOneOrAGrate) {
    wall& door = add_wall(2, SIDE_FRONT, WALL_TYPE_DOOR);
    side& face = Segments[2].sides[SIDE_FRONT];
    face.tmap_num = RED;
    EXPECT_EQ(render(), RED);
    // Segments 0, 1 and 2 are listed; the closed door on the front of 2 keeps 3 out.
    EXPECT_EQ(N_render_segs, 3);

    door.flags = WALL_FLAG_DOOR_OPENED;
    render();
    EXPECT_EQ(N_render_segs, 17);

    // The door is closed again, but the grate's texture has transparent pixels, so the segments
    // behind it must still be listed.
    door.flags = 0;
    face.tmap_num = GRATE;
    EXPECT_EQ(render(), 0);
    EXPECT_EQ(N_render_segs, 17);
    EXPECT_GT(count_pixels(grd_curcanv->bitmap, YELLOW), 3000);
}

TEST_F(Visibility, TheRearViewLooksBackAndAnExitIsLeftUndrawn) {
    Rear_view = true;
    Segments[0].sides[SIDE_BACK].tmap_num = RED;
    EXPECT_EQ(render(), RED);
    EXPECT_EQ(N_render_segs, 1);
    Segments[0].children[SIDE_BACK] = SEGMENT_EXIT;
    // The side that leads to the exit is not painted, so the magenta from clearing the screen is
    // still there.
    EXPECT_EQ(render(), test_color(HUE_MAGENTA));
}

TEST_F(Visibility, TheHeadCanTurnAwayFromTheReticle) {
    Use_player_head_angles = true;
    Player_head_angles.heading = QUARTER_TURN;
    Segments[0].sides[SIDE_RIGHT].tmap_num = RED;
    EXPECT_EQ(render(), RED);
}

TEST_F(Visibility, TheListIsCutWhenItIsFull) {
    build(600);
    // Dividing z by 20 packs 600 segments into the length of 30, so that the full list ends the
    // walk and not the distance.
    for (vms_vector& vertex : Vertices)
        vertex.z /= 20;
    validate_segment_all();
    Render_depth = 1000;
    render();
    EXPECT_EQ(N_render_segs, 500);
    EXPECT_EQ(first_terminal_seg, 498);
}

TEST_F(Visibility, BadTextureNumbersFallBack) {
    texmerge_init(10);
    Rear_view = true;
    // Texture 0 is what a bad base number falls back to; making it blue tells it apart from the
    // red base.
    Textures[0] = BLUE;
    side& face = Segments[0].sides[SIDE_BACK];
    // Bases -5 and 800 are out of range and show texture 0. Overlay 900 is out of range too, so
    // the red base stays visible, while the valid green overlay covers it.
    for (auto [base, overlay, seen] :
         {std::tuple{-5, 0, BLUE}, {800, 0, BLUE}, {RED, 0x4000 | 900, RED}, {RED, GREEN, GREEN}}) {
        face.tmap_num = int16_t(base);
        face.tmap_num2 = uint16_t(overlay);
        EXPECT_EQ(render(), seen);
    }
    face.type = 7;
    EXPECT_TRUE(contains(fatal_error_of([] { render_side(0, SIDE_BACK); }),
                         "Illegal side type in render_side, type = 7, segment # = 0, side # = 5"));
}

// A mine of cubes on a grid, with junctions, loops on two floors and a hall. Each wall has a hue of its own.
class Maze : public Scene {
protected:
    using Cell = std::array<int, 3>;
    // Indexed by side number: the step from a cell to its neighbour through that side. The order
    // has to agree with the sides of a segment, since dig() fills children with it.
    static constexpr Cell SIDE_STEPS[] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Indexed by slot in segment::verts: the corner's offset from the cell's lowest corner.
    static constexpr Cell CORNERS[] = {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0},
                                       {1, 1, 1}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1}};

    Maze() {
        const std::string_view floors[2][5] = {{"#######", "#.#.###", "#######", "..#....", "####..."},
                                               {"#...###", "#...#.#", "###.###", "..#....", "..#...."}};
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 5; ++z)
                for (int x = 0; x < 7; ++x)
                    if (floors[y][z][x] == '#')
                        cells_.emplace(Cell{x, y, z}, int(cells_.size()));
        // This makes 24 + 15 = 39 segments in a row. dig() then rewires them, which it can do only
        // once cells_ is complete, because it looks up neighbours there.
        build(int(cells_.size()));
        for (const auto& [cell, segnum] : cells_)
            dig(cell, segnum);
        Highest_vertex_index = (Num_vertices = int(vertices_.size())) - 1;
        validate_segment_all();
    }

    static Cell plus(Cell a, Cell b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
    // The six sides of one cube get six different hues, as sidenum runs through 0 to 5. Side 3 of
    // segment 2 gives (10 + 3) % 6 = 1.
    static TestHue hue_of_wall(int segnum, int sidenum) { return TestHue((segnum * 5 + sidenum) % 6); }

    void dig(Cell cell, int segnum) {
        segment& seg = Segments[segnum];
        for (int slot = 0; slot < 8; ++slot) {
            const Cell corner = plus(cell, CORNERS[slot]);
            // emplace() keeps the number of a corner that is already known, so adjoining cubes
            // share vertices. A new corner gets the next free number, which is the size of the map
            // before the insertion.
            seg.verts[slot] = int16_t(vertices_.emplace(corner, int(vertices_.size())).first->second);
            Vertices[seg.verts[slot]] = at(20 * corner[0], 20 * corner[1], 20 * corner[2]);
        }
        for (int sidenum = 0; sidenum < 6; ++sidenum) {
            const auto neighbor = cells_.find(plus(cell, SIDE_STEPS[sidenum]));
            seg.children[sidenum] = int16_t(neighbor == cells_.end() ? SEGMENT_NONE : neighbor->second);
            seg.sides[sidenum].tmap_num = test_color(hue_of_wall(segnum, sidenum));
        }
    }

    Cell place_ship_at_random() {
        const Cell cell = std::next(cells_.begin(), random_() % cells_.size())->first;
        // Between 2 and 18 units into the 20-unit cube. The margin of 2 exceeds the 1.8 by which
        // BentWallsLeaveNoGaps shifts vertices, so the ship stays inside there too.
        const auto inside = [&](int axis) { return i2f(20 * cell[axis] + 2) + fix(random_() % 16_fx); };
        move_to(*ConsoleObject, {inside(0), inside(1), inside(2)});
        ConsoleObject->orient = vm_angles_2_matrix({fixang(random_()), fixang(random_()), fixang(random_())});
        return cell;
    }

    // Follows the ray through a pixel from cube to cube.
    TestHue hue_by_ray(Cell cell, int x, int y) const {
        const vms_vector ray = g3_point_2_vec(x, y);
        for (;;) {
            // The ray leaves the cube through the side whose plane it reaches first. Sides it runs
            // along or away from have no positive speed and are passed over.
            int exit = 0;
            double nearest = INFINITY;
            for (int sidenum = 0; sidenum < 6; ++sidenum) {
                const auto [dx, dy, dz] = SIDE_STEPS[sidenum];
                const vms_vector outwards = at(dx, dy, dz),
                                 center = at(20 * cell[0] + 10, 20 * cell[1] + 10, 20 * cell[2] + 10);
                // The way is the eye's distance to the side's plane, measured along the side's
                // normal. With the eye 3 units from the centre towards that side, it is 10 - 3 =
                // 7. The eye stays put while the cell advances, so the ways grow from cube to
                // cube.
                const double speed = vm_vec_dotprod(ray, outwards),
                             way = 10_fx + vm_vec_dotprod(center - Viewer_eye, outwards);
                if (speed > 0 && way / speed < nearest) {
                    nearest = way / speed;
                    exit = sidenum;
                }
            }
            // No cell behind the exit means that the ray has hit a wall.
            if (!cells_.contains(plus(cell, SIDE_STEPS[exit])))
                return hue_of_wall(cells_.at(cell), exit);
            cell = plus(cell, SIDE_STEPS[exit]);
        }
    }

    std::map<Cell, int> cells_, vertices_;
    // A fixed seed, so that a failing frame comes up again in the next run.
    std::mt19937 random_{9};
};

TEST_F(Maze, EveryPixelShowsTheNearestWall) {
    const GuardedCanvas canvas(300, 200);
    int wrong = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const Cell cell = place_ship_at_random();
        render();
        EXPECT_LT(count_pixels(canvas.bitmap(), test_color(HUE_MAGENTA)), 30) << "frame " << frame;

        // Along the edges between walls a pixel may go either way.
        for (int y = 5; y < 200; y += 19) {
            for (int x = 5; x < 300; x += 17) {
                const TestHue drawn = hue_of(canvas.bitmap().row(y)[x]);
                // A sample is wrong only if its hue matches none of five rays: its own and those 2
                // pixels to the left, right, above and below.
                wrong += std::ranges::none_of(std::array{0, -2, 2}, [&](int dx) {
                    return hue_by_ray(cell, x + dx, y) == drawn || hue_by_ray(cell, x, y + dx) == drawn;
                });
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(canvas.guard_is_intact());
}

TEST_F(Maze, BentWallsLeaveNoGaps) {
    // Each coordinate moves by up to 1.8 units either way. Cubes share their vertices, so
    // neighbouring walls bend together and any gap is the renderer's doing.
    for (vms_vector& vertex : std::span(Vertices).first(Num_vertices))
        for (fix* coordinate : {&vertex.x, &vertex.y, &vertex.z})
            *coordinate += fix(random_() % 3.6_fx) - 1.8_fx;
    validate_segment_all();
    const GuardedCanvas canvas(300, 200);
    int gaps = 0;
    for (int frame = 0; frame < 200; ++frame) {
        place_ship_at_random();
        render();
        gaps += count_pixels(canvas.bitmap(), test_color(HUE_MAGENTA));
        if (frame == 4)
            screenshot("maze");
    }
    // This is the sum over 200 frames of 60,000 pixels each.
    EXPECT_LT(gaps, 100);
    EXPECT_TRUE(canvas.guard_is_intact());
}

TEST_F(Maze, NeighborsThatShareNoEdgeAreLeftUnordered) {
    // Random vertex numbers tear the cubes apart, so neighbours need not have an edge in common.
    // Only getting through the frames is tested, not the picture.
    for (int i = 0; i < 20; ++i)
        Segments[random_() % cells_.size()].verts[random_() % 8] = int16_t(random_() % Num_vertices);
    for (int frame = 0; frame < 50; ++frame) {
        place_ship_at_random();
        render();
    }
    EXPECT_EQ(FrameCount, 50);
}

// Of two neighbours through sides that meet along an edge, the one that the eye looks at across the other's outer
// wall is the nearer. Each eye asks about every pair again, so what is remembered from one must hold for the next.
TEST_F(Maze, NeighboursAreOrderedNearestFirst) {
    int pairs = 0;
    for (const auto& [cell, segnum] : cells_) {
        const segment& seg = Segments[segnum];
        for (int a = 0; a < 6; ++a) {
            for (int b = 0; b < 6; ++b) {
                // Opposite sides have no common edge, and a negative child is no neighbour.
                if (a == b || Side_opposite[a] == b || seg.children[a] < 0 || seg.children[b] < 0)
                    continue;
                ++pairs;
                // Beyond the neighbour through a, out along b and well back along a: the one through b is nearer.
                const auto coordinate = [&](int axis) {
                    // With a towards +x and b towards +y, the eye is at (-100, 60, 0) from the
                    // centre of the cube. The outer wall of b's neighbour is at y = 30, so the eye
                    // is beyond it.
                    return 20 * cell[axis] + 10 + 60 * SIDE_STEPS[b][axis] - 100 * SIDE_STEPS[a][axis];
                };
                Viewer_eye = at(coordinate(0), coordinate(1), coordinate(2));
                // Both starting orders must give the same result, so leaving the array as it was
                // cannot pass.
                for (std::array sides : {std::array{a, b}, std::array{b, a}}) {
                    sort_seg_children(seg, sides);
                    EXPECT_EQ(sides, (std::array{b, a})) << "segment " << segnum << ", sides " << a << " and " << b;
                }
            }
        }
    }
    // Keeps the test from passing with hardly anything compared.
    EXPECT_GT(pairs, 20);
}

} // namespace
