// The game-data block of a level file: what is placed in the mine.
#include "core/error.h"
#include "core/strings.h"
#include "main/data/file_reading.h"
#include "main/data/level.h"
#include "main/data/level_parts.h"
#include "main/world/object.h"
#include "main/world/stations.h"
#include "main/world/trigger.h"
#include "main/world/wall.h"

#include <string>
#include <tuple>

namespace {

constexpr uint16_t GAME_DATA_SIGNATURE = 0x6705;
constexpr int OLDEST_VERSION = 22;
constexpr int CURRENT_VERSION = 25; // later ones have another header, level name, trigger and robot maker

constexpr int TOP_FILEINFO_SIZE = 8;
constexpr int MINE_FILE_NAME_SIZE = 15;
constexpr int NEWER_HEADER_SURPLUS = 24;
constexpr size_t NEWER_LEVEL_NAME_SIZE = 16;
constexpr int WALL_SIZE = 24, DOOR_SIZE = 16, REACTOR_TRIGGERS_SIZE = 42;

// Some editors write no list of model names, and these bytes of what follows are taken for its count.
constexpr std::array<uint16_t, 2> NOT_A_NAME_COUNT{0x614D, 0x5547};

// Read once by itself to learn the version, which decides how the full header is read.
struct game_top_fileinfo {
    uint16_t signature;
    uint16_t version;
    int32_t size;
};

template <class Stream> void fields(Stream& s, game_top_fileinfo& top) { s(top.signature, top.version, top.size); }

// The offset counts from the start of the file, and a negative one means that the section is
// absent. The size is that of one stored record.
struct section {
    int32_t offset, count, size;
};

struct game_fileinfo {
    section objects, walls, doors, triggers, links, reactor_triggers, robot_makers;
};

game_fileinfo read_fileinfo(CFILE& file, int version) {
    read_short(file); // the signature, version and size again
    read_short(file);
    read_int(file);
    skip_bytes(file, MINE_FILE_NAME_SIZE);
    read_int(file); // the level's number, and the offset and size of a player record
    read_int(file);
    read_int(file);

    game_fileinfo info;
    // The pointers stand in the order of the file, and the braces read each offset, count and size
    // in turn.
    for (section* s : {&info.objects, &info.walls, &info.doors, &info.triggers, &info.links, &info.reactor_triggers,
                       &info.robot_makers})
        *s = {read_int(file), read_int(file), read_int(file)};
    if (version > CURRENT_VERSION)
        skip_bytes(file, NEWER_HEADER_SURPLUS);
    return info;
}

// Runs before any table is written. The readers below use these counts as loop bounds without
// checking them again.
bool fits_the_tables(const game_fileinfo& info) {
    // Unlike the other sections, the objects may not be absent or empty.
    if (info.objects.offset < 0 || info.objects.count <= 0)
        return refuse_level("the level has no objects");
    const std::tuple<const section&, const char*, int> tables[] = {
        {info.objects, "objects", MAX_OBJECTS},
        {info.walls, "walls", MAX_WALLS},
        {info.doors, "doors", MAX_ACTIVE_DOORS},
        {info.triggers, "triggers", MAX_TRIGGERS},
        {info.robot_makers, "robot makers", MAX_ROBOT_CENTERS},
    };
    for (const auto& [table, things, capacity] : tables) {
        if (table.count < 0)
            return refuse_level("the level has " + std::to_string(table.count) + " " + things);
        if (table.count > capacity)
            return refuse_level_count(things, table.count, capacity);
    }
    return true;
}

void read_level_name(CFILE& file, int version) {
    std::string name;
    if (version > CURRENT_VERSION) {
        // Ends at a newline or after 16 bytes, of which 15 are kept: the sixteenth is read before
        // the length test stops the loop.
        for (char c = read_byte(file); c != '\n' && name.size() + 1 < NEWER_LEVEL_NAME_SIZE; c = read_byte(file))
            name += c;
    } else {
        // The older form ends with a zero byte. A longer name is read to its end, though only the
        // first LEVEL_NAME_SIZE characters are kept.
        while (const char c = read_byte(file))
            if (name.size() < LEVEL_NAME_SIZE)
                name += c;
    }
    copy_text(Current_level_name, name);
}

void read_model_names(CFILE& file) {
    N_save_svo_names = static_cast<uint16_t>(read_short(file));
    // The names from before stay in the table in this case. The file position no longer matters,
    // since the objects are found by their own offset.
    if (N_save_svo_names == NOT_A_NAME_COUNT[0] || N_save_svo_names == NOT_A_NAME_COUNT[1])
        return;
    Save_svo_names.fill({});
    // Names beyond the table's capacity are simply left unread.
    for (int i = 0; i < std::min(N_save_svo_names, MAX_SAVED_MODEL_NAMES); ++i)
        if (!read_record<MODEL_NAME_SIZE>(file, Save_svo_names[i]))
            return;
}

// Goes to a section and returns how many records to read there: none for a section that is absent.
int enter(CFILE& file, const section& s) {
    // A position past the end is not noticed here; the first record read there ends the program.
    return s.offset >= 0 && cfseek(file, s.offset, SEEK_SET) == 0 ? s.count : 0;
}

void read_objects(CFILE& file, const section& objects, int version) {
    if (!seek_within(file, objects.offset))
        Error("Error seeking to object_offset in gamesave.c");
    // Signatures start again from 0 in each level and follow the order of the file.
    Gamesave_num_players = Gamesave_num_org_robots = Object_next_signature = 0;
    for (object& obj : std::span(Objects).first(objects.count)) {
        read_object(obj, file, version);
        obj.signature = Object_next_signature++;
        verify_object(obj);
    }
    reset_objects(objects.count);
}

void read_walls(CFILE& file, const section& walls) {
    Walls.fill({});
    Num_walls = enter(file, walls);
    for (int i = 0; i < Num_walls; ++i) {
        wall& w = Walls[i];
        // Passing the stored size admits records of other lengths: one of 20 bytes leaves the last
        // 4 as zero, and one of 28 has its last 4 skipped.
        if (!read_record<WALL_SIZE>(file, w, walls.size))
            Error("Error reading Walls[%d] in gamesave.c", i);
        // With 30 wall animations, clip 31 becomes 1. A negative clip becomes -1, and so does any
        // clip when there are no animations, which also avoids dividing by zero.
        w.clip = static_cast<int8_t>(w.clip < 0 || Num_wall_anims == 0 ? -1 : w.clip % Num_wall_anims);
    }
    reset_walls();
}

void read_doors(CFILE& file, const section& doors) {
    ActiveDoors.fill({});
    Num_open_doors = 0;
    const int count = enter(file, doors);
    for (int i = 0; i < count; ++i) {
        active_door door;
        if (!read_record<DOOR_SIZE>(file, door, doors.size))
            Error("Error reading ActiveDoors[%d] in gamesave.c", i);
        // Only doors of one or two parts are kept, and they are packed together. Num_open_doors
        // may thus end up below the count in the file, but never above it, so the capacity check
        // still holds.
        if (door.part_count == 1 || door.part_count == 2)
            ActiveDoors[Num_open_doors++] = door;
    }
}

// Newer files store a kind where older ones store flags. An unknown kind gives no flags and a
// warning, and the level still loads.
uint16_t flags_of_trigger_kind(int kind, int trigger_num) {
    enum { KIND_DOORS = 0, KIND_ROBOT_MAKER = 2, KIND_EXIT = 3, KIND_ILLUSION_OFF = 9 };
    switch (kind) {
    case KIND_DOORS: return TRIGGER_DOORS;
    case KIND_ROBOT_MAKER: return TRIGGER_ROBOT_MAKER;
    case KIND_EXIT: return TRIGGER_EXIT;
    case KIND_ILLUSION_OFF: return TRIGGER_ILLUSION_OFF;
    }
    std::printf("Warning: unknown trigger type %d (%d)\n", kind, trigger_num);
    return 0;
}

void read_triggers(CFILE& file, const section& triggers, int version) {
    Triggers.fill({});
    Num_triggers = enter(file, triggers);
    for (int i = 0; i < Num_triggers; ++i) {
        trigger& t = Triggers[i];
        // The two layouts differ in fields, order and widths. For the newer one, type and link_num
        // keep the values that the fill above gave them.
        if (version > CURRENT_VERSION) {
            t.flags = flags_of_trigger_kind(read_short(file), i);
            t.link_count = read_short(file);
            t.value = read_int(file);
            t.time = read_int(file);
        } else {
            t.type = read_byte(file);
            t.flags = read_short(file);
            t.value = read_fix(file);
            t.time = read_fix(file);
            t.link_num = read_byte(file);
            t.link_count = read_short(file);
        }
        // Both arrays are stored in full whatever link_count says, so they are read in full to
        // reach the next trigger.
        read_each(file, t.link_segments, read_short);
        read_each(file, t.link_sides, read_short);
    }
}

// There is one list; of several records the last one stands.
void read_reactor_triggers(CFILE& file, const section& lists) {
    // Clears the global list and then refers to it, so a level without this section ends up with
    // no links.
    control_center_trigger& list = ControlCenterTriggers = {};
    const int count = enter(file, lists);
    for (int i = 0; i < count; ++i) {
        // For any other stored size, the size is disregarded and the fields are read one at a
        // time.
        if (lists.size != REACTOR_TRIGGERS_SIZE) {
            list.link_count = read_short(file);
            read_each(file, list.link_segments, read_short);
            read_each(file, list.link_sides, read_short);
        } else if (!read_record<REACTOR_TRIGGERS_SIZE>(file, list)) {
            Error("Error reading ControlCenterTrigger %i in gamesave.c", i);
        }
    }
}

void read_robot_makers(CFILE& file, const section& makers, int version) {
    // The stored record size is not used; the version alone decides the length of a record.
    Num_robot_centers = enter(file, makers);
    for (int i = 0; i < Num_robot_centers; ++i) {
        robot_center& maker = RobotCenters[i];
        maker.robot_flags = read_int(file);
        if (version > CURRENT_VERSION)
            read_int(file); // further robot types, which this game does not have
        maker.hit_points = read_fix(file);
        maker.interval = read_fix(file);
        maker.segment_num = read_short(file);
        // This number stands only if no robot maker segment names maker i. The search below needs
        // the segments, so the mine has to be loaded before the game data.
        maker.station_num = read_short(file);

        // The stations were numbered anew when the mine was read.
        for (const segment& seg : std::span(Segments).first(Num_segments))
            if (seg.special == SEGMENT_SPECIAL_ROBOT_MAKER && seg.matcen_num == i)
                maker.station_num = seg.value;
    }
}

void link_objects() {
    // Covers all slots, not just those filled from the file.
    for (object& obj : Objects) {
        // Former links are dropped first, and obj_link then enters the object in its segment.
        obj.next = obj.prev = -1;
        if (obj.type < NUM_OBJECT_TYPES && is_valid_segment(obj.segnum)) {
            obj_link(object_number(obj), obj.segnum);
        } else {
            // An object of unknown type or in a segment that does not exist is removed, and the
            // level is not refused for it.
            obj.type = OBJECT_TYPE_NONE;
            obj.segnum = -1;
        }
    }
}

void show_first_wall_frames() {
    for (segment& seg : std::span(Segments).first(Num_segments)) {
        for (side& sd : seg.sides) {
            const wall_clip* clip = sd.wall_num == -1 ? nullptr : clip_of_wall(Walls[sd.wall_num]);
            // Sides whose clip animates the base texture start at its first frame with no overlay,
            // whatever textures the level stored. This relies on read_walls having brought the
            // clip numbers into range.
            if (clip && (clip->flags & WALL_CLIP_BASE_TEXTURE)) {
                sd.tmap_num = clip->frames[0];
                sd.tmap_num2 = 0;
            }
        }
    }
}

} // namespace

