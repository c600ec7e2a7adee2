/*
 * Plays the blasting of walls, each in its own slot of expl_wall_list. explode_wall claims a slot
 * and starts the sound; do_exploding_wall_frame then advances the slots in use, adding fireballs
 * as they fall due, changing the wall's picture on the way and freeing the slot at the end.
 */
#include "main/weapons/exploding_wall.h"

#include "core/random.h"
#include "main/game/game_clock.h"
#include "main/weapons/explosion.h"
#include "main/weapons/vclip.h"
#include "main/world/geometry.h"
#include "main/world/wall_pair.h"
#include "sound/effects.h"

#include <algorithm>
#include <array>

namespace {

constexpr int MAX_EXPLODING_WALLS = 10;
constexpr fix DURATION = 1.0_fx;
constexpr fix TEXTURE_CHANGE_TIME = 0.75_fx; // when the fireballs are thick enough to hide it
constexpr int NUM_FIREBALLS = 32;
constexpr fix FIRST_FIREBALL_SIZE = 4.5_fx;
constexpr fix FIREBALL_GROWTH = 0.28125_fx;
constexpr int FIREBALLS_PER_BLAST = 4;
constexpr Blast WALL_BLAST{.damage = 4.0_fx, .reach = 20.0_fx, .force = 50.0_fx};

struct expl_wall {
    int wall_segment = -1; // -1 in a free slot
    int wall_side = 0;
    fix elapsed = 0;
};

std::array<expl_wall, MAX_EXPLODING_WALLS> expl_wall_list;

// They come ever more densely: the count grows with the square of the time.
int fireballs_due(fix elapsed) {
    // Gives 8 at half the duration, 18 at three quarters and 32 at the end. The products outgrow
    // 32 bits, hence int64_t.
    return static_cast<int>(int64_t{NUM_FIREBALLS} * elapsed * elapsed / (int64_t{DURATION} * DURATION));
}

vms_vector random_point_on_side(int segnum, int sidenum) {
    const auto corners = get_side_verts(segnum, sidenum);
    const vms_vector& origin = Vertices[corners[1]];
    // Both factors run from 0 to just under 1, spanning a parallelogram from corner 1 towards
    // corners 0 and 2.
    const fix across = kv_rand() * 2;
    const fix along = kv_rand() * 2;
    return origin + (Vertices[corners[0]] - origin) * across + (Vertices[corners[2]] - origin) * along;
}

// Later fireballs are larger and nearer to the wall.
void create_fireball(int segnum, int sidenum, int number) {
    const fix size = FIRST_FIREBALL_SIZE + number * FIREBALL_GROWTH;
    // Number 16 has size 4.5 + 16 * 0.28125 = 9 and stands 9 * 16 / 32 = 4.5 off the wall.
    const fix stand_off = size * (NUM_FIREBALLS - number) / NUM_FIREBALLS;
    const vms_vector position =
        random_point_on_side(segnum, sidenum) + Segments[segnum].sides[sidenum].normals[0] * stand_off;

    // True for 0, 4, 8 and so on up to 28, so 8 of the 32 fireballs do damage.
    if (number % FIREBALLS_PER_BLAST == 0)
        object_create_badass_explosion(nullptr, segnum, position, size, VCLIP_SMALL_EXPLOSION, WALL_BLAST);
    else
        object_create_explosion(segnum, position, size, VCLIP_SMALL_EXPLOSION);
}

void advance(expl_wall& slot) {
    const WallPair blasted(slot.wall_segment, slot.wall_side);
    if (!blasted) {
        slot = {};
        return;
    }

    // Must be read before the time moves on: a frame from 0.5 to 0.75 creates numbers 8 to 17.
    const int made = fireballs_due(slot.elapsed);
    // The cap makes the total come to exactly 32 and lets the test for equality below succeed.
    slot.elapsed = std::min(slot.elapsed + FrameTime, DURATION);
    if (slot.elapsed > TEXTURE_CHANGE_TIME && blasted.clip())
        blasted.show_frame(blasted.clip()->frame_count - 1);
    for (int number = made; number < fireballs_due(slot.elapsed); ++number)
        create_fireball(slot.wall_segment, slot.wall_side, number);

    if (slot.elapsed == DURATION)
        slot = {};
}

} // namespace

void init_exploding_walls() { expl_wall_list.fill({}); }

void explode_wall(int segnum, int sidenum) {
    const auto slot = std::ranges::find(expl_wall_list, -1, &expl_wall::wall_segment);
    // With all ten slots taken, the wall gets neither fireballs nor sound.
    if (slot == expl_wall_list.end())
        return;
    *slot = {segnum, sidenum, 0};
    const vms_vector center = compute_center_point_on_side(Segments[segnum], sidenum);
    digi_link_sound_to_pos(SOUND_EXPLOSION, segnum, sidenum, center, false, FIX_ONE);
}

void do_exploding_wall_frame() {
    for (expl_wall& slot : expl_wall_list) {
        if (slot.wall_segment != -1)
            advance(slot);
    }
}
