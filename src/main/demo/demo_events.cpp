/*
 * Applies the recorded events of a demo to the running game, forwards or backwards.
 * play_demo_event picks a handler by the event's code; the handlers read their fields even when
 * they then do nothing, so that the reader arrives at the next event. A change is replayed by
 * choosing between its old and new value or by multiplying an amount by direction(), which is 0
 * while paused. show_demo_status replaces the players' state as a whole, and
 * keep_demo_timers_running holds cloaks and invulnerability at a steady age. reset_demo_events
 * puts the state kept between events back to its start.
 */
#include "main/demo/demo_events.h"

#include "core/bounds.h"
#include "core/scoped_value.h"
#include "main/ai/boss.h"
#include "main/ai/robot_info.h"
#include "main/cockpit/gauges.h"
#include "main/cockpit/hud_message.h"
#include "main/data/game_tables.h"
#include "main/demo/demo_playback.h"
#include "main/demo/demo_scene.h"
#include "main/game/game_clock.h"
#include "main/game/palette_tint.h"
#include "main/game/screen.h"
#include "main/multi/kills.h"
#include "main/multi/ships.h"
#include "main/pilot/weapon_order.h"
#include "main/render/render.h"
#include "main/weapons/weapon_info.h"
#include "main/weapons/weapon_select.h"
#include "main/world/effects.h"
#include "main/world/geometry.h"
#include "main/world/hostage.h"
#include "main/world/reactor.h"
#include "main/world/segment.h"
#include "main/world/trigger.h"
#include "main/world/wall.h"
#include "sound/effects.h"

#include <utility>

namespace {

// A cloak this old is neither fading in nor fading out, and invulnerability has not begun to flicker.
constexpr fix STEADY_EFFECT_AGE = CLOAK_TIME_MAX / 2;
constexpr fix STEADY_BOSS_CLOAK_MARGIN = 10_fx;

// Bit n stands for player n. show_cloak keeps it up to date, and keep_demo_timers_running reads it
// to see whose cloak to renew.
uint8_t Newdemo_players_cloaked = 0;
bool Newdemo_cntrlcen_destroyed = false; // its doors have been opened
// The letterbox and the rear view each remember the cockpit they replaced, so that ending one does
// not disturb the other's.
int cockpit_before_letterbox = COCKPIT_FULL;
int cockpit_before_rear_view = COCKPIT_FULL;

bool audible() { return Newdemo_vcr_state == VCR_PLAY; }
bool paused() { return Newdemo_vcr_state == VCR_PAUSED; }

bool playing_forward() {
    return Newdemo_vcr_state == VCR_PLAY || Newdemo_vcr_state == VCR_FAST_FORWARD ||
           Newdemo_vcr_state == VCR_FRAME_FORWARD;
}

// What a recorded change counts for.
int direction() { return playing_forward() ? 1 : playing_backward() ? -1 : 0; }

// Whether a thing that the event switches on or off is now to be on. Only meaningful while there is a direction.
bool now_on(bool event_switches_on) { return event_switches_on == playing_forward(); }

template <class T> void change(const ByteReader& in, T& value, int old_value, int new_value) {
    // A failed read or a pause leaves the value alone. Records differ in whether the old or the
    // new value comes first, so callers have to read in the record's order and pass old before
    // new.
    if (in.ok() && direction() != 0)
        value = static_cast<T>(playing_forward() ? new_value : old_value);
}

// Reads a number from `lowest` to below `count`. Any other fails the reader and gives 0, so it can be used either way.
template <class Stored> int read_index(ByteReader& in, int count, int lowest = 0) {
    const int index = in.read<Stored>();
    if (index >= lowest && index < count)
        return index;
    in.fail();
    return 0;
}

// ---- Sounds

void play_sound(DemoEvent code, ByteReader& in) {
    const auto sound = in.read<int32_t>();
    fix pan = 0, volume = FIX_ONE;
    // A plain sound is recorded without pan and volume. Reading them anyway would consume bytes of
    // the next event, so it keeps the centre and full volume set above.
    if (code != DEMO_EV_SOUND)
        in(pan, volume);
    if (!in.ok() || !audible())
        return;
    if (code == DEMO_EV_SOUND)
        digi_play_sample(sound, volume);
    else
        digi_play_sample_3d(sound, pan, volume, code == DEMO_EV_SOUND_3D_ONCE);
}

void link_sound(ByteReader& in) {
    int32_t sound, signature, max_volume, max_distance, loop_start, loop_end;
    in(sound, signature, max_volume, max_distance, loop_start, loop_end);
    // The record names the object by signature, which is looked up among the present objects; the
    // sound is dropped if the object is not there.
    if (const int objnum = newdemo_find_object(signature); in.ok() && audible() && objnum >= 0)
        digi_link_sound_to_object3(sound, objnum, true, max_volume, max_distance, loop_start, loop_end);
}

void unlink_sound(ByteReader& in) {
    if (const int objnum = newdemo_find_object(in.read<int32_t>()); in.ok() && audible() && objnum >= 0)
        digi_kill_sound_linked_to_object(objnum);
}

// ---- Walls

// A side that the loaded mine lacks is no fault: played backwards, a level's last frame is read in the next mine.
struct SideRef {
    int segnum, sidenum;

