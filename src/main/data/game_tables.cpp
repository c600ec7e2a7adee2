/*
 * Fills the game's global tables from one byte stream, in the order in which the archive stores
 * them. Bad counts and missing bytes only mark the reader as failed; bm_read_all looks at that
 * mark once, after the last table. Then it checks the numbers across the tables and finally
 * silences unknown sounds.
 */
#include "main/data/game_tables.h"

#include "core/byte_stream.h"
#include "core/error.h"
#include "main/ai/robot_info.h"
#include "main/cockpit/exit_sequence.h"
#include "main/data/piggy.h"
#include "main/data/polymodel.h"
#include "main/data/table_checks.h"
#include "main/weapons/powerup.h"
#include "main/world/effects.h"
#include "main/world/physics.h"
#include "main/world/reactor.h"
#include "main/world/wall.h"

#include <algorithm>

int NumTextures;
std::array<uint16_t, MAX_TEXTURES> Textures;
std::array<uint8_t, MAX_SOUNDS> Sounds;
std::array<uint8_t, MAX_SOUNDS> AltSounds;
std::array<uint16_t, MAX_GAUGE_BITMAPS> Gauges;
int Num_cockpits;
std::array<uint16_t, N_COCKPIT_BITMAPS> cockpit_bitmap;
std::array<uint16_t, MAX_OBJ_BITMAPS> ObjBitmaps;
std::array<uint16_t, MAX_OBJ_BITMAPS> ObjBitmapPtrs;
int First_multi_bitmap_num;
int Num_total_object_types;
std::array<int8_t, MAX_OBJTYPE> ObjType;
std::array<int8_t, MAX_OBJTYPE> ObjId;
std::array<fix, MAX_OBJTYPE> ObjStrength;
int exit_modelnum;
int destroyed_exit_modelnum;

namespace {

int read_count(ByteReader& in, size_t capacity) {
    // Read as unsigned, so a negative count turns into a huge one and is refused by the same test.
    const uint32_t count = in.read<uint32_t>();
    if (count <= capacity)
        return static_cast<int>(count);
    in.fail();
    // With a count of zero the remaining reads can run on harmlessly until bm_read_all sees the
    // failure.
    return 0;
}

// A table is stored at its full capacity, whatever its count.
template <class Table> void read_table(ByteReader& in, int& count, Table& table) {
    // The count only tells how many rows are in use. All rows are read, or the next table would
    // start at the wrong place.
    count = read_count(in, table.size());
    in(table);
}

// For a count that the game does not depend on, and that is therefore no reason to refuse the archive.
template <class Table> void read_table_leniently(ByteReader& in, int& count, Table& table) {
    // A count of -3 becomes 0, and one above the capacity becomes the capacity.
    count = std::clamp<int>(in.read<int32_t>(), 0, static_cast<int>(table.size()));
    in(table);
}

void polymodel_read_n(ByteReader& in, std::span<polymodel> models) { in(models); }

void polygon_model_data_read(ByteReader& in, polymodel& model) {
    const auto code = in.take(static_cast<uint32_t>(model.data_size));
    model.data.assign(code.begin(), code.end());
    // A model without code counts as damage, whether its size is zero or the stream could not
    // supply it.
    if (code.empty())
        in.fail();
    else
        align_polygon_model_data(model);
}

void read_models(ByteReader& in) {
    N_polygon_models = read_count(in, MAX_POLYGON_MODELS);
    const auto models = std::span(Polygon_models).first(N_polygon_models);
    // The records of all models come first and the code of each follows, so this takes two passes.
    // The second needs the data_size that the first has read.
    polymodel_read_n(in, models);
    for (polymodel& model : models)
        polygon_model_data_read(in, model);
}

void silence_unknown_sounds(std::array<uint8_t, MAX_SOUNDS>& table) {
    // Numbers from 250 up become 255. SILENT_SOUND is itself in that range and so stays as it is.
    std::ranges::replace_if(
        table, [](int sound) { return sound >= MAX_SOUNDS; }, SILENT_SOUND);
}

} // namespace

void bm_read_all(ByteReader& in, const char* archive_name) {
    read_table(in, NumTextures, Textures);
    in(TmapInfo, Sounds, AltSounds);
    read_table_leniently(in, Num_vclips, Vclip);
    read_table(in, Num_effects, Effects);
    read_table(in, Num_wall_anims, WallAnims);
    read_table(in, N_robot_types, Robot_info);
    read_table_leniently(in, N_robot_joints, Robot_joints);
    read_table(in, N_weapon_types, Weapon_info);
    read_table(in, N_powerup_types, Powerup_info);
    read_models(in);
    in(Gauges, Dying_modelnums, Dead_modelnums, ObjBitmaps, ObjBitmapPtrs, *Player_ship);
    read_table_leniently(in, Num_cockpits, cockpit_bitmap);
    in(Sounds, AltSounds); // stored twice; this copy stands
    read_table(in, Num_total_object_types, ObjType);
    in(ObjId, ObjStrength, First_multi_bitmap_num);
    read_table(in, N_controlcen_guns, controlcen_gun_points);
    in(controlcen_gun_dirs, exit_modelnum, destroyed_exit_modelnum);

    // Comes before the check of the numbers, which would mean nothing after a short read.
    if (!in.ok())
        Error("The tables of <%s> are cut short or hold a bad count", archive_name);
    // The check returns the name of the table at fault, or null when it finds nothing.
    if (const char* table = check_game_tables())
        Error("Bad number in the %s of <%s>", table, archive_name);
    silence_unknown_sounds(Sounds);
    silence_unknown_sounds(AltSounds);
}

void bm_init() {
    init_polygon_models();
    init_endlevel();
    piggy_init();
    piggy_read_sounds();
}
