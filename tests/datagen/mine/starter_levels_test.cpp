// The levels of the built starter data, as the game's own loader, geometry and renderer see them.
#include "core/bounds.h"
#include "core/cfile.h"
#include "datagen/starter/levels.h"
#include "graphics2d/blit.h"
#include "graphics2d/screen.h"
#include "graphics3d/view.h"
#include "main/ai/robot_info.h"
#include "main/data/game_tables.h"
#include "main/data/level.h"
#include "main/data/mission.h"
#include "main/data/texmerge.h"
#include "main/render/render.h"
#include "main/render/visibility.h"
#include "main/weapons/powerup.h"
#include "main/world/effects.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/ray_cast.h"
#include "main/world/stations.h"
#include "main/world/trigger.h"
#include "main/world/wall.h"
#include "support/screenshot.h"
#include "support/test_screen.h"
#include "texmap/texmap.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string_view>
#include <vector>

namespace {

// Loads the built data into the game's global tables, which the tests then read directly. The
// folder has to be set before the palette, the tables and the mission are read from it.
class StarterLevels : public testing::Test {
protected:
    StarterLevels() {
        open_test_screen();
        cfile_use_alternate_hogdir(KORVANE_DATA_DIR);
        gr_use_palette_table("palette.256");
        bm_init();
        init_objects();
        load_mission(BUILT_IN_MISSION);
    }

    template <class Check> static void for_each_level(Check check) {
        // Secret levels have numbers below zero, and 0 is no level. Each load overwrites the
        // globals, so a check must not keep references into them. A failed assertion inside a
        // check ends only that check, and the next level still follows.
        for (int number = Last_secret_level; number <= Last_level; ++number) {
            if (number == 0)
                continue;
            SCOPED_TRACE(level_file_name(number));
            ASSERT_EQ(load_level(level_file_name(number)), 0);
            check(number);
        }
    }

    // Made anew on each call, because num_objects changes with the level.
    static std::span<object> objects() { return std::span(Objects).first(num_objects); }
};

bool ship_reaches_side(int segnum, int sidenum) {
    // Flies a ball of the ship's own size from the middle of the segment to the middle of the
    // side; hitting nothing means that the ship fits.
    const fvi_query flight{.p0 = compute_segment_center(Segments[segnum]),
                           .p1 = compute_center_point_on_side(Segments[segnum], sidenum),
                           .startseg = segnum,
                           .rad = ConsoleObject->size};
    return find_vector_intersection(flight).hit_type == HIT_TYPE_NONE;
}

TEST_F(StarterLevels, AreSoundToTheGamesGeometry) {
    for_each_level([](int) {
        for (int segnum = 0; segnum < Num_segments; ++segnum) {
            const segment& seg = Segments[segnum];
            const seg_masks ship_at_center = get_seg_masks(compute_segment_center(seg), segnum, ConsoleObject->size);
            // A bit set here would put the centre itself beyond one of the sides.
            ASSERT_EQ(ship_at_center.centermask, 0) << segnum;
            for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
                if (seg.children[sidenum] < 0) {
                    // At a closed side, even the ship's hull must stay inside.
                    ASSERT_FALSE(ship_at_center.sidemask & 1 << sidenum) << segnum;
                    continue;
                }
                const segment& neighbour = Segments[seg.children[sidenum]];
                // A passage has to lead both ways: the neighbour must have a side that points
                // back.
                const int back = find_connect_side(seg, neighbour);
                ASSERT_NE(back, -1);
                // The same corners in any order, since each segment lists them from its own side.
                ASSERT_TRUE(std::ranges::is_permutation(get_side_verts(segnum, sidenum),
                                                        get_side_verts(seg.children[sidenum], back)));
                // A wall stands on both faces of a passage or on neither.
                ASSERT_EQ(seg.sides[sidenum].wall_num == -1, neighbour.sides[back].wall_num == -1);
                // Sides with a wall are left out, because a closed door would stop the flight.
                ASSERT_TRUE(seg.sides[sidenum].wall_num != -1 || ship_reaches_side(segnum, sidenum)) << segnum;
            }
        }
        // Reactors and hostages may touch the walls; other objects must stand free.
        for (object& obj : objects())
            EXPECT_TRUE(obj.type == OBJECT_TYPE_REACTOR || obj.type == OBJECT_TYPE_HOSTAGE ||
                        !object_intersects_wall(obj))
                << "object " << object_number(obj) << " of type " << int(obj.type);
    });
}

