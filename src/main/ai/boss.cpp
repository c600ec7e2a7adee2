// What every boss does: cloaking, teleporting and dying.
#include "main/ai/boss.h"

#include "core/random.h"
#include "main/ai/ai_permission.h"
#include "main/ai/robot_info.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/multi/robots.h"
#include "main/weapons/object_death.h"
#include "main/weapons/vclip.h"
#include "main/world/geometry.h"
#include "main/world/ray_cast.h"
#include "main/world/reactor.h"
#include "main/world/segment_queue.h"
#include "main/world/wall.h"
#include "sound/effects.h"

#include <algorithm>

// Only the first Num_ entries of each list are valid. The teleport list holds segments with room
// for the boss, the gate list those it can reach whatever their size.
BossSegments Boss_teleport_segs;
int Num_boss_teleport_segs;
BossSegments Boss_gate_segs;
int Num_boss_gate_segs;

fix Boss_cloak_start_time;
fix Boss_cloak_end_time;
fix Last_teleport_time;
fix Last_gate_time;
fix Boss_dying_start_time;

fix Boss_cloak_duration = 7.0_fx;
fix Boss_cloak_interval = 10.0_fx;
fix Boss_teleport_interval = 8.0_fx;
// Replaced by init_boss_for_level with a value that depends on the difficulty.
fix Gate_interval = 6.0_fx;

bool Boss_dying;
bool Boss_dying_sound_playing;
// Stays set until a cloak starts or a cloaked frame uses it up, which can be later than the frame
// of the hit.
bool Boss_hit_this_frame;
bool Boss_been_hit;

namespace {

constexpr fix CLOAK_FADE_TIME = 7.0_fx / 3; // at either end of a cloak, when the boss would be seen to vanish
constexpr fix BOSS_SOUND_RANGE = 512.0_fx;

constexpr fix DEATH_DURATION = 6.0_fx;
constexpr fix DEATH_CRY_START = 0x351EC; // 3.32 s, so that the cry ends with the boss
constexpr fix DEATH_CRY_VOLUME = 4.0_fx;
constexpr fix DEATH_BURST_DELAY = 0.25_fx;
constexpr fix DEATH_BURST_VOLUME = 2.0_fx;

// The fireballs on a dying boss, before and during its cry.
struct Burning {
    int eagerness;
    fix least_size;
    bool with_sound;
};
constexpr Burning SMOULDERING{.eagerness = 8, .least_size = 4.0_fx, .with_sound = true};
constexpr Burning BLAZING{.eagerness = 16, .least_size = 8.0_fx, .with_sound = false};

bool is_boss_object(const object& obj) {
    // The id is checked before it is used as an index into Robot_info.
    return obj.type == OBJECT_TYPE_ROBOT && is_robot_id(obj.id) && is_boss(Robot_info[obj.id]);
}

object* find_boss() {
    // Searches downwards, so with several bosses the one with the highest object number is found.
    for (int objnum = Highest_object_index; objnum >= 0; --objnum) {
        if (is_boss_object(Objects[objnum]))
            return &Objects[objnum];
    }
    return nullptr;
}

void announce(const object& boss, BossAction action, int value = 0) {
    if (is_multiplayer())
        multi_send_boss_actions(object_number(boss), action, value, 0);
}

bool is_ready_to_teleport() {
    // With a cloak of 7 seconds and fades of 2.33, the boss can teleport only between about 2.33
    // and 4.67 seconds after cloaking, and only if the last teleport is long enough ago.
    return GameTime - Boss_cloak_start_time > CLOAK_FADE_TIME && Boss_cloak_end_time - GameTime > CLOAK_FADE_TIME &&
           GameTime - Last_teleport_time > Boss_teleport_interval;
}

void do_cloaked_frame(object& boss) {
    if (is_ready_to_teleport()) {
        if (ai_multiplayer_awareness(boss, AI_ACTION_BOSS_TELEPORT))
            teleport_boss(boss);
    } else if (Boss_hit_this_frame) {
        Boss_hit_this_frame = false;
        // Moving the last teleport back makes the next one due sooner: with an interval of 8
        // seconds, each hit counted here saves 2.
        Last_teleport_time -= Boss_teleport_interval / 4;
    }
    if (GameTime > Boss_cloak_end_time)
        boss.ai.cloaked = false;
}

void do_uncloaked_frame(object& boss) {
    const bool wants_cloak = Boss_hit_this_frame || GameTime - Boss_cloak_end_time > Boss_cloak_interval;
    // Permission is asked last, only when a cloak is wanted, because asking may lay claim to the
    // robot in a multiplayer game.
    if (wants_cloak && ai_multiplayer_awareness(boss, AI_ACTION_BOSS_CLOAK)) {
        cloak_boss(boss);
        announce(boss, BOSS_ACTION_CLOAK);
    }
}

void maybe_burn(object& boss, const Burning& burning) {
    // The chance grows with the frame time, so the number of fireballs a second stays about the
    // same at any frame rate.
    if (kv_rand() < FrameTime * burning.eagerness)
        create_small_fireball_on_object(boss, burning.least_size + kv_rand() * 8, burning.with_sound);
}

} // namespace

void init_boss_for_level() {
    Num_boss_teleport_segs = init_boss_segments(Boss_teleport_segs, true);
    Num_boss_gate_segs = init_boss_segments(Boss_gate_segs, false);
    if (const object* boss = find_boss())
        obj_relink(object_number(*boss), boss->segnum); // to the head of its segment's list
    // From 5 seconds at difficulty 0 down to 3 at difficulty 4.
    Gate_interval = 5.0_fx - 0.5_fx * Difficulty_level;
    Boss_been_hit = Boss_dying = Boss_dying_sound_playing = false;
}

