// Explosions that ride on another object. Each parent heads a doubly linked list of them.
#include "main/world/object.h"

#include "core/random.h"
#include "main/ai/ai_movement.h"
#include "main/weapons/explosion.h"
#include "main/weapons/vclip.h"
#include "main/world/segment_search.h"
#include "sound/effects.h"

namespace {

// 8192 / 32768 makes a sound for one fireball in four.
constexpr int FIREBALL_SOUND_CHANCE = 8192; // in 32768

// An explosion of one to three times `size_scale`, half-way out from the object's centre in a random direction.
object* explode_near(const object& obj, fix size_scale, int vclip_num) {
    const vms_vector pos = obj.pos + make_random_vector() * (obj.size / 2);
    const fix size = fixmul(size_scale, FIX_ONE + kv_rand() * 4);
    // The random point may fall outside the mine. Then no segment is found and the caller gets
    // null, which it has to check.
    const int segnum = find_point_seg(pos, obj.segnum);
    return segnum == -1 ? nullptr : object_create_explosion(segnum, pos, size, vclip_num);
}

} // namespace

void obj_attach(object& parent, object& explosion) {
    const auto objnum = static_cast<int16_t>(object_number(explosion));
    // The newcomer goes to the head of the list, so the old head must be read and linked back
    // before attached_obj is overwritten. The explosion must not be in a list already, as its
    // links are replaced.
    explosion.explosion.next_attach = parent.attached_obj;
    if (is_valid_object(parent.attached_obj))
        Objects[parent.attached_obj].explosion.prev_attach = objnum;
    parent.attached_obj = objnum;
    explosion.explosion.attach_parent = static_cast<int16_t>(object_number(parent));
    explosion.flags |= OBJECT_FLAG_ATTACHED;
}

void obj_detach_one(object& explosion) {
    explosion.flags &= ~OBJECT_FLAG_ATTACHED;
    explosion_info& links = explosion.explosion;
    if (!is_valid_object(links.attach_parent))
        return;
    object& parent = Objects[links.attach_parent];
    // The parent's slot may be empty by now or its list gone; then there is nothing to unlink
    // from.
    if (parent.type == OBJECT_TYPE_NONE || parent.attached_obj == -1)
        return;

    // Taking B out of A, B, C sets C's prev_attach to A and A's next_attach to C. The head is
    // recognised by the parent's attached_obj, not by its own prev_attach.
    if (is_valid_object(links.next_attach))
        Objects[links.next_attach].explosion.prev_attach = links.prev_attach;
    if (parent.attached_obj == object_number(explosion))
        parent.attached_obj = links.next_attach;
    else if (is_valid_object(links.prev_attach))
        Objects[links.prev_attach].explosion.next_attach = links.next_attach;
    links.prev_attach = links.next_attach = -1;
}

void obj_detach_all(object& parent) {
    // Bounded, because links that came from a file need not be consistent.
    for (int count = 0; count < MAX_OBJECTS && is_valid_object(parent.attached_obj); ++count)
        obj_detach_one(Objects[parent.attached_obj]);
    parent.attached_obj = -1;
}

void create_small_fireball_on_object(object& obj, fix size_scale, bool with_sound) {
    object* fireball = explode_near(obj, size_scale, VCLIP_SMALL_EXPLOSION);
    if (!fireball)
        return;
    obj_attach(obj, *fireball);
    // The random number is drawn first, so the sequence advances equally whether or not a sound is
    // wanted.
    if (kv_rand() < FIREBALL_SOUND_CHANCE && with_sound && obj.type != OBJECT_TYPE_ROBOT)
        digi_link_sound_to_object(SOUND_EXPLOSION, object_number(obj), false, FIX_ONE / 2);
}

void create_vclip_on_object(const object& obj, fix size_scale, int vclip_num) {
    if (object* explosion = explode_near(obj, size_scale, vclip_num)) {
        // Not attached to the object: it drifts on its own at half the object's velocity.
        explosion->movement_type = MOVEMENT_TYPE_PHYSICS;
        explosion->physics.velocity = obj.physics.velocity * (FIX_ONE / 2);
    }
}
