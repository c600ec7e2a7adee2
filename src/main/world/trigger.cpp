/*
 * Carries out what triggers do when the local player passes through a side. check_trigger gets
 * from the side's wall to its trigger, and check_trigger_sub applies the effects, first to the
 * player and then to the linked sides. True means that the level has ended, and everything taken
 * from the old mine is then out of date. For another player's number, check_trigger_sub works only
 * on the links.
 */
#include "main/world/trigger.h"

#include "core/bounds.h"
#include "graphics2d/palette.h"
#include "main/cockpit/exit_sequence.h"
#include "main/demo/demo_state.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/multi/events.h"
#include "main/world/reactor.h"
#include "main/world/stations.h"
#include "main/world/wall.h"
#include "net/protocol/engine.h"

#include <span>

std::array<trigger, MAX_TRIGGERS> Triggers;
int Num_triggers;
control_center_trigger ControlCenterTriggers;

namespace {

trigger* find_trigger(int trigger_num) {
    // A wall's trigger number may lie outside the table, so callers must expect null.
    return in_range(trigger_num, Num_triggers) ? &Triggers[trigger_num] : nullptr;
}

// A template because ordinary triggers and the control center's have the same link members but
// different types.
template <class Links> void for_each_link(const Links& links, void (*action)(int segnum, int sidenum)) {
    // A count beyond the arrays rejects the whole list instead of reading past their end.
    if (links.link_count > MAX_TRIGGER_LINKS)
        return;
    for (int i = 0; i < links.link_count; ++i)
        action(links.link_segments[i], links.link_sides[i]);
}

void take_secret_exit() {
    if (demo_recording())
        Newdemo_state = DEMO_STATE_PAUSED;
    Fuelcen_control_center_destroyed = 0;
    // The others are told before the fade and the change of level begin.
    if (is_multiplayer())
        multi_send_endlevel_start(true);
    if (is_network_game())
        network_do_frame(true, true);
    gr_palette_fade_out(gr_palette, GR_FADE_STEPS);
    PlayerFinishedLevel(true);
}

// True when the level has ended and the next one is loaded.
bool act_on_local_player(const trigger& t) {
    if (t.flags & TRIGGER_SHIELD_DRAIN)
        local_player().shields -= t.value;
    if (t.flags & TRIGGER_EXIT) {
        // Mine_generation goes up whenever a mine has been set up. If it changes during the call,
        // the next level is already loaded and `t` refers to its data, so no further flag may be
        // read.
        const int mine = Mine_generation;
        start_endlevel_sequence();
        if (Mine_generation != mine)
            return true;
    }
    if (t.flags & TRIGGER_SECRET_EXIT) {
        take_secret_exit();
        return true;
    }
    if (t.flags & TRIGGER_ENERGY_DRAIN)
        local_player().energy -= t.value;
    return false;
}

void do_link(const trigger& t) { for_each_link(t, wall_toggle); }
// A robot maker belongs to a whole segment, so the link's side is ignored.
void do_matcen(const trigger& t) {
    for_each_link(t, [](int segnum, int) { trigger_matcen(segnum); });
}
void do_il_on(const trigger& t) { for_each_link(t, wall_illusion_on); }
void do_il_off(const trigger& t) { for_each_link(t, wall_illusion_off); }

void act_on_links(const trigger& t) {
    if (t.flags & TRIGGER_DOORS)
        do_link(t);
    // The flags are independent bits, and one trigger can do several of these things. In
    // multiplayer the makers start only if the game has robots.
    if ((t.flags & TRIGGER_ROBOT_MAKER) && (!is_multiplayer() || has_multi_robots()))
        do_matcen(t);
    if (t.flags & TRIGGER_ILLUSION_ON)
        do_il_on(t);
    if (t.flags & TRIGGER_ILLUSION_OFF)
        do_il_off(t);
}

} // namespace

bool check_trigger(int segnum, int sidenum, int objnum) {
    const wall* w = wall_on_side(segnum, sidenum);
    // Objects other than the local player's own set nothing off here, nor does anything while a
    // demo plays.
    if (objnum != local_player().object_num || demo_playing() || !w)
        return false;
    const int trigger_num = w->trigger;
    trigger* t = find_trigger(trigger_num);
    if (!t)
        return false;
    // Leave at once: `w` and `t` point into tables that now describe another mine.
    if (check_trigger_sub(trigger_num, Player_num))
        return true;

    if (t->flags & TRIGGER_ONE_SHOT) {
        t->flags &= ~TRIGGER_ON;
        // The wall on the far face of the opening can have its own trigger, which loses TRIGGER_ON
        // together with this one.
        const wall* twin = twin_of_side(segnum, sidenum);
        if (!twin)
            return false;
        if (trigger* other_way = find_trigger(twin->trigger))
            other_way->flags &= ~TRIGGER_ON;
    }
    if (is_multiplayer())
        multi_send_trigger(trigger_num);
    return false;
}

bool check_trigger_sub(int trigger_num, int player_num) {
    const trigger* t = find_trigger(trigger_num);
    if (!t)
        return false;
    if (player_num == Player_num && act_on_local_player(*t))
        return true;
    act_on_links(*t);
    return false;
}

void fire_control_center_triggers() { for_each_link(ControlCenterTriggers, wall_toggle); }

void triggers_frame_process() {
    for (trigger& t : std::span(Triggers).first(Num_triggers)) {
        // The countdown stops at the first value below zero: 0.05 seconds left in a frame of 0.1
        // becomes -0.05 and stays there.
        if (t.time >= 0)
            t.time -= FrameTime;
    }
}
