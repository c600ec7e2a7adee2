/*
 * Serialises the tables, bitmaps and sounds into one byte string in which position is everything:
 * a field moved, widened or left out shifts all that follows. write_pig() writes the tables, then
 * the low-memory bitmap substitutes, then the directory, whose offset it fills in at the front.
 * write_padded() fills unused rows with default records, so the defaults of the record structs
 * reach the file too. Joint poses and model textures are gathered while robots and models are
 * written, and can go out only after them.
 */
#include "datagen/format/game_data.h"

namespace datagen {
namespace {

constexpr size_t MAX_BITMAPS = 1800, MAX_SOUNDS = 250, MAX_MODELS = 85, MAX_MODEL_TEXTURES = 210, MAX_SUBMODELS = 10;
constexpr size_t MAX_GUNS = 8, MAX_REACTOR_GUNS = 4, MAX_OBJECT_TYPES = 100;
constexpr int SILENT = 255;
constexpr int REACTOR_ROW = 4;

void write_vector(Bytes& out, Vec3 v) { out.fixed(v.x).fixed(v.y).fixed(v.z); }

void write_word(Bytes& out, int value) { out.u16(value); }

void write_fixed(Bytes& out, const PerDifficulty& values) {
    for (double value : values)
        out.fixed(value);
}

void write_whole(Bytes& out, const PerDifficulty& values) {
    for (double value : values)
        out.u8(std::lround(value));
}

// The records, then blank ones up to the capacity.
template <class Record, class Write>
void write_padded(Bytes& out, std::vector<Record> records, size_t capacity, const char* what, Write write) {
    // Checked first, because the resize below would silently cut off the surplus.
    if (records.size() > capacity)
        fail("too many " + std::string(what) + ": " + std::to_string(records.size()));
    // `records` is the function's own copy, so the caller's data keeps its size. New rows are
    // default-constructed: an int becomes 0, while a TextureInfo gets an effect of -1.
    records.resize(capacity);
    for (const Record& record : records)
        write(out, record);
}

template <class Record, class Write>
void write_table(Bytes& out, const std::vector<Record>& records, size_t capacity, const char* what, Write write) {
    // The count is the number of real records, without the padding.
    write_padded(out.u32(std::ssize(records)), records, capacity, what, write);
}

int mapped(const std::map<int, int>& map, int key, int otherwise) {
    return map.contains(key) ? map.at(key) : otherwise;
}

void write_sound_numbers(Bytes& out, const GameData& data) {
    // Two tables of one byte for each game sound number. The first leads to an entry of `sounds`,
    // or to 255 for silence; the second gives the low-memory substitute, which is the number
    // itself unless the map says otherwise.
    for (int number = 0; number < int(MAX_SOUNDS); ++number)
        out.u8(mapped(data.sound_numbers, number, SILENT));
    for (int number = 0; number < int(MAX_SOUNDS); ++number)
        out.u8(mapped(data.low_memory_sounds, number, number));
}

void write_textures(Bytes& out, const std::vector<TextureInfo>& textures) {
    // The textures are split over two tables with the same row order. Only the first has a count
    // in front.
    write_table(out, textures, 800, "textures", [](Bytes& to, const TextureInfo& t) { to.u16(t.bitmap); });
    write_padded(out, textures, 800, "textures", [](Bytes& to, const TextureInfo& t) {
        to.zeros(13).u8(t.is_volatile).fixed(t.light).fixed(t.damage).u32(t.effect);
    });
}

// The maximum keeps a clip without frames from dividing by zero; its interval is then the whole
// duration. Four frames in 1 second give 0.25.
double frame_interval(const ClipInfo& clip) { return clip.duration / double(std::max<size_t>(clip.frames.size(), 1)); }

void write_clip(Bytes& out, const ClipInfo& clip) {
    // A sound of -1 is stored as 0xFFFF.
    out.fixed(clip.duration).u32(std::ssize(clip.frames)).fixed(frame_interval(clip)).u32(clip.rod).u16(clip.sound);
    write_padded(out, clip.frames, 30, "frames in a clip", write_word);
    out.fixed(clip.light);
}

void write_effect(Bytes& out, const EffectInfo& effect) {
    write_clip(out, effect.clip);
    out.fixed(frame_interval(effect.clip)).u32(0).u16(effect.wall_texture).u16(effect.object_texture);
    out.u32(effect.is_critical).u32(effect.critical_clip);
    out.u32(effect.destroyed_texture).u32(effect.destroyed_clip).u32(effect.destroyed_effect);
    out.fixed(effect.destroyed_size).u32(effect.sound).u32(-1).u32(-1);
}

void write_wall_clip(Bytes& out, const WallClipInfo& clip) {
    out.fixed(clip.duration).u16(std::ssize(clip.frames));
    write_padded(out, clip.frames, 20, "frames in a wall clip", write_word);
    out.u16(clip.open_sound).u16(clip.close_sound).u16(clip.flags).zeros(14);
}

// Where each pose lies in `joints`, which it is appended to.
void write_joint_lists(Bytes& out, const RobotInfo& robot, std::vector<JointPose>& joints) {
    // The body's list follows the last gun's directly: with two guns it is the third row, and the
    // other six of the nine are blank.
    std::vector<Poses> lists;
    for (const Gun& gun : robot.guns)
        lists.push_back(gun.poses);
    lists.push_back(robot.body_poses);
    write_padded(out, lists, MAX_GUNS + 1, "guns", [&](Bytes& to, const Poses& poses) {
        for (const auto& pose : poses) {
            // The start must be taken before the insertion. If `joints` holds 12 poses and this
            // list has 3, it writes 3 and 12, and the next list that isn't empty starts at 15. An
            // empty list writes 0 and 0.
            to.u16(std::ssize(pose)).u16(pose.empty() ? 0 : std::ssize(joints));
            joints.insert(joints.end(), pose.begin(), pose.end());
        }
    });
}

void write_robot(Bytes& out, const RobotInfo& r, std::vector<JointPose>& joints) {
    out.u32(r.model).u32(std::ssize(r.guns));
    // The guns are written as columns, all eight points before the eight sub-model numbers.
    write_padded(out, r.guns, MAX_GUNS, "guns", [](Bytes& to, const Gun& gun) { write_vector(to, gun.point); });
    write_padded(out, r.guns, MAX_GUNS, "guns", [](Bytes& to, const Gun& gun) { to.u8(gun.submodel); });
    out.u16(r.hit_clip).u16(r.hit_sound).u16(r.death_clip).u16(r.death_sound).u16(r.weapon);
    out.u8(r.contains_id).u8(r.contains_count).u8(r.contains_chance).u8(r.contains_type);
    out.u32(r.score).fixed(0).fixed(r.strength).fixed(r.mass).fixed(r.drag);
    write_fixed(out, r.field_of_view);
    write_fixed(out, r.firing_wait);
    write_fixed(out, r.turn_time);
    // The 40 zeros are appended before the speeds, since the argument is evaluated before the
    // call.
    write_fixed(out.zeros(40), r.max_speed);
    write_fixed(out, r.circle_distance);
    write_whole(out, r.burst_count);
    write_whole(out, r.evade_speed);
    out.u8(r.cloak_mode).u8(r.contact_attack).u8(r.boss_kind).u8(r.sight_sound).u8(r.combat_sound).u8(r.contact_sound);
    write_joint_lists(out, r, joints);
    out.u32(0);
}

void write_robots(Bytes& out, const std::vector<RobotInfo>& robots) {
    std::vector<JointPose> joints;
    // Fills `joints` as a side effect, so it must come before the table of joint poses. The
    // padding robots have no poses and add nothing.
    write_table(out, robots, 30, "robots", [&](Bytes& to, const RobotInfo& robot) { write_robot(to, robot, joints); });
    write_table(out, joints, 600, "joint poses", [](Bytes& to, const JointPose& joint) {
        to.u16(joint.submodel).u16(to_fix(joint.pitch)).u16(to_fix(joint.bank)).u16(to_fix(joint.heading));
    });
}

void write_weapon(Bytes& out, const WeaponInfo& w) {
    // The invisible look, -1, is stored as 255, and so is a model or clip number of -1.
    out.u8(static_cast<int>(w.look)).u8(w.model).u8(w.close_model).u8(w.passes_objects);
    out.u8(w.muzzle_clip).u16(w.muzzle_sound).u8(w.blast_clip).u16(w.detonate_sound);
    out.u8(w.wall_hit_clip).u16(w.wall_hit_sound).u8(w.firings_per_press).u8(w.ammo_cost).u8(w.body_clip);
    out.u8(w.shootable).zeros(1).u8(w.bounces).u8(w.is_homing).zeros(3);
    out.fixed(w.energy_cost).fixed(w.refire_delay).u16(w.blob_bitmap);
    out.fixed(w.blob_size).fixed(w.muzzle_size).fixed(w.hit_size);
    write_fixed(out, w.damage);
    write_fixed(out, w.speed);
    out.fixed(w.mass).fixed(w.drag).fixed(w.thrust).fixed(w.model_radius_divisor);
    out.fixed(w.light).fixed(w.lifetime).fixed(w.blast_radius).u16(w.gauge_picture);
}

void write_powerup(Bytes& out, const PowerupInfo& p) { out.u32(p.clip).u32(p.sound).fixed(p.size).fixed(p.light); }

// Returns the models' textures, one model after the other.
std::vector<int> write_models(Bytes& out, const std::vector<ModelInfo>& models) {
    std::vector<int> slots;
    out.u32(std::ssize(models));
    for (const ModelInfo& model : models) {
        // The number of slots so far is this model's first slot, so the record must be written
        // before its textures are added. Models with 3 and 2 textures start at slots 0 and 3.
        out.append(write_model_record(model, static_cast<int>(slots.size())));
        slots.insert(slots.end(), model.textures.begin(), model.textures.end());
    }
    // The code follows in a second pass, after all the records and in their order. Each record
    // holds the length of its own code.
    for (const ModelInfo& model : models)
        out.append(model.code);
    return slots;
}

void write_ship(Bytes& out, const ShipInfo& ship) {
    out.u32(ship.model).u32(ship.explosion_clip).fixed(ship.mass).fixed(ship.drag).fixed(ship.max_thrust);
    out.zeros(8).fixed(ship.wiggle).fixed(ship.max_rotational_thrust);
    for (Vec3 point : ship.gun_points)
        write_vector(out, point);
}

// The object-type table, whose one row is the reactor's.
void write_object_types(Bytes& out, const ReactorInfo& reactor) {
    out.u32(1);
    // Written in columns of 100 entries. The first two take one byte an entry; the strengths take
    // four, so their 99 blank rows are 396 zeros.
    out.u8(REACTOR_ROW).zeros(MAX_OBJECT_TYPES - 1);
    out.u8(reactor.model).zeros(MAX_OBJECT_TYPES - 1);
    out.fixed(reactor.strength).zeros(4 * (MAX_OBJECT_TYPES - 1));
}

void write_reactor_guns(Bytes& out, const std::vector<ReactorGun>& guns) {
    write_table(out, guns, MAX_REACTOR_GUNS, "reactor guns",
                [](Bytes& to, const ReactorGun& gun) { write_vector(to, gun.point); });
    // The directions are scaled to unit length. Blank rows have the default direction (0, 0, 1),
    // so the padding never normalises a zero vector.
    write_padded(out, guns, MAX_REACTOR_GUNS, "reactor guns",
                 [](Bytes& to, const ReactorGun& gun) { write_vector(to, normalized(gun.direction)); });
}

void write_tables(Bytes& out, const GameData& data) {
    write_textures(out, data.textures);
    write_sound_numbers(out, data);
    write_table(out, data.clips, 70, "clips", write_clip);
    write_table(out, data.effects, 60, "effects", write_effect);
    write_table(out, data.wall_clips, 30, "wall clips", write_wall_clip);
    write_robots(out, data.robots);
    write_table(out, data.weapons, 30, "weapons", write_weapon);
    write_table(out, data.powerups, 29, "powerups", write_powerup);
    // The records go out here, but the slots they refer to are written further down, so the list
    // is kept until then.
    const std::vector<int> model_textures = write_models(out, data.models);
    write_padded(out, data.gauges, 80, "gauges", write_word);
    write_padded(out, data.models, MAX_MODELS, "models", [](Bytes& to, const ModelInfo& m) { to.u32(m.dying_model); });
    write_padded(out, data.models, MAX_MODELS, "models", [](Bytes& to, const ModelInfo& m) { to.u32(m.dead_model); });
    write_padded(out, data.object_bitmaps, MAX_MODEL_TEXTURES, "object bitmaps", write_word);
    write_padded(out, model_textures, MAX_MODEL_TEXTURES, "textures on all models together", write_word);
    write_ship(out, data.ship);
    write_table(out, data.cockpits, 4, "cockpits", write_word);
    // The layout holds the two sound tables twice; both copies come from the same maps.
    write_sound_numbers(out, data);
    write_object_types(out, data.reactor);
    // The ship colour is written while the argument is evaluated, so it precedes the count of
    // guns.
    write_reactor_guns(out.u32(data.first_ship_color), data.reactor.guns);
    out.u32(data.exit_model).u32(data.destroyed_exit_model);
}

void write_bitmap_header(Bytes& out, const PigBitmap& bitmap, size_t offset) {
    constexpr int IS_FRAME = 0x40, IS_WIDE = 0x80;
    // Plain data must have exactly one byte for each pixel. The length of an encoded block does
    // not follow from the size, so it is not checked.
    const bool sized = (bitmap.flags & PigBitmap::RLE) || std::ssize(bitmap.data) == bitmap.width * bitmap.height;
    if (bitmap.name.size() > 8 || bitmap.frame > 63 || bitmap.width > 511 || bitmap.height > 255 || !sized)
        fail("the bitmap " + bitmap.name + " does not fit its header");
    // The frame number shares its byte with two flags: frame 3 gives 0x43, and a negative frame
    // gives 0. The width has nine bits: 320 sets IS_WIDE here and leaves 64 for the byte below.
    out.text(bitmap.name, 8).u8((bitmap.frame >= 0 ? IS_FRAME | bitmap.frame : 0) | (bitmap.width > 255 ? IS_WIDE : 0));
    out.u8(bitmap.width & 0xFF).u8(bitmap.height).u8(bitmap.flags).u8(bitmap.average_color).u32(int64_t(offset));
}

} // namespace

Bytes write_model_record(const ModelInfo& model, int first_texture_slot) {
    Bytes out;
    // Each field is a column of its own, with one entry for each of the ten possible sub-models,
    // before the next field starts.
    const auto column = [&](auto write) { write_padded(out, model.submodels, MAX_SUBMODELS, "sub-models", write); };
    const auto vectors = [&](Vec3 SubmodelInfo::*field) {
        column([=](Bytes& to, const SubmodelInfo& part) { write_vector(to, part.*field); });
    };
    // The record adds up to 734 bytes: 12 here, 690 for the columns, 24 for the model's bounds and
    // 8 for the last line.
    out.u32(std::ssize(model.submodels)).u32(std::ssize(model.code)).u32(0);
    column([](Bytes& to, const SubmodelInfo& part) { to.u32(part.code_offset); });
    vectors(&SubmodelInfo::offset);
    vectors(&SubmodelInfo::normal);
    vectors(&SubmodelInfo::point);
    column([](Bytes& to, const SubmodelInfo& part) { to.fixed(part.radius); });
    column([](Bytes& to, const SubmodelInfo& part) { to.u8(part.parent); });
    vectors(&SubmodelInfo::min);
    vectors(&SubmodelInfo::max);
    write_vector(out, model.min);
    write_vector(out, model.max);
    // The simpler model is stored one higher, so that 0 means none and model 0 is stored as 1.
    out.fixed(model.radius).u8(std::ssize(model.textures)).u16(first_texture_slot).u8(model.simpler_model + 1);
    return out;
}

Bytes write_pig_directory(const std::vector<PigBitmap>& bitmaps, const std::vector<PigSound>& sounds) {
    // Bitmap indices start at 1, so one of the 1800 is never used and 1799 bitmaps are the limit.
    // Sounds are counted from 0 and may fill their table.
    if (bitmaps.size() >= MAX_BITMAPS || sounds.size() > MAX_SOUNDS)
        fail("too many bitmaps or sounds");
    // Headers and contents grow side by side and are joined at the end, so offsets count from the
    // end of the headers. After one plain bitmap of 64 by 64 the next starts at 4096.
    Bytes out, contents;
    out.u32(std::ssize(bitmaps)).u32(std::ssize(sounds));
    for (const PigBitmap& bitmap : bitmaps) {
        write_bitmap_header(out, bitmap, contents.size());
        contents.append(bitmap.data);
    }
    // Sounds go into the same contents, so their offsets continue where the bitmaps end.
    for (const PigSound& sound : sounds) {
        out.text(sound.name, 8).u32(std::ssize(sound.samples)).u32(std::ssize(sound.samples)).u32(std::ssize(contents));
        contents.append(sound.samples);
    }
    return out.append(contents);
}

Bytes write_pig(const GameData& data) {
    Bytes out;
    // The zero holds the place of the directory's offset, which isn't known until the tables are
    // written.
    write_tables(out.u32(0), data);
    // Every index gets an entry, and one without a substitute maps to itself.
    for (int bitmap = 0; bitmap < int(MAX_BITMAPS); ++bitmap)
        out.u16(mapped(data.low_memory_bitmaps, bitmap, bitmap));
    // This must come before the directory is appended, while the size is still the position where
    // it will start.
    out.patch_u32(0, std::ssize(out));
    return out.append(write_pig_directory(data.bitmaps, data.sounds));
}

} // namespace datagen