TEST_F(StarterLevels, GrowAndTogetherShowEverythingTheGameHas) {
    // Gathered over all levels and compared at the end, as no single level has to hold everything.
    std::set<int> robots, behaviors, powerups, wall_types, keys, secret_exits;
    std::set<std::string> names;
    int trigger_flags = 0, makers = 0, hidden_doors = 0, lava = 0;
    for_each_level([&](int number) {
        names.insert(Current_level_name);
        if (number == 1 || number == Last_level) {
            // From 45 to 75 segments in the first level, and from 740 to 860 in the last.
            EXPECT_NEAR(Num_segments, number == 1 ? 60 : 800, number == 1 ? 15 : 60);
        }
        for (const object& obj : objects()) {
            if (obj.type == OBJECT_TYPE_ROBOT) {
                robots.insert(obj.id);
                behaviors.insert(obj.ai.behavior);
            } else if (obj.type == OBJECT_TYPE_POWERUP) {
                powerups.insert(obj.id);
                EXPECT_EQ(obj.clip.vclip_num, Powerup_info[obj.id].powerup_clip);
            }
        }
        for (const wall& w : std::span(Walls).first(Num_walls)) {
            wall_types.insert(w.type);
            keys.insert(w.keys);
            // The test for a clip comes first, since a negative number must not be used as an
            // index.
            hidden_doors += w.clip >= 0 && (WallAnims[w.clip].flags & WALL_CLIP_HIDDEN);
        }
        for (const trigger& t : std::span(Triggers).first(Num_triggers)) {
            trigger_flags |= t.flags;
            if (t.flags & TRIGGER_SECRET_EXIT)
                secret_exits.insert(number);
        }
        makers += Num_robot_centers;
        // Counts floors only, by whether their texture does damage.
        for (const segment& seg : std::span(Segments).first(Num_segments))
            lava += TmapInfo[seg.sides[SIDE_BOTTOM].tmap_num].damage > 0;
    });

    // A set drops repeats, so two levels of the same name would make this fall short.
    EXPECT_EQ(names.size(), 30u);
    EXPECT_EQ(std::ssize(robots), N_robot_types);
    // Compared as whole sets, so an unexpected value fails as well as a missing one.
    EXPECT_EQ(behaviors, (std::set{128, 129, 130, 131, 132, 133}));
    EXPECT_EQ(powerups, (std::set{0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25}));
    EXPECT_EQ(wall_types, (std::set{1, 2, 3, 4, 5}));
    EXPECT_EQ(keys, (std::set{1, 2, 4, 8}));
    // All ten low bits, each set by at least one trigger, and no other.
    EXPECT_EQ(trigger_flags, 0x3FF);
    EXPECT_EQ(secret_exits, (std::set{10, 21, 24}));
    // The smallest is above zero only if all three are.
    EXPECT_GT(std::min({makers, hidden_doors, lava}), 0);
}

// The robot of the briefing's page that says "Practise on these".
int practice_robot() {
    const std::vector<uint8_t> script = cfload("briefing.tex").value();
    const std::string_view text(reinterpret_cast<const char*>(script.data()), script.size());
    // Searches backwards from the phrase to the nearest "$R" before it. The robot is the single
    // digit after that mark.
    const size_t page = text.rfind("$R", text.find("Practise on these"));
    return page == std::string_view::npos ? -1 : text[page + 2] - '0';
}

// By the number of segments between them, and through any door.
std::vector<int> distances_from(int start) {
    std::vector<int> distance(Num_segments, -1), queue{start};
    distance[start] = 0;
    // Breadth first: a segment joins the queue when it is first met, which is by a shortest way,
    // and its distance then keeps it from joining again. The queue grows during the loop, so it is
    // walked by index.
    for (size_t next = 0; next < queue.size(); ++next)
        for (const int child : Segments[queue[next]].children)
            if (in_range(child, Num_segments) && distance[child] < 0) {
                distance[child] = distance[queue[next]] + 1;
                queue.push_back(child);
            }
    return distance;
}

