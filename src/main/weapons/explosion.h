// Explosions, their blast, and the debris of broken models. Creation gives null when the object table is full.
#pragma once

#include "core/vecmat.h"

struct object;

// Damage and force fall off linearly, to nothing at `reach`.
struct Blast {
    fix damage = 0;
    fix reach = 0;
    fix force = 0;
    int parent = -1; // the object that is to blame
};

enum class ExplosionStage { hit, death };

constexpr fix EXPLOSION_TIME_NEVER = -1; // for the times in explosion_info

object* object_create_explosion(int segnum, const vms_vector& position, fix size, int clip);
object* object_create_muzzle_flash(int segnum, const vms_vector& position, fix size, int clip);

// An explosion that hurts and pushes the ships, robots and reactors around it. `exploding` may be null.
object* object_create_badass_explosion(object* exploding, int segnum, const vms_vector& position, fix size, int clip,
                                       const Blast& blast);

object* explode_badass_weapon(object& weapon);
object* explode_badass_player(object& ship);

int get_explosion_vclip(const object& obj, ExplosionStage stage);

// Throws one sub-model of a polygon-model object.
object* object_create_debris(const object& source, int submodel);

void draw_fireball(const object& fireball);