    bool exists() const { return is_valid_side(segnum, sidenum); }
};

template <class SegmentNumber, class SideNumber> SideRef read_side(ByteReader& in) {
    // The braces guarantee that the segment is read before the side. As arguments of an ordinary
    // call the two reads could happen in either order.
    return {read_index<SegmentNumber>(in, MAX_SEGMENTS), read_index<SideNumber>(in, SIDES_PER_SEGMENT)};
}

// Events store a side either as two 32-bit numbers or as 16 and 8 bits. The reader chosen must
// match the event, or the fields after it are read from the wrong place.
SideRef read_long_side(ByteReader& in) { return read_side<int32_t, int32_t>(in); }
SideRef read_short_side(ByteReader& in) { return read_side<int16_t, int8_t>(in); }

// Holds in both directions; only a pause, a failed read or a side that the mine lacks prevents the
// event from acting.
bool acts_on(const ByteReader& in, SideRef at) { return in.ok() && !paused() && at.exists(); }

void set_texture(SideRef at, bool base, int texture) {
    if (!at.exists())
        return;
    side& sd = Segments[at.segnum].sides[at.sidenum];
    if (base)
        sd.tmap_num = static_cast<int16_t>(texture);
    else
        sd.tmap_num2 = static_cast<uint16_t>(texture);
}

// Sets a door to its end position without running its animation. Open is the last frame of its
// clip and closed the first: with 5 frames, open shows frame 4 and closed frame 0. The side facing
// it in the neighbouring segment gets the same picture, so that the door looks alike from both
// sides.
void show_door(SideRef at, bool open) {
    const wall* door = wall_on_side(at.segnum, at.sidenum);
    const wall_clip* clip = door ? clip_of_wall(*door) : nullptr;
    if (!clip)
        return;
    const segment& seg = Segments[at.segnum];
    const int neighbour = seg.children[at.sidenum];
    if (!is_valid_segment(neighbour))
        return;
    const SideRef behind{neighbour, find_connect_side(seg, Segments[neighbour])};
    // The clip's flag tells whether the door is drawn in the base texture or in the overlay.
    for (const SideRef face : {at, behind})
        set_texture(face, clip->flags & WALL_CLIP_BASE_TEXTURE, clip->frames[open ? clip->frame_count - 1 : 0]);
}

void hit_wall(ByteReader& in) {
    const SideRef at = read_long_side(in);
    const auto damage = in.read<fix>();
    // -1 is let through besides the real player numbers.
    const int player_num = read_index<int32_t>(in, MAX_PLAYERS, -1);
    if (acts_on(in, at))
        wall_hit_process(at.segnum, at.sidenum, damage, player_num, Objects[0]);
}

void cross_trigger(ByteReader& in) {
    const SideRef at = read_long_side(in);
    const int objnum = read_index<int32_t>(in, MAX_OBJECTS);
    if (acts_on(in, at))
        check_trigger(at.segnum, at.sidenum, objnum);
}

void toggle_wall(ByteReader& in) {
    if (const SideRef at = read_long_side(in); acts_on(in, at))
        wall_toggle(at.segnum, at.sidenum);
}

void blow_up_monitor(ByteReader& in) {
    const SideRef at = read_short_side(in);
    if (const auto point = in.read<vms_vector>(); acts_on(in, at))
        check_effect_blowup(at.segnum, at.sidenum, point);
}

void change_wall_texture(ByteReader& in, bool base) {
    const SideRef front = read_short_side(in);
    const SideRef back = read_short_side(in);
    const auto texture = in.read<uint16_t>();
    // An overlay word also carries the rotation, which is masked off for the test but kept in what
    // is stored.
    if (!is_valid_texture(base ? texture : texture & OVERLAY_TEXTURE_MASK))
        in.fail();
    // The event does not hold the earlier texture, so there is nothing to put back when rewinding.
    // Doors are closed again by undo_door_opening instead.
    if (in.ok() && !paused() && !playing_backward())
        for (const SideRef face : {front, back})
            set_texture(face, base, texture);
}

void undo_door_opening(ByteReader& in) {
    // Acts on rewinding alone: before its opening the door was shut, so its first frame is shown.
    if (const SideRef at = read_short_side(in); in.ok() && playing_backward())
        show_door(at, false);
}

void show_countdown(ByteReader& in) {
    in(Fuelcen_seconds_left);
    Fuelcen_control_center_destroyed = true;
    // The event comes with each new count of seconds, but the doors are to be opened once.
    // exchange sets the mark and returns what it was, so later events update just the count until
    // forget_destroyed_reactor or reset_demo_events clears it.
    if (!std::exchange(Newdemo_cntrlcen_destroyed, true))
        newdemo_pop_ctrlcen_triggers();
}

// ---- The view

void show_message(ByteReader& in) {
    // One character more than the longest message, for the NUL. The text is passed through "%s"
    // because a percent sign in a recorded message must not be taken for a format.
    char text[HUD_MESSAGE_MAX_LENGTH + 1];
    demo_text(in, text);
    // A frame read while paused is only looked at, ahead of the one on show or to return to it. It shows its messages
    // when it is played.
    if (in.ok() && Newdemo_vcr_state != VCR_PAUSED)
        hud_message(HUD_CLASS_DEMO, "%s", text);
}

void show_tint(ByteReader& in) {
    for (int* component : {&PaletteRedAdd, &PaletteGreenAdd, &PaletteBlueAdd})
        in.as<int16_t>(*component);
}

void switch_letterbox(bool event_switches_on) {
    if (direction() == 0)
        return;
    const bool on = now_on(event_switches_on);
    // If the letterbox is already on, its own mode must not be remembered, or switching it off
    // would lead back to it.
    if (on && Cockpit_mode != COCKPIT_LETTERBOX)
        cockpit_before_letterbox = Cockpit_mode;
    select_cockpit(on ? COCKPIT_LETTERBOX : cockpit_before_letterbox);
}

void switch_rear_view(bool event_switches_on) {
    if (direction() == 0)
        return;
    Rear_view = now_on(event_switches_on);
    // The rear cockpit replaces the full one alone; from any other mode the view turns and the
    // cockpit stays. Finding the rear cockpit already shown therefore means that the full one was
    // there before.
    if (Rear_view)
        cockpit_before_rear_view = Cockpit_mode == COCKPIT_REAR_VIEW ? COCKPIT_FULL : Cockpit_mode;
    const bool rear_cockpit = Rear_view && cockpit_before_rear_view == COCKPIT_FULL;
    select_cockpit(rear_cockpit ? COCKPIT_REAR_VIEW : cockpit_before_rear_view);
}

// ---- The recording player's ship

void show_cloak(int player_num, bool on) {
    const int bit = 1 << player_num;
    Newdemo_players_cloaked = static_cast<uint8_t>(on ? Newdemo_players_cloaked | bit : Newdemo_players_cloaked & ~bit);
    Players[player_num].cloak_start = on ? GameTime - STEADY_EFFECT_AGE : 0;
}

// The local player's flags decide here; the mask and both start times are brought into line with
// them. It has to run after the flags change.
void follow_local_flags() {
    player& me = local_player();
    show_cloak(Player_num, is_cloaked(me));
    me.invulnerable_start = is_invulnerable(me) ? GameTime - STEADY_EFFECT_AGE : 0;
}

void change_gauge(ByteReader& in, fix& value) {
    uint8_t old_units, new_units;
    in(old_units, new_units);
    // Gauges are recorded in whole units, so a replayed value loses its fraction. Where the record
    // marks the old value as absent, rewinding leaves the gauge as it stands.
    change(in, value, old_units == NO_OLD_GAUGE_VALUE ? value : i2f(old_units), i2f(new_units));
}

void change_flags(ByteReader& in) {
    uint16_t new_flags, old_flags;
    in(new_flags, old_flags);
    // The new flags come first in this record. They also serve for rewinding if the old ones are
    // marked as absent.
    local_player().flags = playing_backward() && old_flags != NO_OLD_FLAGS ? old_flags : new_flags;
    if (direction() != 0)
        follow_local_flags();
    update_laser_weapon_info();
}

void change_weapon(ByteReader& in) {
    const bool secondary = in.read<bool>();
    const auto read_weapon = [&] {
        const int entry = read_index<int8_t>(in, secondary ? MAX_SECONDARY_WEAPONS : NUM_PRIMARY_CHOICES);
        // Entries from LASER_ENTRY_FIRST up are choices of the one laser weapon and become its
        // number, so that Primary_weapon stays a weapon and not a place in the order. The new
        // weapon precedes the old one in the record.
        return entry < LASER_ENTRY_FIRST ? entry : PRIMARY_LASER;
    };
    const int new_weapon = read_weapon();
    const int old_weapon = read_weapon();
    change(in, secondary ? Secondary_weapon : Primary_weapon, old_weapon, new_weapon);
}

void change_ammo(ByteReader& in, uint16_t& ammo) {
    int16_t old_ammo, new_ammo;
    in(old_ammo, new_ammo);
    change(in, ammo, old_ammo, new_ammo);
}

void change_laser_level(ByteReader& in) {
    const int old_level = read_index<int8_t>(in, MAX_LASER_LEVEL + 1);
    const int new_level = read_index<int8_t>(in, MAX_LASER_LEVEL + 1);
    change(in, local_player().laser_level, old_level, new_level);
    update_laser_weapon_info();
}

// ---- The other players

int read_player_number(ByteReader& in) { return read_index<int8_t>(in, MAX_PLAYERS); }

void sort_kill_list() {
    // The list is sorted by the rules of the recorded game, so Game_mode takes on the recorded
    // mode for the length of the call.
    const ScopedValue recorded(Game_mode, Newdemo_game_mode);
    multi_sort_kill_list();
}

void switch_cloak(ByteReader& in, bool event_switches_on) {
    const int player_num = read_player_number(in);
    if (!in.ok() || direction() == 0)
        return;
    const bool on = now_on(event_switches_on);
    // The flag and the mask must change together, since keep_demo_timers_running goes by the mask
    // and not by the flag.
    uint32_t& flags = Players[player_num].flags;
    flags = on ? flags | PLAYER_FLAG_CLOAKED : flags & ~PLAYER_FLAG_CLOAKED;
    show_cloak(player_num, on);
}

void count_kill(ByteReader& in) {
    const int player_num = read_player_number(in);
    // The count is signed: a recorded -1 lowers the total when played and raises it by 1 when
    // rewound. The team's total follows the player's, so both must be changed before the sort.
    const int kills = in.read<int8_t>() * direction();
    Players[player_num].kills += kills;
    if (Newdemo_game_mode & GAME_MODE_TEAM)
        team_kills[get_team(player_num)] += kills;
    sort_kill_list();
}

void count_score(ByteReader& in) {
    player& p = Players[read_player_number(in)];
    p.score += in.read<int32_t>() * direction();
    sort_kill_list();
}

// Builds the slot as it was before the player joined and as it was after, and stores one of them
// according to the direction. Working on copies leaves the slot untouched if a read fails.
void connect_player(ByteReader& in) {
    player& slot = Players[read_player_number(in)];
    const bool new_slot = in.read<bool>();
    player before = slot;
    // The previous occupant is recorded only if there was one. For a new slot the copy keeps its
    // present contents and is merely marked as gone.
    if (!new_slot) {
        demo_text(in, before.name);
        in.as<int32_t>(before.times_killed);
        in.as<int32_t>(before.kills);
    }
    before.connected = CONNECT_GONE;

    player after = slot;
    demo_text(in, after.name);
    after.times_killed = after.kills = 0;
    after.connected = CONNECT_PLAYING;

    // Taking over an old slot does not alter the number of players. With 3 players, a new slot
    // makes 4 when played and 2 when rewound. A result below 0 or above MAX_PLAYERS fails the
    // reader.
    const int player_count = N_players + (new_slot ? direction() : 0);
    if (!in_range(player_count, MAX_PLAYERS + 1))
        in.fail();
    if (!in.ok() || direction() == 0)
        return;
    slot = playing_forward() ? after : before;
    N_players = player_count;
}

// The two states are given as for forward play; a reconnection and a disconnection differ just in
// their order.
void change_connection(ByteReader& in, int before, int after) {
    change(in, Players[read_player_number(in)].connected, before, after);
}

bool is_cloaked_boss(const object& obj) {
    return obj.type == OBJECT_TYPE_ROBOT && obj.ai.cloaked && is_boss(Robot_info[obj.id]);
}

} // namespace

