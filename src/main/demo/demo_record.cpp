// The payload of each event.
#include "main/demo/demo_record.h"

#include "core/scoped_value.h"
#include "main/demo/demo_object.h"
#include "main/demo/demo_writer.h"
#include "main/weapons/weapon_select.h"
#include "main/world/object.h"
#include "main/world/reactor.h"

namespace {

// An int is stored in four bytes unless it goes through one of these.
uint8_t byte(int value) { return static_cast<uint8_t>(value); }
// Keeps the low 16 bits: 70000 would come back as 4464.
int16_t word(int value) { return static_cast<int16_t>(value); }

// The lambda's result tells whether the event is to be kept; nd_write_object gives false for an
// object that could not be read back.
void record_object(DemoEvent code, const object& obj) {
    write_demo_event(code, [&obj](ByteWriter& out) { return nd_write_object(out, obj); });
}

// Playback only adds up changes to the scores and the roster, so those that come between two levels, while the
// recording is suspended, are written all the same.
[[nodiscard]] ScopedValue<int> even_between_levels() {
    // Without an open recording the state is set to itself. The caller must hold the result in a
    // named variable, since the old state returns when it is destroyed.
    return {Newdemo_state, demo_recording_open() ? DEMO_STATE_RECORDING : Newdemo_state};
}

template <class... Fields> void record_standing(DemoEvent code, const Fields&... payload) {
    const auto resumed = even_between_levels();
    record_event(code, payload...);
}

// A negative old count is replaced by the new one: -1 and 200 are stored as 200 and 200.
void record_ammo(DemoEvent code, int old_ammo, int new_ammo) {
    record_event(code, word(old_ammo < 0 ? new_ammo : old_ammo), word(new_ammo));
}

} // namespace

void newdemo_record_viewer_object(const object& obj) {
    // Of what is not drawn only a camera has its place stored, and an observer looks out of a ghost.
    object viewer = obj;
    if (viewer.render_type == RENDER_TYPE_NONE)
        viewer.type = OBJECT_TYPE_CAMERA;
    record_object(DEMO_EV_VIEWER_OBJECT, viewer);
}

void newdemo_record_render_object(const object& obj) { record_object(DEMO_EV_RENDER_OBJECT, obj); }
void newdemo_record_morph_frame(const object& robot) { record_object(DEMO_EV_MORPH_FRAME, robot); }

void newdemo_record_sound(int sound) { record_event(DEMO_EV_SOUND, sound); }

void newdemo_record_sound_3d(int sound, int angle, int volume) { record_event(DEMO_EV_SOUND_3D, sound, angle, volume); }

void newdemo_record_sound_3d_once(int sound, int angle, int volume) {
    record_event(DEMO_EV_SOUND_3D_ONCE, sound, angle, volume);
}

// Stores the signature instead of the number, and newdemo_find_object leads back from it to an
// object. Nothing is recorded when objnum is not a valid object.
void newdemo_record_link_sound_to_object3(int sound, int objnum, fix max_volume, fix max_distance, int loop_start,
                                          int loop_end) {
    if (is_valid_object(objnum))
        record_event(DEMO_EV_LINK_SOUND_TO_OBJECT, sound, Objects[objnum].signature, max_volume, max_distance,
                     loop_start, loop_end);
}

// To be called while the object still exists, because its signature is looked up here.
void newdemo_record_kill_sound_linked_to_object(int objnum) {
    if (is_valid_object(objnum))
        record_event(DEMO_EV_KILL_SOUND_LINKED_TO_OBJECT, Objects[objnum].signature);
}

// segnum and side take four bytes each here, but two and one in the door and texture events;
// playback must read each event in the widths it was written in.
void newdemo_record_wall_hit_process(int segnum, int side, fix damage, int player_num) {
    record_event(DEMO_EV_WALL_HIT_PROCESS, segnum, side, damage, player_num);
}

void newdemo_record_wall_toggle(int segnum, int side) { record_event(DEMO_EV_WALL_TOGGLE, segnum, side); }

// The side and the one connected to it share an event, in 2 + 1 + 2 + 1 + 2 = 8 bytes of payload.
void newdemo_record_wall_set_tmap_num1(int segnum, int side, int connected_segnum, int connected_side, int texture) {
    record_event(DEMO_EV_WALL_SET_TMAP_NUM1, word(segnum), byte(side), word(connected_segnum), byte(connected_side),
                 word(texture));
}

void newdemo_record_wall_set_tmap_num2(int segnum, int side, int connected_segnum, int connected_side, int texture) {
    record_event(DEMO_EV_WALL_SET_TMAP_NUM2, word(segnum), byte(side), word(connected_segnum), byte(connected_side),
                 word(texture));
}

void newdemo_record_door_opening(int segnum, int side) { record_event(DEMO_EV_DOOR_OPENING, word(segnum), byte(side)); }

void newdemo_record_trigger(int segnum, int side, int objnum) { record_event(DEMO_EV_TRIGGER, segnum, side, objnum); }

void newdemo_record_effect_blowup(int segnum, int side, const vms_vector& point) {
    record_event(DEMO_EV_EFFECT_BLOWUP, word(segnum), byte(side), point);
}