TEST_F(StarterLevels, TheFirstMineOpensWithTheRobotsThatTheBriefingHasBeginnersPractiseOn) {
    constexpr int GANG_SPREAD = 4; // segments, across the room that holds the nearest robots
    const int practice = practice_robot();
    ASSERT_GE(practice, 0);
    // Loaded before the distances are taken, as they start from the player's segment in this
    // level.
    ASSERT_EQ(load_level(level_file_name(1)), 0);
    const std::vector<int> distance = distances_from(ConsoleObject->segnum);
    std::vector<std::pair<int, int>> robots; // distance and kind
    for (const object& obj : objects())
        if (obj.type == OBJECT_TYPE_ROBOT)
            robots.emplace_back(distance[obj.segnum], obj.id);
    // Pairs sort by distance first, so the nearest robot comes to the front.
    std::ranges::sort(robots);
    ASSERT_FALSE(robots.empty());

    bool harder_further_in = false;
    for (const auto& [how_far, kind] : robots) {
        // If the nearest robot is 3 segments away, all up to 7 must be of the practice kind, and
        // at least one beyond must differ.
        if (how_far <= robots.front().first + GANG_SPREAD)
            EXPECT_EQ(kind, practice) << how_far << " segments in";
        else
            harder_further_in |= kind != practice;
    }
    EXPECT_TRUE(harder_further_in);
}

TEST_F(StarterLevels, ComeOutTheSameOnEveryRun) {
    // Makes the level again and compares it byte by byte with the file, so anything that varies
    // between runs shows up.
    EXPECT_EQ(cfload("level04.rkl"), datagen::write_level(datagen::starter::make_level(4)));
}

// With KORVANE_SCREENSHOTS set, this leaves a sheet of views of each level.
using LongStarterLevels = StarterLevels;
// Fills the canvas with one marker colour before each view and counts what is left of it after
// drawing. The second suite name lets a filter choose this test apart from the others.
TEST_F(LongStarterLevels, LeaveNoGapsInTheView) {
    constexpr int COLUMNS = 5, ROWS = 4, WIDTH = 320, HEIGHT = 240;
    constexpr uint8_t UNDRAWN = SUPER_TRANSPARENCY_COLOR;
    texmerge_init(MAX_TEXMERGE_ENTRIES);
    g3_init();
    Viewer = ConsoleObject;
    Max_perspective_depth = 8;
    Max_linear_depth = Max_linear_depth_objects = 50;

    for_each_level([](int number) {
        // A tunnel is dug after the room that it leads to.
        std::vector<int> entrances;
        // The range ends at the segment's own number: segment 40 with 12 in front counts as an
        // entrance, with 41 in front it does not.
        for (int segnum = 0; segnum < Num_segments; ++segnum)
            if (in_range(Segments[segnum].children[SIDE_FRONT], segnum))
                entrances.push_back(segnum);

        OwnedBitmap sheet(COLUMNS * WIDTH, ROWS * HEIGHT);
        // View 0 is the player's start as loaded, so a sheet has room for 19 entrances.
        for (int view = 0; view < std::min<int>(COLUMNS * ROWS, std::ssize(entrances) + 1); ++view) {
            if (view > 0) {
                const int segnum = entrances[view - 1];
                // Halfway between the middle of the tunnel's last segment and its mouth, looking
                // into the room.
                Viewer->pos = vm_vec_avg(compute_segment_center(Segments[segnum]),
                                         compute_center_point_on_side(Segments[segnum], SIDE_FRONT));
                Viewer->orient = extract_orient_from_segment(Segments[segnum]);
                // Moving the position does not change the segment that the object is listed in, so
                // it is linked anew before the view is drawn.
                obj_relink(object_number(*Viewer), segnum);
            }
            gr_clear_canvas(UNDRAWN);
            render_frame(0);
            // An exit in view may rightly leave pixels unfilled. The list is read after
            // render_frame, which fills it, and its negative entries are skipped.
            const bool may_see_outside =
                std::ranges::any_of(std::span(Render_list).first(N_render_segs), [](int segnum) {
                    return segnum >= 0 && Segments[segnum].children[SIDE_FRONT] == SEGMENT_EXIT;
                });
            // Up to 383 of the 76800 pixels may stay undrawn, just under half a percent.
            EXPECT_TRUE(may_see_outside || count_pixels(grd_curcanv->bitmap, UNDRAWN) < WIDTH * HEIGHT / 200)
                << "view " << view;
            // Row by row: view 7 goes to column 2 of row 1, at 640, 240.
            gr_bm_ubitblt(WIDTH, HEIGHT, view % COLUMNS * WIDTH, view / COLUMNS * HEIGHT, 0, 0, grd_curcanv->bitmap,
                          sheet);
        }
        if (const char* folder = std::getenv("KORVANE_SCREENSHOTS"))
            save_png(folder + ("/level" + std::to_string(number)) + ".png", sheet);
    });
}

} // namespace