bool playing_backward() { return Newdemo_vcr_state == VCR_REWIND || Newdemo_vcr_state == VCR_FRAME_BACK; }

void play_demo_event(DemoEvent code, ByteReader& in) {
    player& me = local_player();
    switch (code) {
    case DEMO_EV_VIEWER_OBJECT:
    case DEMO_EV_RENDER_OBJECT:
    case DEMO_EV_MORPH_FRAME: play_object_event(code, in); break;

    case DEMO_EV_SOUND:
    case DEMO_EV_SOUND_3D:
    case DEMO_EV_SOUND_3D_ONCE: play_sound(code, in); break;
    case DEMO_EV_LINK_SOUND_TO_OBJECT: link_sound(in); break;
    case DEMO_EV_KILL_SOUND_LINKED_TO_OBJECT: unlink_sound(in); break;

    case DEMO_EV_WALL_HIT_PROCESS: hit_wall(in); break;
    case DEMO_EV_TRIGGER: cross_trigger(in); break;
    case DEMO_EV_WALL_TOGGLE: toggle_wall(in); break;
    case DEMO_EV_EFFECT_BLOWUP: blow_up_monitor(in); break;
    case DEMO_EV_WALL_SET_TMAP_NUM1: change_wall_texture(in, true); break;
    case DEMO_EV_WALL_SET_TMAP_NUM2: change_wall_texture(in, false); break;
    case DEMO_EV_DOOR_OPENING: undo_door_opening(in); break;
    case DEMO_EV_CONTROL_CENTER_DESTROYED: show_countdown(in); break;
    case DEMO_EV_HOSTAGE_RESCUED:
        if (const auto hostage = in.read<int32_t>(); in.ok() && !paused())
            hostage_rescue(hostage);
        break;

    case DEMO_EV_HUD_MESSAGE: show_message(in); break;
    case DEMO_EV_PALETTE_EFFECT: show_tint(in); break;
    case DEMO_EV_LETTERBOX: switch_letterbox(true); break;
    case DEMO_EV_RESTORE_COCKPIT: switch_letterbox(false); break;
    case DEMO_EV_REARVIEW: switch_rear_view(true); break;
    case DEMO_EV_RESTORE_REARVIEW: switch_rear_view(false); break;

    case DEMO_EV_PLAYER_ENERGY: change_gauge(in, me.energy); break;
    case DEMO_EV_PLAYER_SHIELDS: change_gauge(in, me.shields); break;
    case DEMO_EV_PLAYER_FLAGS: change_flags(in); break;
    case DEMO_EV_PLAYER_WEAPON: change_weapon(in); break;
    case DEMO_EV_PLAYER_SCORE: me.score += in.read<int32_t>() * direction(); break;
    // The record does not name the weapon. The ammunition belongs to the weapon selected at this
    // point of the replay, so weapon changes must be played in their recorded order.
    case DEMO_EV_PRIMARY_AMMO: change_ammo(in, me.primary_ammo[Primary_weapon]); break;
    case DEMO_EV_SECONDARY_AMMO: change_ammo(in, me.secondary_ammo[Secondary_weapon]); break;
    case DEMO_EV_LASER_LEVEL: change_laser_level(in); break;
    // No old distance is recorded, so this one is set in either direction and even during a pause.
    case DEMO_EV_HOMING_DISTANCE: me.homing_distance = i2f(in.read<int16_t>()); break;

    case DEMO_EV_MULTI_CLOAK: switch_cloak(in, true); break;
    case DEMO_EV_MULTI_DECLOAK: switch_cloak(in, false); break;
    case DEMO_EV_MULTI_DEATH: Players[read_player_number(in)].times_killed += direction(); break;
    case DEMO_EV_MULTI_KILL: count_kill(in); break;
    case DEMO_EV_MULTI_SCORE: count_score(in); break;
    case DEMO_EV_MULTI_CONNECT: connect_player(in); break;
    case DEMO_EV_MULTI_RECONNECT: change_connection(in, CONNECT_GONE, CONNECT_PLAYING); break;
    case DEMO_EV_MULTI_DISCONNECT: change_connection(in, CONNECT_PLAYING, CONNECT_GONE); break;
    default: break;
    }
}

