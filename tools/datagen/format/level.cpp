/*
 * Serializes a Level into the bytes of a level file, appending front to back to one buffer.
 * write_level puts down the file header, then the mine with its vertices and segments, then the
 * game data with objects, walls, doors, triggers and links, and patches in the offsets as the
 * positions become known. Two version numbers steer the layout: the header's picks the form of the
 * segments, the game data's that of objects, triggers and makers. Nothing separates the fields, so
 * their order and widths are the format itself.
 */
#include "datagen/format/level.h"

#include <algorithm>

namespace datagen {
namespace {

constexpr int GAME_DATA_SIGNATURE = 0x6705;
// The last section entry starts at 107 and takes 12 bytes, which makes 119.
constexpr int GAME_HEADER_SIZE = 119;
constexpr int MAX_LINKS = 10;
constexpr int HAS_SPECIAL = 0x40;   // in a segment's child mask
constexpr int HAS_OVERLAY = 0x8000; // in a side's texture word

// The header entries of the game data's sections, each an offset, a count and a record size.
enum SectionEntry { OBJECTS = 35, WALLS = 47, DOORS = 59, TRIGGERS = 71, REACTOR_LINKS = 95, MAKERS = 107 };

// Enumerators go into the file by their value, so renumbering an enum in level.h changes the
// format.
template <class Enum> int number(Enum value) { return static_cast<int>(value); }

void write_vector(Bytes& out, Vec3 v) { out.fixed(v.x).fixed(v.y).fixed(v.z); }

// Stores a fraction as a rounded 16-bit number in which `one` stands for 1.0. With 0x8000 a light
// of 0.5 becomes 16384, while a light of 2 would need 65536 and no longer fits.
void write_scaled(Bytes& out, double value, int one) { out.u16(std::lround(value * one)); }

// The game numbers stations and makers anew, in the order of their segments.
void write_special(Bytes& out, const Segment& segment) { out.u8(number(segment.special)).u8(NONE).u16(0); }

void write_surface(Bytes& out, const Side& side) {
    out.u16(side.texture | (side.overlay ? HAS_OVERLAY : 0));
    // The overlay word exists only if the flag above announced it. Its top two bits hold the
    // turns, so turns must be 0 to 3 and the overlay below 0x4000: overlay 5 turned twice gives
    // 0x8005.
    if (side.overlay)
        out.u16(side.overlay | side.overlay_turns << 14);
    for (const Corner& corner : side.corners) {
        write_scaled(out, corner.u, 2048);
        write_scaled(out, corner.v, 2048);
        write_scaled(out, corner.light, 0x8000);
    }
}

void write_segment(Bytes& out, const Segment& segment, int version) {
    const bool has_special = version <= 5 && segment.special != Special::none;
    // Both masks have one bit per side in the order of SideName, and tell the reader which of the
    // optional entries below follow. Openings at LEFT and FRONT give a child mask of 0x11. OUTSIDE
    // differs from SOLID, so the exit's mouth counts as a child too.
    int child_mask = has_special ? HAS_SPECIAL : 0, wall_mask = 0;
    for (int s = 0; s < SIDE_COUNT; ++s) {
        child_mask |= (segment.sides[s].child != SOLID) << s;
        wall_mask |= (segment.sides[s].wall != NONE) << s;
    }

    out.u8(child_mask);
    for (const Side& side : segment.sides)
        if (side.child != SOLID)
            out.u16(side.child);
    for (int vertex : segment.verts)
        out.u16(vertex);
    if (has_special)
        write_special(out, segment);
    if (version == 1)
        write_scaled(out, segment.light, 0x1000);
    out.u8(wall_mask);
    for (const Side& side : segment.sides)
        if (side.wall != NONE)
            out.u8(side.wall);
    // An open side without a wall has nothing to show, so no surface is written for it. The
    // condition must agree with the two masks, from which a reader can tell how many surfaces to
    // expect.
    for (const Side& side : segment.sides)
        if (side.child == SOLID || side.wall != NONE)
            write_surface(out, side);
}

void write_mine(Bytes& out, const Level& level, int version) {
    out.u8(0).u16(std::ssize(level.vertices)).u16(std::ssize(level.segments));
    for (Vec3 vertex : level.vertices)
        write_vector(out, vertex);
    for (const Segment& segment : level.segments)
        write_segment(out, segment, version);
    // Up to version 5 the specials already stand inside the segments. Later versions keep them in
    // a second pass over the segments, after all the geometry.
    if (version <= 5)
        return;
    for (const Segment& segment : level.segments) {
        write_special(out, segment);
        write_scaled(out, segment.light, 0x2000);
        out.u16(0);
    }
}

void write_movement(Bytes& out, const Object& object) {
    if (object.movement == Movement::physics) {
        write_vector(out, object.velocity);
        // The physics block is 64 bytes long whatever the object: 24 up to the mass, 8 for mass
        // and drag, 30 zeros and 2 for the flags.
        out.zeros(12).fixed(object.mass).fixed(object.drag).zeros(4 + 12 + 12 + 2).u16(object.physics_flags);
    } else if (object.movement == Movement::spinning) {
        write_vector(out, object.spin_rate);
    }
}

void write_control(Bytes& out, const Object& object, int version) {
    // Control types without a branch here add no bytes. The length also depends on the version: an
    // ai block takes 24 bytes below version 26 and 20 from there on, and a powerup's count appears
    // from version 25.
    if (object.control == Control::ai)
        out.u8(number(object.behavior)).zeros(11).u16(object.hide_segment).u16(NONE).zeros(version < 26 ? 8 : 4);
    else if (object.control == Control::explosion)
        out.u32(NONE).u32(NONE).u16(NONE);
    else if (object.control == Control::weapon)
        out.zeros(8);
    else if (object.control == Control::powerup && version >= 25)
        out.u32(object.count);
    else if (object.control == Control::light)
        out.fixed(object.intensity);
}

void write_look(Bytes& out, const Object& object) {
    if (object.render == Render::model || object.render == Render::morph)
        out.u32(object.model).zeros(10 * 6 + 4).u32(object.texture_override);
    else if (object.render != Render::none && object.render != Render::laser)
        out.u32(object.clip).fixed(object.frame_time).u8(object.frame);
}

void write_object(Bytes& out, const Object& object, int version) {
    out.u8(number(object.type)).u8(object.id);
    out.u8(number(object.control)).u8(number(object.movement)).u8(number(object.render)).u8(object.flags);
    out.u16(object.segment);
    // Builds three perpendicular axes from `forward` and the hint. With the defaults, up (0, 1, 0)
    // cross forward (0, 0, 1) gives right (1, 0, 0), and forward cross right gives up again. The
    // hint must not be parallel to `forward`, as the cross product would be zero and leave no
    // direction for right.
    const Vec3 forward = normalized(object.forward), right = normalized(cross(object.up, forward));
    for (Vec3 v : {object.position, right, cross(forward, right), forward})
        write_vector(out, v);
    out.fixed(object.size).fixed(object.shields);
    write_vector(out, object.position);
    out.u8(object.contains_type).u8(object.contains_id).u8(object.contains_count);
    // The three variable parts come in this order, and their lengths follow from the type bytes
    // written at the start of the object.
    write_movement(out, object);
    write_control(out, object, version);
    write_look(out, object);
}

void write_wall(Bytes& out, const Wall& wall) {
    out.u32(wall.place.segment).u32(wall.place.side).fixed(wall.hit_points).u32(wall.linked_wall);
    out.u8(number(wall.type)).u8(wall.flags).u8(wall.state).u8(wall.trigger).u8(wall.clip).u8(number(wall.key));
    out.zeros(2);
}

void write_door(Bytes& out, const OpenDoor& door) {
    out.u32(door.part_count).u16(door.front_walls[0]).u16(door.front_walls[1]);
    out.u16(door.back_walls[0]).u16(door.back_walls[1]).fixed(door.time);
}

// Takes a copy because it pads the list to ten entries with zeros. All segments come first, then
// all sides: links {3, 1} and {7, 4} become 3, 7 and eight zeros, then 1, 4 and eight zeros. The
// caller writes the true count beforehand, since the padding looks like links to side 0 of segment
// 0.
void write_links(Bytes& out, std::vector<SideRef> links) {
    if (links.size() > MAX_LINKS)
        fail("a trigger has too many links");
    links.resize(MAX_LINKS);
    for (SideRef link : links)
        out.u16(link.segment);
    for (SideRef link : links)
        out.u16(link.side);
}

// Newer game data holds one kind in place of a set of flags, so the first match wins: DOORS with
// EXIT gives 0. Flags outside these four, such as SHIELD_DRAIN alone, end up as 99.
int trigger_kind(int flags) {
    constexpr int UNKNOWN_KIND = 99;
    return flags & Trigger::DOORS          ? 0
           : flags & Trigger::ROBOT_MAKER  ? 2
           : flags & Trigger::EXIT         ? 3
           : flags & Trigger::ILLUSION_OFF ? 9
                                           : UNKNOWN_KIND;
}

void write_trigger(Bytes& out, const Trigger& trigger, int version) {
    // In this form a trigger takes 14 bytes and its links 40, the 54 given as the record size.
    if (version <= 25)
        out.u8(0).u16(trigger.flags).fixed(trigger.value).fixed(0).u8(0).u16(std::ssize(trigger.links));
    else
        out.u16(trigger_kind(trigger.flags)).u16(std::ssize(trigger.links)).fixed(trigger.value).fixed(0);
    write_links(out, trigger.links);
}

void write_reactor_links(Bytes& out, const std::vector<SideRef>& links) {
    write_links(out.u16(std::ssize(links)), links);
}

void write_maker(Bytes& out, const RobotMaker& maker, int version) {
    // One bit for each robot number, so {0, 3} gives 9 and a repeated number changes nothing.
    // Numbers must be 0 to 31, as a longer shift is undefined.
    uint32_t robots = 0;
    for (int robot : maker.robots)
        robots |= 1u << robot;
    out.u32(robots).zeros(version > 25 ? 4 : 0).fixed(500).fixed(5).u16(maker.segment).u16(0);
}

void write_game_data(Bytes& out, const Level& level, int version) {
    const size_t start = out.size();
    out.u16(GAME_DATA_SIGNATURE).u16(version).u32(GAME_HEADER_SIZE).zeros(GAME_HEADER_SIZE - 8);
    if (version > 25)
        out.zeros(24).text(level.name.substr(0, 15)).u8('\n');
    else
        out.text(level.name).u8(0);
    out.u16(std::ssize(level.model_names));
    for (const std::string& name : level.model_names)
        out.text(name, 13);

    // Fills in a section's header entry and writes its records at the end of the buffer. The entry
    // is found from `start`, but the offset stored in it counts from the beginning of the whole
    // file. An empty section gets NONE as its offset. The record size is merely noted in the
    // header; it neither pads nor checks what write_record puts out.
    const auto section = [&](SectionEntry entry, int record_size, const auto& records, auto write_record) {
        out.patch_u32(start + entry, records.empty() ? NONE : std::ssize(out));
        out.patch_u32(start + entry + 4, std::ssize(records));
        out.patch_u32(start + entry + 8, record_size);
        for (const auto& record : records)
            write_record(out, record);
    };
    // Sorts a copy, so that the caller may list makers in any order and the file still has them in
    // segment order.
    auto makers = level.makers;
    std::ranges::sort(makers, {}, &RobotMaker::segment);

    section(OBJECTS, 268, level.objects, [=](Bytes& to, const Object& o) { write_object(to, o, version); });
    section(WALLS, 24, level.walls, write_wall);
    section(DOORS, 16, level.open_doors, write_door);
    section(TRIGGERS, 54, level.triggers, [=](Bytes& to, const Trigger& t) { write_trigger(to, t, version); });
    // The links form a single record that holds the whole list. The vector's count is a bool, so
    // it has one element if there are links and none otherwise, which marks the section as empty.
    section(REACTOR_LINKS, 42, std::vector(!level.reactor_links.empty(), level.reactor_links), write_reactor_links);
    section(MAKERS, 16, makers, [=](Bytes& to, const RobotMaker& m) { write_maker(to, m, version); });
}

} // namespace

Bytes write_level(const Level& level, LevelVersion version) {
    Bytes out;
    // The eight zeros at offsets 8 and 12 are room for the positions of the mine and the game
    // data, patched below just before each part is written.
    out.text("KLVL").u32(version.header).zeros(8);
    if (version.header == 1)
        out.u32(0);
    else
        out.text("palette.256\n").u32(30).u32(-1);
    out.patch_u32(8, std::ssize(out));
    write_mine(out, level, version.header);
    out.patch_u32(12, std::ssize(out));
    write_game_data(out, level, version.game_data);
    return out;
}

} // namespace datagen
