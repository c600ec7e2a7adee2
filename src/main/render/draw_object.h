// Drawing an object in the way its render type asks for. Needs a started 3D frame with its view set.
#pragma once

#include "core/fix.h"

struct object;

extern bool Linear_tmap_polygon_objects;

void render_object(object& obj);
void draw_polygon_object(const object& obj);

// Bitmaps are given by their number in GameBitmaps. A number out of range draws nothing.
void draw_object_blob(const object& obj, int bitmap);
void draw_object_tmap_rod(const object& obj, int bitmap, bool lit);
void draw_vclip_object(const object& obj, fix time_left, bool lit, int vclip_num);
void draw_weapon_vclip(const object& obj);

// Tells a robot in the middle of the view about the shot that the player has just fired.
void set_robot_location_info(object& robot);