void reset_demo_events() {
    Newdemo_players_cloaked = 0;
    Newdemo_cntrlcen_destroyed = false;
    // With the current mode in both, a restoring event that comes without its opening one leaves
    // the cockpit as it is.
    cockpit_before_letterbox = cockpit_before_rear_view = Cockpit_mode;
}

void show_demo_status(const DemoStatus& status, uint8_t cloaked_players) {
    Players = status.players;
    Primary_weapon = status.primary;
    Secondary_weapon = status.secondary;
    N_players = status.multiplayer() ? status.player_count : 1;
    if (status.multiplayer()) {
        for (int i = 0; i < N_players; ++i) {
            // Player i has bit i: a mask of 5 means that players 0 and 2 are cloaked. The others'
            // flags are rebuilt from this bit alone, while the local player keeps the flags of the
            // status.
            const bool cloaked = cloaked_players >> i & 1;
            if (i != Player_num)
                Players[i].flags = cloaked ? PLAYER_FLAG_CLOAKED : 0;
            show_cloak(i, cloaked);
        }
        sort_kill_list();
    }
    // Comes after the loop because the local player's own flags, not the mask passed in, have the
    // last word on how the ship is shown. It also covers a game with a single player, for which
    // the loop does not run.
    follow_local_flags();
    update_laser_weapon_info();
}

