// Doors in motion: closed, opening, waiting, closing and closed again.
//
// Each part of a door adds the frame's time to the door's one clock, so a door of two parts runs at double speed.
#include "main/world/wall.h"

#include "core/bounds.h"
#include "main/demo/demo_record.h"
#include "main/demo/demo_state.h"
#include "main/game/game_clock.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/wall_pair.h"
#include "sound/effects.h"

#include <algorithm>
#include <span>

// The first Num_open_doors entries are in use, without gaps. Removing one shifts those behind it,
// so an index or reference to an entry holds only until the next removal.
std::array<active_door, MAX_ACTIVE_DOORS> ActiveDoors;
int Num_open_doors;

namespace {

// From the start of the opening to the start of the closing.
constexpr fix DOOR_WAIT_TIME = 5 * FIX_ONE;

std::span<const int16_t> parts_of(const active_door& door) {
    // An entry has room for two parts, so a count read from a file is clamped before it becomes
    // the length of the span.
    return {door.front_walls.data(), static_cast<size_t>(std::clamp<int>(door.part_count, 0, 2))};
}

// Entries also come from levels and saved games.
bool can_move(const active_door& door) {
    // The functions that move a door dereference the clip of each part unchecked and rely on this
    // test having passed in wall_frame_process.
    return (door.part_count == 1 || door.part_count == 2) &&
           std::ranges::all_of(parts_of(door), [](int wall_num) { return WallPair::of_wall(wall_num).clip(); });
}

int frames_played(const active_door& door, const wall_clip& clip) {
    // A clip of one second and 8 frames gives 8192 units a frame, so a clock of 20000 means 2
    // frames played. The minimum of 1 prevents a division by zero when the play time is shorter
    // than the frame count.
    return door.time / std::max(clip.play_time / clip.frame_count, 1);
}

void remove_door(int door_num) {
    // Closes the gap and keeps the order of the rest.
    std::copy(ActiveDoors.begin() + door_num + 1, ActiveDoors.begin() + Num_open_doors, ActiveDoors.begin() + door_num);
    --Num_open_doors;
}

active_door* find_door(int wall_num) {
    for (active_door& door : std::span(ActiveDoors).first(Num_open_doors)) {
        for (size_t part = 0; part < parts_of(door).size(); ++part) {
            // The door may be asked for from either side, so both walls of each part are compared.
            if (door.front_walls[part] == wall_num || door.back_walls[part] == wall_num)
                return &door;
        }
    }
    return nullptr;
}

// The entry with which a door starts to open; null when the table is full. One that was closing turns round.
active_door* take_entry(const wall& w, const wall_clip& clip) {
    if (active_door* door = w.state == DOOR_STATE_CLOSING ? find_door(wall_number(w)) : nullptr) {
        // Mirrors the clock so that the door turns round where it stands: 0.3 seconds into closing
        // a clip of one second, it resumes opening at 0.7.
        door->time = std::max(clip.play_time - door->time, 0);
        return door;
    }
    if (Num_open_doors >= MAX_ACTIVE_DOORS)
        return nullptr;
    active_door& door = ActiveDoors[Num_open_doors++];
    door.time = 0;
    return &door;
}

void start_part(active_door& door, int part, const WallPair& pair) {
    pair.set_state(DOOR_STATE_OPENING);
    door.front_walls[part] = static_cast<int16_t>(wall_number(*pair.front));
    door.back_walls[part] = static_cast<int16_t>(wall_number(*pair.back));
    // Parts have to be started in order, 0 and then 1, because each call sets the count anew.
    door.part_count = part + 1;
}

void play_door_sound(int sound, const WallPair& pair) {
    if (sound < 0 || demo_playing())
        return;
    const vms_vector center = compute_center_point_on_side(Segments[pair.segnum], pair.sidenum);
    digi_link_sound_to_pos(sound, pair.segnum, pair.sidenum, center, false, FIX_ONE);
}

void finish_opening(const WallPair& pair) {
    pair.show_frame(pair.clip()->frame_count - 1);
    pair.set_flag(WALL_FLAG_DOOR_OPENED);
}

void do_door_open(int door_num) {
    active_door& door = ActiveDoors[door_num];
    for (const int wall_num : parts_of(door)) {
        const WallPair pair = WallPair::of_wall(wall_num);
        const wall_clip& clip = *pair.clip();
        pair.release_stuck_objects();

        // Added inside the loop, once for each part, and the frame is worked out from the clock as
        // it stands at that part.
        door.time += FrameTime;
        const int frame = frames_played(door, clip);
        if (frame < clip.frame_count - 1) {
            pair.show_frame(frame);
            // The door counts as open once past its middle: with 8 frames, from frame 5 on.
            if (frame > clip.frame_count / 2)
                pair.set_flag(WALL_FLAG_DOOR_OPENED);
        } else if (pair.front->flags & WALL_FLAG_DOOR_AUTO_CLOSE) {
            // The clock is not reset here, since the waiting time includes the opening.
            finish_opening(pair);
            pair.set_state(DOOR_STATE_WAITING);
        } else {
            // Open for good. Its walls keep the state "opening", so that nothing starts them again.
            for (const int part : parts_of(door))
                finish_opening(WallPair::of_wall(part));
            // `door` now refers to whatever entry moved into this place, so every part is finished
            // before this and the loop is left right after it.
            remove_door(door_num);
            return;
        }
    }
}

bool check_poke(const object& obj, int segnum, int sidenum) {
    // An object without size cannot block a door. Otherwise the mask has a bit for each side that
    // the object's sphere reaches across.
    return obj.size != 0 && (get_seg_masks(obj.pos, segnum, obj.size).sidemask & (1 << sidenum));
}

bool anything_pokes(int segnum, int sidenum) {
    for (int objnum = Segments[segnum].objects; objnum != -1; objnum = Objects[objnum].next) {
        if (check_poke(Objects[objnum], segnum, sidenum))
            return true;
    }
    return false;
}

bool is_obstructed(int wall_num) {
    const WallPair pair = WallPair::of_wall(wall_num);
    // Objects are listed by segment, so the segments on both sides of the door are searched.
    return anything_pokes(pair.segnum, pair.sidenum) || anything_pokes(pair.back_segnum, pair.back_sidenum);
}

void do_door_close(int door_num) {
    active_door& door = ActiveDoors[door_num];
    const WallPair first = WallPair::of_wall(door.front_walls[0]);
    // Tested in every frame, so something that enters the doorway halfway through also halts the
    // door. The clock stands still meanwhile, and an obstacle at one part holds up both.
    if ((first.front->flags & WALL_FLAG_DOOR_AUTO_CLOSE) && std::ranges::any_of(parts_of(door), is_obstructed))
        return;
    // The clock is zero only until closing really begins, so the sound waits for the doorway to
    // clear and plays once.
    if (door.time == 0)
        play_door_sound(first.clip()->close_sound, first);

    for (const int wall_num : parts_of(door)) {
        const WallPair pair = WallPair::of_wall(wall_num);
        const wall_clip& clip = *pair.clip();

        door.time += FrameTime;
        // Runs the clip backwards: with 8 frames, 2 played shows frame 5, and 7 played gives 0,
        // which is closed.
        const int frame = clip.frame_count - frames_played(door, clip) - 1;
        if (frame <= 0) {
            // Closes all parts and removes the entry, so `door` must not be used afterwards.
            wall_close_door(door_num);
            return;
        }
        if (frame < clip.frame_count / 2)
            pair.clear_flag(WALL_FLAG_DOOR_OPENED);
        pair.show_frame(frame);
        // do_door_wait marks only the first part's front wall as closing; this brings the
        // remaining walls into line.
        pair.set_state(DOOR_STATE_CLOSING);
    }
}

void do_door_wait(active_door& door, wall& w) {
    door.time += FrameTime;
    if (door.time > DOOR_WAIT_TIME) {
        // `w` is the wall whose state wall_frame_process reads, so from the next frame the door
        // closes, on a clock that starts at zero.
        w.state = DOOR_STATE_CLOSING;
        door.time = 0;
    }
}

} // namespace

