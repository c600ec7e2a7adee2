// Setting up the object that is the local player's ship.
#include "main/world/object.h"

#include "main/data/polymodel.h"
#include "main/world/physics.h"
#include "net/protocol/engine.h"

// Needs Player_ship and its model loaded beforehand, since the size is the radius of that model.
void init_player_object() {
    object& ship = *ConsoleObject;
    ship.type = OBJECT_TYPE_PLAYER;
    ship.id = 0;
    ship.size = Polygon_models[Player_ship->model_num].radius;
    ship.control_type = CONTROL_TYPE_SLEW; // until a level starts and hands it to the flight controls
    ship.movement_type = MOVEMENT_TYPE_PHYSICS;
    ship.lifeleft = LIFELEFT_IMMORTAL;
    ship.attached_obj = -1;
    // Comes last because for an observer it replaces the player type set above with a ghost.
    reset_player_object();
}

void reset_player_object() {
    object& ship = *ConsoleObject;
    // Saved because the next line wipes the whole physics block. The old flags are then joined
    // with the four standard ones, so a reset adds flags but takes none away, and repeating it
    // changes nothing.
    const uint16_t flags = ship.physics.flags;
    ship.physics = {};
    ship.physics.mass = Player_ship->mass;
    ship.physics.drag = Player_ship->drag;
    ship.physics.flags =
        flags | PHYSICS_FLAG_TURNROLL | PHYSICS_FLAG_LEVELLING | PHYSICS_FLAG_WIGGLE | PHYSICS_FLAG_USES_THRUST;

    ship.render_type = RENDER_TYPE_POLYGON_MODEL;
    ship.polyobj.model_num = Player_ship->model_num;
    ship.polyobj.subobj_flags = 0;
    ship.polyobj.tmap_override = -1;
    ship.polyobj.anim_angles = {};
    ship.flags = 0;

    if (I_am_observer) {
        ship.type = OBJECT_TYPE_GHOST;
        ship.render_type = RENDER_TYPE_NONE;
    }
}