// Start times are fixed while GameTime moves on, so without repeated calls the effects would age
// and begin to fade or flicker. Each call moves them along to the same age.
void keep_demo_timers_running() {
    for (int i = 0; i < MAX_PLAYERS; ++i)
        if (Newdemo_players_cloaked >> i & 1)
            Players[i].cloak_start = GameTime - STEADY_EFFECT_AGE;
    if (is_invulnerable(local_player()))
        local_player().invulnerable_start = GameTime - STEADY_EFFECT_AGE;
    if (std::any_of(Objects.begin(), Objects.begin() + Highest_object_index + 1, is_cloaked_boss)) {
        // Keeps the present in the middle of the boss's cloak, ten seconds from either end.
        Boss_cloak_start_time = GameTime - STEADY_BOSS_CLOAK_MARGIN;
        Boss_cloak_end_time = GameTime + STEADY_BOSS_CLOAK_MARGIN;
    }
}

void newdemo_pop_ctrlcen_triggers() {
    const control_center_trigger& links = ControlCenterTriggers;
    // The link count is limited to the size of the arrays, and a negative one opens nothing.
    // show_door ignores links to sides without a door.
    for (int i = 0; i < std::min<int>(links.link_count, MAX_TRIGGER_LINKS); ++i)
        show_door({links.link_segments[i], links.link_sides[i]}, true);
}

// Lets the next countdown event open the linked doors again.
void forget_destroyed_reactor() { Newdemo_cntrlcen_destroyed = false; }

void uncloak_all_players() {
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        Players[i].flags &= ~PLAYER_FLAG_CLOAKED;
        // Clears the mask as well, or keep_demo_timers_running would go on renewing the cloak's
        // start time.
        show_cloak(i, false);
    }
}
