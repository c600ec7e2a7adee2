/*
 * Writes the state of the running mine into a saved game and reads it back. Both directions go
 * through MineState, a detached copy: saving fills it from the globals and streams it out, while
 * loading streams into it, checks it and only then overwrites the globals. The same templates
 * serve reader and writer, so the layout is stated once. The level must already be loaded before
 * reading, because the number of sides comes from it. AI state and the automap follow the mine in
 * the stream.
 */
#include "main/game/level_state.h"

#include "core/bounds.h"
#include "core/byte_stream.h"
#include "main/ai/ai_save.h"
#include "main/data/game_tables.h"
#include "main/game/object_checks.h"
#include "main/game/player.h"
#include "main/render/render.h"
#include "main/weapons/morph.h"
#include "main/world/object_image.h"
#include "main/world/reactor.h"
#include "main/world/segment.h"
#include "main/world/stations.h"
#include "main/world/trigger.h"
#include "main/world/wall.h"

#include <algorithm>
#include <vector>

namespace {

// Older files hold objects without the last three bytes, under the same version number.
constexpr size_t OLD_OBJECT_IMAGE_SIZE = 265;

// The parts of a side that are saved; its geometry comes from the level file.
struct SideState {
    int16_t wall_num, texture;
    uint16_t overlay;
};

// The order of the arguments is the order in the file, and the field widths are part of the format
// too.
template <class Stream> void fields(Stream& s, SideState& sd) { s(sd.wall_num, sd.texture, sd.overlay); }

// A copy of the tables, so that a file can be checked, and tried in another layout, before any of it is used.
struct MineState {
    std::vector<object> objects;
    std::vector<wall> walls;
    std::vector<active_door> doors;
    std::vector<trigger> triggers;
    std::vector<SideState> sides; // as many as the loaded mine has
    int32_t reactor_destroyed, seconds_left;
    std::vector<robot_center> makers;
    control_center_trigger reactor_links;
    std::vector<station> stations;
    int32_t reactor_been_hit, reactor_saw_player, reactor_next_fire_time, reactor_present, dead_reactor;
};

// Writes the table's size, or reads a count and resizes the table to it. The bound is capacity + 1
// because a full table is legal: with room for 50, counts 0 to 50 pass and 51 fails. The test
// comes before the resize, so a damaged count cannot ask for a huge table.
template <class Stream, class T> void stored_count(Stream& s, std::vector<T>& table, int capacity) {
    auto count = static_cast<int32_t>(table.size());
    s(count);
    if constexpr (Stream::reading) {
        if (in_range(count, capacity + 1))
            table.resize(count);
        else
            s.fail();
    }
}

template <class Stream, class T> void counted(Stream& s, std::vector<T>& table, int capacity) {
    stored_count(s, table, capacity);
    s(table);
}

// Writing uses the full image, so the size is ignored; the parameter is there to match the
// reader's signature.
void stored_object(ByteWriter& out, const object& obj, size_t) { out(pack_object(obj)); }

void stored_object(ByteReader& in, object& obj, size_t image_size) {
    // Starts zeroed, so an old image of 265 bytes leaves the last three bytes at 0 when it is
    // unpacked.
    object_image image{};
    in(std::span(image).first(image_size));
    obj = unpack_object(image);
}

// The sequence of calls is the file format and must not be reordered. Objects are handled one by
// one because their size depends on the layout. The sides have no stored count, so when reading
// the caller must size that table beforehand.
template <class Stream> void mine_fields(Stream& s, MineState& mine, size_t object_size) {
    stored_count(s, mine.objects, MAX_OBJECTS);
    for (object& obj : mine.objects)
        stored_object(s, obj, object_size);
    counted(s, mine.walls, MAX_WALLS);
    counted(s, mine.doors, MAX_ACTIVE_DOORS);
    counted(s, mine.triggers, MAX_TRIGGERS);
    s(mine.sides, mine.reactor_destroyed, mine.seconds_left);
    counted(s, mine.makers, MAX_ROBOT_CENTERS);
    s(mine.reactor_links);
    counted(s, mine.stations, MAX_STATIONS);
    s(mine.reactor_been_hit, mine.reactor_saw_player, mine.reactor_next_fire_time, mine.reactor_present,
      mine.dead_reactor);
}

// The highest index is inclusive, hence the + 1.
std::span<segment> mine_segments() { return std::span(Segments).first(Highest_segment_index + 1); }

template <class T, size_t N> std::vector<T> copy_of(const std::array<T, N>& table, int count) {
    return {table.begin(), table.begin() + count};
}

// Returns the count.
template <class T, size_t N> int copy_into(std::array<T, N>& table, const std::vector<T>& records) {
    // Does not check the size: stored_count() has already held each table to its capacity.
    std::ranges::copy(records, table.begin());
    return static_cast<int>(records.size());
}

MineState capture_mine() {
    // Flattened segment by segment and side by side; apply_mine() walks the mine in the same order
    // to put them back.
    std::vector<SideState> sides;
    for (const segment& seg : mine_segments())
        for (const side& sd : seg.sides)
            sides.push_back({sd.wall_num, sd.tmap_num, sd.tmap_num2});
    return {.objects = copy_of(Objects, Highest_object_index + 1),
            .walls = copy_of(Walls, Num_walls),
            .doors = copy_of(ActiveDoors, Num_open_doors),
            .triggers = copy_of(Triggers, Num_triggers),
            .sides = std::move(sides),
            .reactor_destroyed = Fuelcen_control_center_destroyed,
            .seconds_left = Fuelcen_seconds_left,
            .makers = copy_of(RobotCenters, Num_robot_centers),
            .reactor_links = ControlCenterTriggers,
            .stations = copy_of(Station, Num_fuelcenters),
            .reactor_been_hit = Control_center_been_hit,
            .reactor_saw_player = Control_center_player_been_seen,
            .reactor_next_fire_time = Control_center_next_fire_time,
            .reactor_present = Control_center_present,
            .dead_reactor = Dead_controlcen_object_num};
}

// Rebuilds the segments' object lists from scratch. The links stored in the file are dropped, and
// each object is linked again by its segment number.
void apply_objects(const std::vector<object>& objects) {
    for (segment& seg : mine_segments())
        seg.objects = -1;
    reset_objects(1);
    const int count = copy_into(Objects, objects);

    int last_signature = 0;
    for (int objnum = 0; objnum < count; ++objnum) {
        object& obj = Objects[objnum];
        // Kept aside because the field is reset to -1 before the object is linked.
        const int segnum = obj.segnum;
        obj.next = obj.prev = obj.segnum = -1;
        obj.polyobj.alt_textures = -1;
        // Empty slots stay unlinked and do not count towards the signatures.
        if (obj.type != OBJECT_TYPE_NONE) {
            obj_link(objnum, segnum);
            last_signature = std::max(last_signature, obj.signature);
        }
    }
    special_reset_objects();
    // New objects must not share a signature with a loaded one: saved signatures 12, 40 and 7 make
    // 41 the next.
    Object_next_signature = last_signature + 1;
}

void apply_mine(const MineState& mine) {
    apply_objects(mine.objects);
    Num_walls = copy_into(Walls, mine.walls);
    Num_open_doors = copy_into(ActiveDoors, mine.doors);
    Num_triggers = copy_into(Triggers, mine.triggers);
    Num_robot_centers = copy_into(RobotCenters, mine.makers);
    Num_fuelcenters = copy_into(Station, mine.stations);

    // Advances in step with the sides of the loaded mine, which works because read_mine() gave the
    // table exactly that many entries.
    auto saved = mine.sides.begin();
    for (segment& seg : mine_segments()) {
        for (side& sd : seg.sides) {
            sd.wall_num = saved->wall_num;
            sd.tmap_num = saved->texture;
            sd.tmap_num2 = saved->overlay;
            ++saved;
        }
    }

    Fuelcen_control_center_destroyed = mine.reactor_destroyed;
    Fuelcen_seconds_left = mine.seconds_left;
    ControlCenterTriggers = mine.reactor_links;
    Control_center_been_hit = mine.reactor_been_hit;
    Control_center_player_been_seen = mine.reactor_saw_player;
    Control_center_next_fire_time = mine.reactor_next_fire_time;
    Control_center_present = mine.reactor_present;
    Dead_controlcen_object_num = mine.dead_reactor;
}

// -1 stands for no link; any other number must lie in 0 to count - 1.
bool none_or_below(int number, int count) { return number == -1 || in_range(number, count); }

// An empty slot passes unchecked, since it is never linked into a segment.
bool is_sound(const object& obj) { return obj.type == OBJECT_TYPE_NONE || can_be_played(obj); }

bool is_sound(const wall& w) {
    return is_valid_segment(w.segment_num) && none_or_below(w.side_num, SIDES_PER_SEGMENT) &&
           none_or_below(w.linked_wall, MAX_WALLS) && none_or_below(w.trigger, MAX_TRIGGERS) &&
           none_or_below(w.clip, MAX_WALL_ANIMS);
}

// The part count is tested first because it bounds the loop over the wall arrays. Each part needs
// a front wall, while the back wall may be -1.
bool is_sound(const active_door& door) {
    if (door.part_count < 1 || door.part_count > std::ssize(door.front_walls))
        return false;
    for (int part = 0; part < door.part_count; ++part)
        if (!in_range(door.front_walls[part], MAX_WALLS) || !none_or_below(door.back_walls[part], MAX_WALLS))
            return false;
    return true;
}

// A template because ordinary triggers and the reactor's links are different types with the same
// link fields. The count is tested before it is used to index the arrays.
template <class Trigger> bool has_sound_links(const Trigger& t) {
    if (t.link_count > MAX_TRIGGER_LINKS)
        return false;
    for (int link = 0; link < t.link_count; ++link)
        if (!none_or_below(t.link_segments[link], MAX_SEGMENTS) ||
            !none_or_below(t.link_sides[link], SIDES_PER_SEGMENT))
            return false;
    return true;
}

bool is_sound(const trigger& t) { return has_sound_links(t); }

// The overlay field carries other bits besides the texture number, so they are masked off before
// the check.
bool is_sound(const SideState& sd) {
    return none_or_below(sd.wall_num, MAX_WALLS) && is_valid_texture(sd.texture) &&
           is_valid_texture(sd.overlay & OVERLAY_TEXTURE_MASK);
}

bool is_sound(const robot_center& maker) {
    return is_valid_segment(maker.segment_num) && in_range(maker.station_num, MAX_STATIONS);
}

bool is_sound(const station& st) { return is_valid_segment(st.segment_num); }

// Picks the is_sound() overload by record type and stops at the first record that fails. An empty
// table passes.
template <class... Tables> bool all_sound(const Tables&... tables) {
    return (std::ranges::all_of(tables, [](const auto& record) { return is_sound(record); }) && ...);
}

// The ship's object number comes from the player record, not from the mine's data, so that record
// must be right before the mine is read.
bool has_local_ship(const std::vector<object>& objects) {
    const int objnum = local_player().object_num;
    return is_index_of(objnum, objects) && objects[objnum].type == OBJECT_TYPE_PLAYER;
}

bool is_sound(const MineState& mine) {
    return all_sound(mine.objects, mine.walls, mine.doors, mine.triggers, mine.sides, mine.makers, mine.stations) &&
           has_sound_links(mine.reactor_links) && none_or_below(mine.dead_reactor, MAX_OBJECTS) &&
           has_local_ship(mine.objects);
}

// Moves `in` only when the layout is the right one.
bool read_mine(ByteReader& in, size_t object_size) {
    // Reads through a copy, so after a failure `in` still stands at the start of the mine for a
    // try with the other layout.
    ByteReader attempt = in;
    MineState mine{};
    // Sized before reading, as the file holds no count for the sides.
    mine.sides.resize(mine_segments().size() * SIDES_PER_SEGMENT);
    mine_fields(attempt, mine, object_size);
    // Both tests come before apply_mine(), so a refused attempt leaves the running mine untouched.
    if (!attempt.ok() || !is_sound(mine))
        return false;
    apply_mine(mine);
    in = attempt;
    return true;
}

// A morph record is not saved, so no object may depend on one.
void finish_morphs() {
    // Works on the live objects, so saving also completes morphs in the running game. An object
    // whose morph record is gone is turned into a still polygon model and marked dead.
    for (object& obj : std::span(Objects).first(Highest_object_index + 1)) {
        if (obj.type == OBJECT_TYPE_NONE || obj.render_type != RENDER_TYPE_MORPH)
            continue;
        if (find_morph_data(obj)) {
            morph_finish(obj);
        } else {
            obj.control_type = CONTROL_TYPE_NONE;
            obj.movement_type = MOVEMENT_TYPE_NONE;
            obj.render_type = RENDER_TYPE_POLYGON_MODEL;
            obj.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
        }
    }
}

} // namespace

void write_level_state(ByteWriter& out) {
    // Has to come before the capture, or the copy would still hold morphing objects.
    finish_morphs();
    MineState mine = capture_mine();
    mine_fields(out, mine, OBJECT_IMAGE_SIZE);
    ai_save_state(out);
    out(Automap_visited);
}

bool read_level_state(ByteReader& in) {
    // The current layout is tried first, then the older one. With 10 objects the two differ by 30
    // bytes, so under the wrong size the counts that follow are read from the wrong place and the
    // checks can refuse them.
    if (!read_mine(in, OBJECT_IMAGE_SIZE) && !read_mine(in, OLD_OBJECT_IMAGE_SIZE))
        return false;
    // The mine has been replaced by now, so from here on false no longer means that nothing
    // changed.
    if (!ai_restore_state(in))
        return false;
    in(Automap_visited);
    return in.ok();
}
