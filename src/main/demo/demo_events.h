// Acting out the events of a demo. What an event does depends on Newdemo_vcr_state: played backwards it is undone,
// and while paused, which is also how playback looks ahead, it is only read.
#pragma once

#include "main/demo/demo_format.h"

bool playing_backward();

// Forgets what earlier events have left behind.
void reset_demo_events();

// Reads the payload of any event but those that frame the file and change the level, and acts on it. An unknown code
// has no payload. A number outside its table fails the reader, and nothing happens.
void play_demo_event(DemoEvent code, ByteReader& in);

// Takes over the scores and the ship of a header or an end record.
void show_demo_status(const DemoStatus& status, uint8_t cloaked_players);

// A demo says when a cloak or an invulnerability ends, so the clock must not. Once a frame.
void keep_demo_timers_running();

// Shows the doors that the reactor's destruction opens as open.
void newdemo_pop_ctrlcen_triggers();
// For a level that was just loaded.
void forget_destroyed_reactor();
void uncloak_all_players();