GameDataResult load_game_data(CFILE& file) {
    // Remembered because read_fileinfo starts at the signature again, after the short header has
    // been read for its version.
    const int32_t start = cftell(file);
    game_top_fileinfo top;
    if (!read_record<TOP_FILEINFO_SIZE>(file, top))
        Error("Error reading game_top_fileinfo in gamesave.c");
    if (top.signature != GAME_DATA_SIGNATURE) {
        refuse_level("the game data has the wrong signature");
        return GAME_DATA_REFUSED;
    }
    if (top.version < OLDEST_VERSION) {
        refuse_level("the game data's version " + std::to_string(top.version) + " is older than " +
                     std::to_string(OLDEST_VERSION));
        return GAME_DATA_REFUSED;
    }

    if (!seek_within(file, start))
        Error("Error seeking to game_fileinfo in gamesave.c");
    const game_fileinfo info = read_fileinfo(file, top.version);
    // The last point at which a level is refused here; the steps below either succeed or end the
    // program.
    if (!fits_the_tables(info))
        return GAME_DATA_REFUSED;
    // The level name and the model names have no offsets of their own. They follow the header
    // directly, so they must be read before a section moves the file position.
    read_level_name(file, top.version);
    read_model_names(file);

    read_objects(file, info.objects, top.version);
    read_walls(file, info.walls);
    read_doors(file, info.doors);
    read_triggers(file, info.triggers, top.version);
    read_reactor_triggers(file, info.reactor_triggers);
    read_robot_makers(file, info.robot_makers, top.version);

    // Needs the objects already read, since it takes their types and segment numbers as the file
    // gave them.
    link_objects();
    clear_transient_objects(true);
    show_first_wall_frames();
    fix_object_segs();
    // Versions 22 to 24 count as old, 25 and later as current.
    return top.version < CURRENT_VERSION ? GAME_DATA_OLD : GAME_DATA_CURRENT;
}
