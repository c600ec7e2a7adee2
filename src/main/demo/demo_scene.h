// The objects of the frame that a demo shows: placed as they are read, and blended between two recorded frames.
#pragma once

#include "main/demo/demo_format.h"
#include "main/world/object.h"

#include <span>

// Empties the object table, but for the viewer in slot 0.
void begin_demo_scene();
// Reads the record of one of the three object events into the table.
void play_object_event(DemoEvent code, ByteReader& in);

// Gives each object the place that it has among `earlier`, where it is among them.
void put_objects_back(std::span<const object> earlier);
// Moves each of `shown` this share of the way to where it is in the object table.
void blend_towards_objects(std::span<object> shown, fix share);