void ai_init_boss_for_ship() { Boss_been_hit = false; }

bool boss_fits_in_seg(const object& boss, int segnum) {
    // A boss may brush the walls a little.
    const fix radius = fixmul(boss.size, 0.75_fx);
    const auto fits_at = [&](const vms_vector& point) { return !sphere_intersects_wall(point, segnum, radius); };

    const vms_vector center = compute_segment_center(Segments[segnum]);
    // Tries the centre first, then the points halfway from it to each corner; one that fits is
    // enough.
    return fits_at(center) || std::ranges::any_of(Segments[segnum].verts, [&](int vertex) {
               return fits_at(vm_vec_avg(Vertices[vertex], center));
           });
}

// Searches breadth first from the boss through flyable sides and returns the number of segments
// listed, or 0 without a boss. The boss's own segment comes first and is not checked for size.
int init_boss_segments(BossSegments& list, bool size_check) {
    const object* boss = find_boss();
    if (!boss)
        return 0;

    int count = 0;
    list[count++] = boss->segnum;

    SegmentQueue queue(boss->segnum);
    for (int position = 0; position < queue.size(); ++position) {
        const segment& seg = Segments[queue[position].segnum];
        for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT && count < MAX_BOSS_SEGMENTS; ++sidenum) {
            const int16_t child = seg.children[sidenum];
            if (!queue.is_new(child) || !is_flyable(seg, sidenum))
                continue;
            // Queued before the size check, so that the search also passes through segments too
            // small for the boss and finds larger ones beyond.
            queue.push(child, position);
            if (!size_check || boss_fits_in_seg(*boss, child))
                list[count++] = child;
        }
    }
    return count;
}

void cloak_boss(object& boss) {
    Boss_cloak_start_time = GameTime;
    Boss_cloak_end_time = GameTime + Boss_cloak_duration;
    // The hit that brought on the cloak is used up here, or it would also hasten the next
    // teleport.
    Boss_hit_this_frame = false;
    boss.ai.cloaked = true;
}

void teleport_boss_to(object& boss, int segnum, const vms_vector& facing_point) {
    const int objnum = object_number(boss);
    boss.pos = compute_segment_center(Segments[segnum]);
    obj_relink(objnum, segnum);
    // Needs the new position, so that the boss faces the point from where it arrives.
    vm_vector_2_matrix(boss.orient, facing_point - boss.pos);
    Last_teleport_time = GameTime;
    // Lets the boss fire as soon as it appears.
    Ai_local_info[objnum].next_fire = 0;

    digi_play_sound_at(Vclip[VCLIP_MORPHING_ROBOT].sound, segnum, boss.pos);
    // The old loop has to go before the new one is linked, as the call would otherwise silence the
    // new one too.
    digi_kill_sound_linked_to_object(objnum);
    digi_link_sound_to_object2(SOUND_BOSS_LOOP, objnum, true, FIX_ONE, BOSS_SOUND_RANGE);
}

void teleport_boss(object& boss) {
    // A boss that was not in the level from the start has no list.
    if (Num_boss_teleport_segs == 0)
        return;
    const int index = kv_rand_below(Num_boss_teleport_segs);
    // Sends the index into the teleport list, not a segment number, so the receiver needs the same
    // list to find the same place.
    announce(boss, BOSS_ACTION_TELEPORT, index);
    teleport_boss_to(boss, Boss_teleport_segs[index], ConsoleObject->pos);
}

// Can be called for any robot; one that is not a boss is left alone. From here do_boss_stuff runs
// the dying frames.
void start_boss_death_sequence(object& robot) {
    if (is_boss_object(robot)) {
        Boss_dying = true;
        Boss_dying_start_time = GameTime;
    }
}

void do_boss_dying_frame(object& boss) {
    const int objnum = object_number(boss);
    const fix time = GameTime - Boss_dying_start_time;
    // The spin speeds up steadily and differently on each axis: after 4.5 seconds the rates are
    // 0.5, 0.9 and about 0.64.
    boss.physics.rotvel = {time / 9, time / 5, time / 7};

    if (time <= DEATH_CRY_START) {
        maybe_burn(boss, SMOULDERING);
    } else if (!Boss_dying_sound_playing) {
        // The flag makes the cry start just once; later frames go on to the fiercer burning.
        Boss_dying_sound_playing = true;
        digi_link_sound_to_object2(SOUND_BOSS_DYING, objnum, false, DEATH_CRY_VOLUME, 2 * BOSS_SOUND_RANGE);
    } else {
        maybe_burn(boss, BLAZING);
    }

    if (time > DEATH_DURATION) {
        do_controlcen_destroyed_stuff(nullptr);
        explode_object(boss, DEATH_BURST_DELAY);
        digi_link_sound_to_object2(SOUND_BLAST, objnum, false, DEATH_BURST_VOLUME, BOSS_SOUND_RANGE);
    }
}

void do_boss_stuff(object& boss) {
    // The clock goes back when a game is loaded.
    Last_teleport_time = std::min(Last_teleport_time, GameTime);
    // A time left in the future would make the elapsed time negative and hold back the next action
    // until the clock caught up.
    Last_gate_time = std::min(Last_gate_time, GameTime);

    // Dying comes before the cloak, so a dying boss neither cloaks nor teleports.
    if (Boss_dying)
        do_boss_dying_frame(boss);
    else if (boss.ai.cloaked)
        do_cloaked_frame(boss);
    else
        do_uncloaked_frame(boss);
}