void newdemo_record_hostage_rescued(int hostage) { record_event(DEMO_EV_HOSTAGE_RESCUED, hostage); }

// advance() sets the countdown back to -1 before it plays on, so this has to be recorded in every
// frame for which the countdown is to show.
void newdemo_record_control_center_destroyed() { record_event(DEMO_EV_CONTROL_CENTER_DESTROYED, Fuelcen_seconds_left); }

void newdemo_record_hud_message(const char* text) {
    write_demo_event(DEMO_EV_HUD_MESSAGE, [text](ByteWriter& out) {
        nd_write_string(out, text);
        return true;
    });
}

// The tint is also cleared by advance(), so one that lasts has to be recorded frame by frame.
void newdemo_record_palette_effect(int red, int green, int blue) {
    record_event(DEMO_EV_PALETTE_EFFECT, word(red), word(green), word(blue));
}

void newdemo_record_letterbox() { record_event(DEMO_EV_LETTERBOX); }
void newdemo_record_restore_cockpit() { record_event(DEMO_EV_RESTORE_COCKPIT); }
void newdemo_record_rearview() { record_event(DEMO_EV_REARVIEW); }
void newdemo_record_restore_rearview() { record_event(DEMO_EV_RESTORE_REARVIEW); }

// Old and new are both stored, so that playing backwards can restore the old value. Each gets one
// byte: 300 would become 44.
void newdemo_record_player_energy(int old_energy, int new_energy) {
    record_event(DEMO_EV_PLAYER_ENERGY, byte(old_energy), byte(new_energy));
}

void newdemo_record_player_shields(int old_shields, int new_shields) {
    record_event(DEMO_EV_PLAYER_SHIELDS, byte(old_shields), byte(new_shields));
}

// The new flags come first here, unlike energy, shields and laser level, where the old value does.
void newdemo_record_player_flags(int old_flags, int new_flags) {
    record_event(DEMO_EV_PLAYER_FLAGS, word(new_flags), word(old_flags));
}

// The last field is the weapon selected at the moment of the call, so the call must come before
// the selection changes if the weapon being put away is to be stored.
void newdemo_record_player_weapon(bool secondary, int weapon) {
    record_event(DEMO_EV_PLAYER_WEAPON, secondary, byte(weapon), secondary ? Secondary_weapon : Primary_weapon);
}

void newdemo_record_player_score(int points) { record_standing(DEMO_EV_PLAYER_SCORE, points); }

void newdemo_record_primary_ammo(int old_ammo, int new_ammo) { record_ammo(DEMO_EV_PRIMARY_AMMO, old_ammo, new_ammo); }

void newdemo_record_secondary_ammo(int old_ammo, int new_ammo) {
    record_ammo(DEMO_EV_SECONDARY_AMMO, old_ammo, new_ammo);
}

void newdemo_record_laser_level(int old_level, int new_level) {
    record_event(DEMO_EV_LASER_LEVEL, byte(old_level), byte(new_level));
}

// Whole units only: 12.75 is stored as 12. read_frame resets the distance for each frame, so it
// must be recorded for as long as the pursuit lasts.
void newdemo_record_homing_distance(fix distance) { record_event(DEMO_EV_HOMING_DISTANCE, word(f2i(distance))); }

void newdemo_record_multi_cloak(int player_num) { record_event(DEMO_EV_MULTI_CLOAK, byte(player_num)); }
void newdemo_record_multi_decloak(int player_num) { record_event(DEMO_EV_MULTI_DECLOAK, byte(player_num)); }
void newdemo_record_multi_death(int player_num) { record_standing(DEMO_EV_MULTI_DEATH, byte(player_num)); }

// A change of -1 is stored as 255, which has to be read as a signed byte to give -1 again.
void newdemo_record_multi_kill(int player_num, int change) {
    record_standing(DEMO_EV_MULTI_KILL, byte(player_num), byte(change));
}

// Must come before Players[player_num] is overwritten: unless new_player is set, the name and
// totals that the slot held until now are stored too. The flag precedes them because it tells the
// reader whether they follow.
void newdemo_record_multi_connect(int player_num, bool new_player, const char* callsign) {
    const auto resumed = even_between_levels();
    write_demo_event(DEMO_EV_MULTI_CONNECT, [=](ByteWriter& out) {
        out(byte(player_num), new_player);
        if (!new_player) {
            const player& previous = Players[player_num];
            demo_text(out, previous.name);
            out(int32_t{previous.times_killed}, int32_t{previous.kills});
        }
        nd_write_string(out, callsign);
        return true;
    });
}

void newdemo_record_multi_reconnect(int player_num) { record_standing(DEMO_EV_MULTI_RECONNECT, byte(player_num)); }
void newdemo_record_multi_disconnect(int player_num) { record_standing(DEMO_EV_MULTI_DISCONNECT, byte(player_num)); }

// Must come before the score in Players is updated: 1500 against a stored 1200 gives 300, but 0
// once the two are equal.
void newdemo_record_multi_score(int player_num, int new_score) {
    record_standing(DEMO_EV_MULTI_SCORE, byte(player_num), new_score - Players[player_num].score);
}
