// Records what the local player sees into a demo file.
//
// The code where something happens calls the matching newdemo_record_* function. Each does nothing unless a demo is
// being recorded, so a caller tests demo_recording() only to spare itself work.
#pragma once

#include "core/fix.h"
#include "main/demo/demo_state.h"

struct object;
struct vms_vector;

// Recording stops when no more than this many bytes of the disk are free.
constexpr int DEMO_DISK_RESERVE = 100000;

extern int Newdemo_num_written;

void newdemo_start_recording();
// Closes the file and asks for its name.
void newdemo_stop_recording();

void newdemo_record_start_frame(int frame_number, fix frame_time);
void newdemo_set_new_level(int level);

void newdemo_record_viewer_object(const object& obj);
void newdemo_record_render_object(const object& obj);
void newdemo_record_morph_frame(const object& robot);

void newdemo_record_sound(int sound);
void newdemo_record_sound_3d(int sound, int angle, int volume);
void newdemo_record_sound_3d_once(int sound, int angle, int volume);
void newdemo_record_link_sound_to_object3(int sound, int objnum, fix max_volume, fix max_distance, int loop_start,
                                          int loop_end);
void newdemo_record_kill_sound_linked_to_object(int objnum);

void newdemo_record_wall_hit_process(int segnum, int side, fix damage, int player_num);
void newdemo_record_wall_toggle(int segnum, int side);
void newdemo_record_wall_set_tmap_num1(int segnum, int side, int connected_segnum, int connected_side, int texture);
void newdemo_record_wall_set_tmap_num2(int segnum, int side, int connected_segnum, int connected_side, int texture);
void newdemo_record_door_opening(int segnum, int side);
void newdemo_record_trigger(int segnum, int side, int objnum);
void newdemo_record_effect_blowup(int segnum, int side, const vms_vector& point);
void newdemo_record_hostage_rescued(int hostage);
void newdemo_record_control_center_destroyed();

void newdemo_record_hud_message(const char* text);
void newdemo_record_palette_effect(int red, int green, int blue);
void newdemo_record_letterbox();
void newdemo_record_restore_cockpit();
void newdemo_record_rearview();
void newdemo_record_restore_rearview();

// Energy and shields are in whole units; an old value of -1 means that none has been shown yet.
void newdemo_record_player_energy(int old_energy, int new_energy);
void newdemo_record_player_shields(int old_shields, int new_shields);
void newdemo_record_player_flags(int old_flags, int new_flags);
// Call before the selection changes.
void newdemo_record_player_weapon(bool secondary, int weapon);
void newdemo_record_player_score(int points);
void newdemo_record_primary_ammo(int old_ammo, int new_ammo);
void newdemo_record_secondary_ammo(int old_ammo, int new_ammo);
void newdemo_record_laser_level(int old_level, int new_level);
void newdemo_record_homing_distance(fix distance);

void newdemo_record_multi_cloak(int player_num);
void newdemo_record_multi_decloak(int player_num);
void newdemo_record_multi_death(int player_num);
void newdemo_record_multi_kill(int player_num, int change);
// Call while the slot still holds its previous player.
void newdemo_record_multi_connect(int player_num, bool new_player, const char* callsign);
void newdemo_record_multi_reconnect(int player_num);
void newdemo_record_multi_disconnect(int player_num);
// Call before the score changes.
void newdemo_record_multi_score(int player_num, int new_score);
