// Hundreds of objects rattle through a twisted mine with doors, and the tables must stay sound throughout.
#include "support/lattice.h"

#include "core/random.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"
#include "main/weapons/weapon_info.h"
#include "main/world/geometry.h"
#include "main/world/object_image.h"
#include "support/corridor.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

constexpr int CROWD = 300;

// Both random sources are seeded and the mine, the clock and the player's flags set anew, so a
// second Soak in the same process starts as the first did.
class Soak {
public:
    Soak() {
        build_lattice(6, 25, 5);
        kv_srand(6);
        GameTime = 0;
        FrameTime = FIX_ONE / 25;
        local_player().flags = PLAYER_FLAG_INVULNERABLE;
        for (int segnum = 0; segnum < Num_segments; segnum += 3) {
            if (Segments[segnum].children[SIDE_FRONT] >= 0)
                add_wall(segnum, SIDE_FRONT, WALL_TYPE_DOOR, WALL_FLAG_DOOR_AUTO_CLOSE);
        }
    }

    void run_frame() {
        while (num_objects < CROWD)
            spawn();
        // Keeping nine tenths and adding at most 2 holds each component of the thrust to about 20,
        // since 2 / (1 - 0.9) = 20.
        ConsoleObject->physics.thrust = ConsoleObject->physics.thrust * 0.9_fx + any_vector(2);
        if (object& obj = Objects[below(MAX_OBJECTS)]; obj.type != OBJECT_TYPE_NONE)
            obj.physics.velocity = any_vector(150);
        wall_toggle(below(Num_segments), SIDE_FRONT);
        wall_frame_process();
        move_objects();
    }

private:
    // The limit must be above zero. A plain remainder gives the same draws with any standard
    // library, which the standard distributions do not promise.
    int below(int limit) { return static_cast<int>(random_() % limit); }

    vms_vector any_vector(int most) {
        // Runs from -most to just under most, which must stay below 16384 or i2f(2 * most)
        // overflows 32 bits.
        const auto component = [&] { return below(i2f(2 * most)) - i2f(most); };
        return {component(), component(), component()};
    }

    void spawn() {
        const vms_vector pos = pick_random_point_in_seg(below(Num_segments));
        // Of the eight kinds two give robots, two powerups and four shots; odd ones bounce and
        // even ones level themselves.
        const int kind = below(8);
        object& obj = kind < 2   ? add_object(OBJECT_TYPE_ROBOT, 0, pos, 3_fx)
                      : kind < 4 ? add_object(OBJECT_TYPE_POWERUP, 7, pos, 2_fx)
                                 : add_shot(*ConsoleObject, WEAPON_LASER_1, pos, {}, FIX_ONE);
        obj.physics.velocity = any_vector(100);
        obj.physics.rotvel = any_vector(1);
        obj.physics.flags = kind % 2 ? PHYSICS_FLAG_BOUNCE : PHYSICS_FLAG_LEVELLING;
        obj.lifeleft = i2f(1 + below(20));
    }

    std::minstd_rand random_{7};
};

void check_tables() {
    std::array<int, MAX_OBJECTS> listed{};
    for (int segnum = 0; segnum < Num_segments; ++segnum) {
        int prev = -1;
        for (int objnum = Segments[segnum].objects; objnum != -1; prev = std::exchange(objnum, Objects[objnum].next)) {
            const object& obj = Objects[objnum];
            // The count comes first, so a list that loops back on itself fails at the second
            // visit, and the ASSERT leaves the function instead of going round for ever.
            const bool sound = listed[objnum]++ == 0 && obj.prev == prev && obj.segnum == segnum &&
                               obj.type != OBJECT_TYPE_NONE && objnum <= Highest_object_index;
            ASSERT_TRUE(sound) << "object " << objnum;
            ASSERT_TRUE(is_point_in_segment(obj.pos, segnum)) << "object " << objnum << " of type " << int{obj.type};
        }
    }
    for (const int objnum : std::span(free_obj_list).subspan(num_objects))
        ASSERT_TRUE(listed[objnum]++ == 0 && Objects[objnum].type == OBJECT_TYPE_NONE) << "free slot " << objnum;
    // Each slot must have turned up exactly once, in a segment's list or among the free numbers,
    // which start at index num_objects.
    ASSERT_EQ(std::ranges::count(listed, 1), MAX_OBJECTS);
}

std::vector<object_image> live_images() {
    std::vector<object_image> images;
    for (const object& obj : Objects) {
        if (obj.type != OBJECT_TYPE_NONE)
            images.push_back(pack_object(obj));
    }
    return images;
}

// Returns how the objects end up.
std::vector<object_image> run_soak(int frames) {
    Soak soak;
    // Stops at the first broken frame. A failure in the first run also keeps the second from
    // starting, so the comparison of the two then says nothing.
    for (int frame = 0; frame < frames && !testing::Test::HasFailure(); ++frame) {
        SCOPED_TRACE(frame);
        soak.run_frame();
        check_tables();
    }
    return live_images();
}

void soak_twice(int frames) {
    const auto first = run_soak(frames);
    EXPECT_TRUE(first == run_soak(frames));
}

TEST(WorldSoak, TheTablesStaySoundAndASecondRunEndsAlike) { soak_twice(200); }
// 10000 frames of 1/25 s are 400 s of play, against 8 s in the short test.
TEST(LongWorldSoak, TheTablesStaySoundAndASecondRunEndsAlike) { soak_twice(10000); }

} // namespace
