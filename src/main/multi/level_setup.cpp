// Turns a level that was made for one player into an arena, or readies it for a co-operative game. Every machine
// does this alike, so that the objects keep the same numbers everywhere.
#include "main/multi/multi_game.h"

#include "main/game/game_mode.h"
#include "main/game/player_start.h"
#include "main/multi/allowed_powerups.h"
#include "main/multi/events.h"
#include "main/multi/kills.h"
#include "main/multi/peers.h"
#include "main/multi/robots.h"
#include "main/multi/ships.h"
#include "main/render/render.h"
#include "main/weapons/powerup.h"
#include "main/weapons/vclip.h"
#include "net/protocol/engine.h"

namespace {

constexpr int MOST_OF_A_SPECIAL_POWERUP = 3; // cloaks, and invulnerabilities, in an arena
constexpr fix POWERUP_DRAG = FIX_ONE / 128;

void prepare_ships() {
    for (int player = 0; player < NumNetPlayerPositions; player++) {
        object& ship = Objects[Players[player].object_num];
        // The local ship is left out here and gets its flying control at the end of
        // multi_prep_level.
        if (player != Player_num)
            ship.control_type = CONTROL_TYPE_REMOTE;
        ship.movement_type = MOVEMENT_TYPE_PHYSICS;
        multi_reset_player_object(ship);
        LastPacketTime[player] = 0;
    }
}

bool belongs_in_an_arena(const object& obj) {
    switch (obj.type) {
    case OBJECT_TYPE_PLAYER:
    case OBJECT_TYPE_GHOST:
    case OBJECT_TYPE_HOSTAGE:
    case OBJECT_TYPE_POWERUP:
    case OBJECT_TYPE_REACTOR: return true;
    // Robots stay only if the game has them; types not listed above go.
    default: return obj.type == OBJECT_TYPE_ROBOT && has_multi_robots();
    }
}

void multi_delete_extra_objects() {
    // Highest_object_index is read again at each step, so the loop follows it when deletions lower
    // it.
    for (int objnum = 0; objnum <= Highest_object_index; objnum++)
        if (Objects[objnum].type != OBJECT_TYPE_NONE && !belongs_in_an_arena(Objects[objnum]))
            obj_delete(objnum);
}

// Changes the object in place, so it keeps its number and position. A clip number that is not
// valid gets a frame interval of 0 instead of being used as an index into Vclip.
void turn_into(object& powerup, PowerupId id) {
    const int clip = Powerup_info[id].powerup_clip;
    powerup.id = id;
    powerup.clip = {clip, is_vclip_number(clip) ? Vclip[clip].frame_interval : 0, 0};
}

void replace_with_shield_boost(const object& hostage) {
    // The boost is created while the hostage still exists, because its segment and position are
    // taken from it. If no object can be created, the hostage is deleted all the same and nothing
    // takes its place.
    const int objnum = obj_create(OBJECT_TYPE_POWERUP, POWERUP_SHIELD_BOOST, hostage.segnum, hostage.pos,
                                  &vmd_identity_matrix, Powerup_info[POWERUP_SHIELD_BOOST].powerup_size,
                                  CONTROL_TYPE_POWERUP, MOVEMENT_TYPE_PHYSICS, RENDER_TYPE_POWERUP);
    obj_delete(object_number(hostage));
    if (objnum < 0)
        return;

    object& powerup = Objects[objnum];
    turn_into(powerup, POWERUP_SHIELD_BOOST);
    powerup.physics.mass = FIX_ONE;
    powerup.physics.drag = POWERUP_DRAG;
    powerup.physics.velocity = vmd_zero_vector;
}

// A powerup is forbidden if any bit of its mask is missing from the allowed ones: mask 4 with 3
// allowed gives 4, so it is forbidden, while a mask of 0 passes. The id is checked first because
// it indexes the mask table.
bool is_forbidden(int id) { return is_powerup_id(id) && (multi_allow_powerup_mask[id] & ~multi_allow_powerup) != 0; }

void adapt_hostages_and_powerups() {
    int invulnerabilities = 0;
    int cloaks = 0;
    // Asking changes the counters, so this must run at most once for a powerup. The increment is
    // reached only when the id matches: the first three cloaks stay, and the fourth is unwanted.
    const auto is_unwanted_in_an_arena = [&](int id) {
        return is_key_powerup(id) ||
               (id == POWERUP_INVULNERABILITY && ++invulnerabilities > MOST_OF_A_SPECIAL_POWERUP) ||
               (id == POWERUP_CLOAK && ++cloaks > MOST_OF_A_SPECIAL_POWERUP);
    };

    for (int objnum = 0; objnum <= Highest_object_index; objnum++) {
        object& obj = Objects[objnum];
        if (obj.type == OBJECT_TYPE_HOSTAGE && !is_cooperative()) {
            replace_with_shield_boost(obj);
        } else if (obj.type == OBJECT_TYPE_POWERUP) {
            // This comes before the test below, so that a converted extra life counts as an
            // invulnerability. In an arena that already has three, it ends up as a shield boost.
            if (obj.id == POWERUP_EXTRA_LIFE)
                turn_into(obj, POWERUP_INVULNERABILITY);
            if (is_forbidden(obj.id) || (!is_cooperative() && is_unwanted_in_an_arena(obj.id)))
                turn_into(obj, POWERUP_SHIELD_BOOST);
        }
    }
}

} // namespace

// The order matters: the ships are set up before the local one becomes the viewer, and unwanted
// objects go before hostages and powerups are adapted. As object numbers must agree between
// machines, a step that creates or deletes objects has to run alike on all of them.
void multi_prep_level() {
    prepare_ships();
    multi_free_robot_slots();
    Viewer = ConsoleObject = &local_ship();

    if (!is_cooperative())
        multi_delete_extra_objects();
    adapt_hostages_and_powerups();

    multi_sort_kill_list();
    multi_show_player_list();

    ConsoleObject->control_type = CONTROL_TYPE_FLYING;
    reset_player_object();

    // The old counts are dropped and new ones sent only now that the powerups have their final
    // types. A machine that has rejoined sends none.
    multi_forget_powerup_counts();
    if (is_network_game() && is_extended(Netgame) && !Network_rejoined)
        multi_send_player_powerup_count();
}
