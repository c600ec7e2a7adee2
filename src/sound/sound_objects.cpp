/*
 * Keeps a table of looping sounds and matches each one's volume and pan to what the viewer hears.
 * The link functions check their input, then either play a sound once or hand it to add_link,
 * which takes a slot. From then on digi_sync_sounds visits the used slots, and follow starts,
 * adjusts or releases the mixer channel. Slot and channel are separate: a loop out of earshot
 * keeps its slot and gives up its channel. N_active_sound_objects must rise and fall with
 * link.channel, so channels are taken in digi_start_sound_object and given up through
 * forget_channel.
 */
#include "sound/sound_objects.h"

#include "main/data/piggy.h"
#include "main/demo/demo_playback.h"
#include "main/demo/demo_record.h"
#include "main/demo/demo_state.h"
#include "main/pilot/config.h"
#include "main/render/render.h"
#include "main/world/object.h"
#include "main/world/segment.h"
#include "main/world/segment_search.h"
#include "main/world/wall.h"
#include "sound/effects.h"
#include "sound/mixer.h"
#include "sound/sound_queue.h"

#include <algorithm>

std::array<sound_object, MAX_SOUND_OBJECTS> SoundObjects;
int N_active_sound_objects = 0;
// While set, no link gets a channel, but volumes and pans are still kept up to date.
bool Dont_start_sound_objects = false;

