// Triggers sit on walls and fire when the local ship flies out of the wall's segment through them.
#pragma once

#include "core/fix.h"

#include <array>
#include <cstdint>

constexpr int MAX_TRIGGERS = 100;
constexpr int MAX_TRIGGER_LINKS = 10;

enum TriggerFlag : uint16_t {
    TRIGGER_DOORS = 0x0001,
    TRIGGER_SHIELD_DRAIN = 0x0002,
    TRIGGER_ENERGY_DRAIN = 0x0004,
    TRIGGER_EXIT = 0x0008,
    TRIGGER_ON = 0x0010,
    TRIGGER_ONE_SHOT = 0x0020, // clears TRIGGER_ON, which does not stop it from firing again
    TRIGGER_ROBOT_MAKER = 0x0040,
    TRIGGER_ILLUSION_OFF = 0x0080,
    TRIGGER_SECRET_EXIT = 0x0100,
    TRIGGER_ILLUSION_ON = 0x0200,
};

struct trigger {
    uint8_t type;   // only old level files give it a meaning
    uint16_t flags; // TriggerFlag
    fix value;      // shields or energy drained
    fix time;
    int8_t link_num;
    int16_t link_count;
    std::array<int16_t, MAX_TRIGGER_LINKS> link_segments;
    std::array<int16_t, MAX_TRIGGER_LINKS> link_sides;
};

// The sides that open when the reactor is destroyed.
struct control_center_trigger {
    int16_t link_count;
    std::array<int16_t, MAX_TRIGGER_LINKS> link_segments;
    std::array<int16_t, MAX_TRIGGER_LINKS> link_sides;
};

template <class Stream> void fields(Stream& s, trigger& t) {
    s(t.type, t.flags, t.value, t.time, t.link_num, t.link_count, t.link_segments, t.link_sides);
}

template <class Stream> void fields(Stream& s, control_center_trigger& t) {
    s(t.link_count, t.link_segments, t.link_sides);
}

extern std::array<trigger, MAX_TRIGGERS> Triggers;
extern int Num_triggers;
extern control_center_trigger ControlCenterTriggers;

// An object has left a segment through a side. True when that ended the level on the spot: the mine that the caller
// was looking at is gone.
bool check_trigger(int segnum, int sidenum, int objnum);
// Carries out a trigger for a player, here or on another machine. The result is that of check_trigger.
bool check_trigger_sub(int trigger_num, int player_num);
// Toggles the sides listed in ControlCenterTriggers.
void fire_control_center_triggers();
void triggers_frame_process();
