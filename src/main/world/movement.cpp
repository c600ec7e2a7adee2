/*
 * Runs one frame for the objects of the mine: each live one is controlled, aged and then moved by
 * spin or physics. object_move_all first deletes what earlier work marked dead, then passes the
 * rest to object_move_one in order of number. Control comes before movement, and may end the
 * object or even empty its slot, so the state is tested again between the steps.
 */
#include "main/world/movement.h"

#include "core/error.h"
#include "main/ai/ai.h"
#include "main/game/death.h"
#include "main/game/flight.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/pilot/player_file.h"
#include "main/weapons/explosion.h"
#include "main/weapons/morph.h"
#include "main/weapons/object_death.h"
#include "main/weapons/powerup.h"
#include "main/weapons/projectile.h"
#include "main/weapons/weapon_info.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/physics.h"
#include "main/world/reactor.h"
#include "main/world/stations.h"
#include "main/world/trigger.h"

namespace {

// False when the object is a robot and robots are frozen: it then does not move either.
bool run_control(object& obj) {
    switch (obj.control_type) {
    case CONTROL_TYPE_NONE:
    case CONTROL_TYPE_LIGHT:
    case CONTROL_TYPE_REMOTE: break;
    // A morphing robot goes on to its AI in the same frame. The morph itself advances even while
    // robots are suspended, since the test comes after it.
    case CONTROL_TYPE_MORPH: do_morph_frame(obj); [[fallthrough]];
    case CONTROL_TYPE_AI:
        if (Game_suspended & SUSPEND_ROBOTS)
            return false;
        do_ai_frame(obj);
        break;
    case CONTROL_TYPE_EXPLOSION: do_explosion_sequence(obj); break;
    case CONTROL_TYPE_FLYING: read_flying_controls(obj); break;
    case CONTROL_TYPE_WEAPON: Laser_do_weapon_sequence(obj); break;
    case CONTROL_TYPE_OLD_POWERUP:
    case CONTROL_TYPE_POWERUP: do_powerup_frame(obj); break;
    case CONTROL_TYPE_DEBRIS: do_debris_frame(obj); break;
    case CONTROL_TYPE_REACTOR: do_controlcen_frame(obj); break;
    default:
        Error("Unknown control type %d in object %d, sig/type/id = %d/%d/%d", obj.control_type, object_number(obj),
              obj.signature, obj.type, obj.id);
    }
    return true;
}

void expire(object& obj) {
    if (should_be_dead(obj))
        return; // its own control has ended it, explosion included
    obj.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
    if (obj.type == OBJECT_TYPE_WEAPON && Weapon_info[obj.id].blast_radius != 0)
        explode_badass_weapon(obj);
}

// Takes the segments of the last physics move in pairs: for 4, 9, 12 it tries the side of 4 that
// leads to 9, then that of 9 that leads to 12. The list is global, so this has to follow the
// ship's own do_physics_sim directly.
void fire_crossed_triggers(const object& ship) {
    for (int i = 0; i + 1 < n_phys_segs; ++i) {
        const int segnum = phys_seglist[i];
        const int sidenum = find_connect_side(Segments[phys_seglist[i + 1]], Segments[segnum]);
        if (sidenum != -1 && check_trigger(segnum, sidenum, object_number(ship)))
            return; // the rest of the list belongs to a mine that is gone
    }
}

} // namespace

void object_move_one(object& obj) {
    const int start_segnum = obj.segnum;
    obj.last_pos = obj.pos;

    if (obj.type == OBJECT_TYPE_PLAYER && obj.id == Player_num)
        local_player().energy += fuelcen_give_fuel(obj.segnum, INITIAL_ENERGY - local_player().energy);
    // The immortal value is a marker, and counting it down would turn it into an ordinary
    // lifetime.
    if (obj.lifeleft != LIFELEFT_IMMORTAL)
        obj.lifeleft -= FrameTime;

    if (!run_control(obj) || obj.type == OBJECT_TYPE_NONE)
        return;
    // A lifetime of exactly 0 lasts one more frame.
    if (obj.lifeleft < 0)
        expire(obj);
    // While the player is dead, an object marked during this call still makes its move.
    if (should_be_dead(obj) && !Player_is_dead)
        return;

    if (obj.movement_type == MOVEMENT_TYPE_SPINNING) {
        spin_object(obj);
    } else if (obj.movement_type == MOVEMENT_TYPE_PHYSICS) {
        do_physics_sim(obj);
        // Only the two ends of the move are compared, so a ship that leaves its segment and
        // returns within one frame fires nothing.
        if (obj.type == OBJECT_TYPE_PLAYER && obj.segnum != start_segnum)
            fire_crossed_triggers(obj);
    }
}

void object_move_all() {
    if (Highest_object_index > Max_used_objects)
        free_object_slots(Max_used_objects);
    obj_delete_all_that_should_be_dead();

    if (Auto_leveling_on)
        ConsoleObject->physics.flags |= PHYSICS_FLAG_LEVELLING;
    else
        ConsoleObject->physics.flags &= ~PHYSICS_FLAG_LEVELLING;

    // The limit is read anew each time: an object made during the pass moves in it too, if its number is higher.
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        object& obj = Objects[objnum];
        // An object moved earlier in the pass may have marked this one dead; it is then skipped,
        // and deleted at the start of the next pass.
        if (obj.type != OBJECT_TYPE_NONE && !should_be_dead(obj))
            object_move_one(obj);
    }
}