namespace {

constexpr int TYPICAL_SEGMENT_LENGTH = 20; // turns a hearing range into a depth for the path search
constexpr int SOUND_PASSES = DOORWAY_FLY | DOORWAY_RENDER_PAST;

int16_t next_signature = 0;

bool has(const sound_object& link, SoundObjectFlag flag) { return (link.flags & flag) != 0; }

SoundPlacement as_the_viewer_hears(const vms_vector& position, int segnum, fix max_volume, fix max_distance) {
    if (!Viewer)
        return {};
    return digi_get_sound_loc(Viewer->orient, Viewer->pos, Viewer->segnum, position, segnum, max_volume, max_distance);
}

// The link must not hold a channel when this is called: the number is overwritten, and the old
// channel would stay in the count.
void digi_start_sound_object(sound_object& link) {
    link.channel = NO_CHANNEL;
    if (link.volume <= 0 || Dont_start_sound_objects)
        return;
    // Held loops may start only while less than a quarter of the channels is taken by links: with
    // 32 channels, while fewer than 8 are. The lower bound of 1 lets one start even where the
    // mixer has fewer than four.
    if (has(link, SOUND_OBJECT_HELD) && N_active_sound_objects >= std::max(1, digi_get_max_channels() / 4))
        return;

    // The slot index goes to the mixer as the owner, and comes back through digi_end_soundobj if
    // the channel is taken away.
    const int index = static_cast<int>(&link - SoundObjects.data());
    link.channel = digi_start_sound(link.sound_number, link.volume, link.pan, has(link, SOUND_OBJECT_LOOPING),
                                    link.loop_start, link.loop_end, index);
    if (link.channel != NO_CHANNEL)
        N_active_sound_objects++;
}

// A second call for the same link does nothing, so the count drops once per channel.
void forget_channel(sound_object& link) {
    if (link.channel == NO_CHANNEL)
        return;
    link.channel = NO_CHANNEL;
    N_active_sound_objects--;
}

void stop_channel(sound_object& link) {
    digi_stop_sound(link.channel);
    forget_channel(link);
}

// A loop is cut off; any other sound may play to its end.
void release_channel(sound_object& link) {
    if (has(link, SOUND_OBJECT_LOOPING))
        digi_stop_sound(link.channel);
    else
        digi_end_sound(link.channel);
    forget_channel(link);
}

// Zero flags are what marks the slot as free. The channel goes first, since a reused slot would
// forget its number and leave the sound playing with no link to it.
void kill_link(sound_object& link) {
    stop_channel(link);
    link.flags = 0;
}

// The archive sound, or -1 when the sound cannot be linked.
int linkable_sound(int sound, fix max_volume) {
    const int archive_sound = digi_xlat_sound(sound);
    return max_volume >= 0 && archive_sound >= 0 && GameSounds[archive_sound].data ? archive_sound : -1;
}

// Placed once and not followed: the sound takes no slot, and a source that moves on leaves it
// where it began.
void play_once_at(int sound, const vms_vector& position, int segnum, fix max_volume, fix max_distance) {
    const SoundPlacement heard = as_the_viewer_hears(position, segnum, max_volume, max_distance);
    digi_play_sample_3d(sound, heard.pan, heard.volume);
}

// Puts a looping link into a free slot and starts it, if it can be heard from where its source is now.
int add_link(const sound_object& wanted, const vms_vector& position, int segnum) {
    const auto link = std::ranges::find(SoundObjects, 0, &sound_object::flags);
    if (link == SoundObjects.end())
        return NO_SOUND_LINK;

    *link = wanted;
    // The assignment above has reset the whole slot, including the channel and the volume, so
    // nothing of its former link survives.
    link->signature = next_signature++;
    link->flags |= SOUND_OBJECT_USED | SOUND_OBJECT_LOOPING;
    if (Dont_start_sound_objects) {
        // The volume is still 0 here, so the first sync that hears the source sees a change and
        // tries to start the loop, under the limit for held links.
        link->flags |= SOUND_OBJECT_HELD;
        return link->signature;
    }
    const SoundPlacement heard = as_the_viewer_hears(position, segnum, link->max_volume, link->max_distance);
    link->volume = heard.volume;
    link->pan = heard.pan;
    // Out of earshot the volume is 0 and nothing starts, but the link keeps its slot and its
    // signature is still returned.
    digi_start_sound_object(*link);
    return link->signature;
}

// A recording that begins in mid-level must learn of the loops that are already running.
void record_running_loops() {
    // Remembers the state at the last sync, so the running loops are written once, when a
    // recording begins. Their sounds are translated back to the game's numbers, the kind that
    // digi_link_sound_to_object3 records.
    static bool was_recording = false;
    if (demo_recording() && !was_recording) {
        for (const sound_object& link : SoundObjects)
            if (has(link, SOUND_OBJECT_ON_OBJECT) && has(link, SOUND_OBJECT_LOOPING))
                newdemo_record_link_sound_to_object3(digi_unxlat_sound(link.sound_number), link.object_number,
                                                     link.max_volume, link.max_distance, link.loop_start,
                                                     link.loop_end);
    }
    was_recording = demo_recording();
}

// Null when the object is gone. A demo renumbers its objects in every frame.
const object* linked_object(const sound_object& link) {
    // A negative search result becomes object 0 to give a valid index; the signature test below
    // then decides.
    const int objnum = demo_playing() ? std::max(newdemo_find_object(link.object_signature), 0) : link.object_number;
    const object& source = Objects[objnum];
    // The signature tells the linked object from a newer one that has been given the same number.
    return source.type != OBJECT_TYPE_NONE && source.signature == link.object_signature ? &source : nullptr;
}

// The mixer is only told of differences. The new values are stored first because
// digi_start_sound_object reads them from the link.
void follow(sound_object& link, SoundPlacement heard) {
    const bool volume_changed = heard.volume != link.volume;
    const bool pan_changed = heard.pan != link.pan;
    link.volume = heard.volume;
    link.pan = heard.pan;

    if (volume_changed) {
        if (link.volume <= 0) {
            release_channel(link);
            if (!has(link, SOUND_OBJECT_LOOPING))
                link.flags = 0;
        } else if (link.channel == NO_CHANNEL) {
            // Reached when a loop comes back into earshot, or has lost its channel or not been
            // given one. If this start fails too, the next try waits for another change of volume.
            digi_start_sound_object(link);
        } else {
            digi_set_channel_volume(link.channel, link.volume);
        }
    }
    if (pan_changed)
        digi_set_channel_pan(link.channel, link.pan);
}

void sync_link(sound_object& link) {
    const bool finished =
        !has(link, SOUND_OBJECT_LOOPING) && link.channel != NO_CHANNEL && !digi_is_channel_playing(link.channel);

    if (!finished && has(link, SOUND_OBJECT_AT_POSITION)) {
        follow(link, as_the_viewer_hears(link.position, link.segment_number, link.max_volume, link.max_distance));
    } else if (const object* source = finished ? nullptr : linked_object(link)) {
        // The source is looked up at each sync, so the loop moves with its object; once the object
        // is gone, the branch below frees the slot.
        follow(link, as_the_viewer_hears(source->pos, source->segnum, link.max_volume, link.max_distance));
    } else {
        release_channel(link);
        link.flags = 0;
    }
}

} // namespace

SoundPlacement digi_get_sound_loc(const vms_matrix& listener_orient, const vms_vector& listener_pos, int listener_seg,
                                  const vms_vector& sound_pos, int sound_seg, fix max_volume, fix max_distance) {
    const fix hearing_range = max_distance + max_distance / 4;
    vms_vector direction{};
    const fix distance = vm_vec_normalized_dir_quick(direction, sound_pos, listener_pos);
    // The straight distance rules out far sources before the path search is made.
    if (distance >= hearing_range || !is_valid_segment(listener_seg) || !is_valid_segment(sound_seg))
        return {};

    // A range of 320 lets the search go 16 segments deep; one below 20 would give 0, hence the
    // lower bound.
    const int depth = std::max(1, f2i(hearing_range / TYPICAL_SEGMENT_LENGTH));
    const fix path = find_connected_distance(listener_pos, listener_seg, sound_pos, sound_seg, depth, SOUND_PASSES);
    // No way through the mine within that depth means silence, however near the source is in a
    // straight line.
    if (path < 0)
        return {};

    const fix volume = max_volume - fixdiv(path, hearing_range);
    if (volume <= 0)
        return {};

    const fix rightness = fix_sincos(vm_vec_delta_ang_norm(listener_orient.right, direction, &listener_orient.up)).cos;
    // Maps the cosine from -1..1 to 0..1: a source straight to the right gives 1.0, one ahead 0.5,
    // one to the left 0. Reversed channels swap the ends.
    return {volume, ((Config_channels_reversed ? -rightness : rightness) + FIX_ONE) / 2};
}

