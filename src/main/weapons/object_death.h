// How objects die: the explosion, at once or after a delay, the debris, the drops and the wreck.
#pragma once

#include "core/fix.h"

struct object;

// After a delay the object bursts and drops what it carries; without one it only explodes.
void explode_object(object& obj, fix delay);

// Changes to the dying model and throws all its sub-models but the first.
void explode_model(object& obj);

// Leaves a wreck if the model has one; otherwise the object goes.
void maybe_delete_object(object& obj);

// The per-frame controls of explosions and debris.
void do_explosion_sequence(object& explosion);
void do_debris_frame(object& debris);