void wall_open_door(int segnum, int sidenum) {
    const WallPair pair(segnum, sidenum);
    const wall_clip* clip = pair.clip();
    // Sides without a door clip are ignored, as are doors already opening or waiting. A closing
    // door passes, to be turned round.
    if (!clip || pair.front->state == DOOR_STATE_OPENING || pair.front->state == DOOR_STATE_WAITING)
        return;
    // Taken before any wall changes, so with a full table the door simply stays as it was.
    active_door* door = take_entry(*pair.front, *clip);
    if (!door)
        return;

    start_part(*door, 0, pair);
    newdemo_record_door_opening(segnum, sidenum);
    // A linked door becomes the second part of the same entry, so the two move on one clock.
    // Without a link there is no clip and the door has one part.
    if (const WallPair linked = WallPair::of_wall(pair.front->linked_wall); linked.clip())
        start_part(*door, 1, linked);
    play_door_sound(clip->open_sound, pair);
}

void wall_close_door(int door_num) {
    if (!in_range(door_num, Num_open_doors))
        return;
    for (const int wall_num : parts_of(ActiveDoors[door_num])) {
        if (const WallPair pair = WallPair::of_wall(wall_num)) {
            // State, flag and picture are reset together, so that the wall can be opened afresh.
            pair.set_state(DOOR_STATE_CLOSED);
            pair.clear_flag(WALL_FLAG_DOOR_OPENED);
            pair.show_frame(0);
        }
    }
    remove_door(door_num);
}

void wall_frame_process() {
    // An entry that moves down into the place of a removed one has to wait for the next frame.
    for (int door_num = 0; door_num < Num_open_doors; ++door_num) {
        active_door& door = ActiveDoors[door_num];
        if (!can_move(door)) {
            remove_door(door_num);
            continue;
        }
        // The first part's front wall speaks for the whole door.
        wall& w = *WallPair::of_wall(door.front_walls[0]).front;
        switch (w.state) {
        case DOOR_STATE_OPENING: do_door_open(door_num); break;
        case DOOR_STATE_WAITING: do_door_wait(door, w); break;
        case DOOR_STATE_CLOSING: do_door_close(door_num); break;
        default: break;
        }
    }
}