int digi_link_sound_to_object(int sound, int objnum, bool looping, fix max_volume) {
    return digi_link_sound_to_object2(sound, objnum, looping, max_volume, DEFAULT_SOUND_RANGE);
}

int digi_link_sound_to_object2(int sound, int objnum, bool looping, fix max_volume, fix max_distance) {
    return digi_link_sound_to_object3(sound, objnum, looping, max_volume, max_distance, NO_LOOP_POINT, NO_LOOP_POINT);
}

// Returns the signature of the new link. NO_SOUND_LINK need not mean failure, as a sound that does
// not loop returns it after being played.
int digi_link_sound_to_object3(int sound, int objnum, bool looping, fix max_volume, fix max_distance, int loop_start,
                               int loop_end) {
    const int archive_sound = linkable_sound(sound, max_volume);
    if (archive_sound < 0 || objnum < 0 || objnum > Highest_object_index)
        return NO_SOUND_LINK;

    const object& source = Objects[objnum];
    if (!looping) {
        play_once_at(sound, source.pos, source.segnum, max_volume, max_distance);
        return NO_SOUND_LINK;
    }
    // Recorded before a slot is sought, so the demo has the loop even if the table is full.
    newdemo_record_link_sound_to_object3(sound, objnum, max_volume, max_distance, loop_start, loop_end);
    return add_link({.flags = SOUND_OBJECT_ON_OBJECT,
                     .max_volume = max_volume,
                     .max_distance = max_distance,
                     .sound_number = static_cast<int16_t>(archive_sound),
                     .loop_start = loop_start,
                     .loop_end = loop_end,
                     .object_number = static_cast<int16_t>(objnum),
                     .object_signature = static_cast<int16_t>(source.signature)},
                    source.pos, source.segnum);
}

int digi_link_sound_to_pos(int sound, int segnum, int side, const vms_vector& position, bool looping, fix max_volume) {
    return digi_link_sound_to_pos2(sound, segnum, side, position, looping, max_volume, DEFAULT_SOUND_RANGE);
}

// The side has no part in how the sound is heard; it is stored for
// digi_kill_sound_linked_to_segment to match.
int digi_link_sound_to_pos2(int sound, int segnum, int side, const vms_vector& position, bool looping, fix max_volume,
                            fix max_distance) {
    const int archive_sound = linkable_sound(sound, max_volume);
    if (archive_sound < 0 || !is_valid_segment(segnum))
        return NO_SOUND_LINK;

    if (!looping) {
        play_once_at(sound, position, segnum, max_volume, max_distance);
        return NO_SOUND_LINK;
    }
    return add_link({.flags = SOUND_OBJECT_AT_POSITION,
                     .max_volume = max_volume,
                     .max_distance = max_distance,
                     .sound_number = static_cast<int16_t>(archive_sound),
                     .segment_number = static_cast<int16_t>(segnum),
                     .side_number = static_cast<int16_t>(side),
                     .position = position},
                    position, segnum);
}

// Links hold archive numbers, so the game's number is translated before comparing. Two game sounds
// that share an archive sound are therefore both ended.
void digi_kill_sound_linked_to_segment(int segnum, int side, int sound) {
    const int archive_sound = digi_xlat_sound(sound);
    for (sound_object& link : SoundObjects)
        if (has(link, SOUND_OBJECT_AT_POSITION) && link.segment_number == segnum && link.side_number == side &&
            (sound == ANY_SOUND || link.sound_number == archive_sound))
            kill_link(link);
}

void digi_kill_sound_linked_to_object(int objnum) {
    newdemo_record_kill_sound_linked_to_object(objnum);
    for (sound_object& link : SoundObjects)
        if (has(link, SOUND_OBJECT_ON_OBJECT) && link.object_number == objnum)
            kill_link(link);
}

// The running loops are recorded before the links are synced, because syncing can free some of
// them.
void digi_sync_sounds() {
    record_running_loops();
    SoundQ_process();
    // Every link is heard from the same place, and nothing in the mine moves while they are placed.
    const SharedSegmentSearches shared;
    for (sound_object& link : SoundObjects)
        if (has(link, SOUND_OBJECT_USED))
            sync_link(link);
}

// The channel is no longer this link's, so it is only forgotten; stopping it could cut off the
// sound that took it.
void digi_end_soundobj(int index) { forget_channel(SoundObjects[index]); }

void pause_sound_objects() {
    for (sound_object& link : SoundObjects) {
        if (link.channel == NO_CHANNEL)
            continue;
        stop_channel(link);
        if (!has(link, SOUND_OBJECT_LOOPING))
            link.flags = 0;
    }
}

void free_sound_objects() { std::ranges::for_each(SoundObjects, kill_link); }
