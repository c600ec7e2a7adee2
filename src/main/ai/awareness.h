// Noise. Events are queued during a frame and then spread through the nearby segments, walls or no walls, to
// alarm the robots there.
#pragma once

#include "main/ai/ai_state.h"

constexpr int MAX_AGITATION = 100;

// Rises with the noise on a level and makes every robot keener.
extern int Overall_agitation;

// `type` is an Awareness level.
void create_awareness_event(const object& source, int type);

// Only queues the event. False when it is too faint to count.
bool add_awareness_event(const object& source, int type);

void set_player_awareness_all();

// Once a frame, after all objects have moved.
void do_ai_frame_all();
