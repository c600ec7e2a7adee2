/*
 * Loads a model file into memory, checks its ID and version, and passes its chunks one by one to a
 * handler that fills a polymodel and, if asked, a robot type. load_polygon_model builds on
 * read_model_file and adds the result to Polygon_models, while read_model_guns goes through the
 * same chunks for the guns alone. Sub-model and gun numbers go through ModelFile::checked before
 * they index an array, and bad input ends in Error, which does not return.
 */
#include "main/data/model_file.h"

#include "core/args.h"
#include "core/bounds.h"
#include "core/byte_stream.h"
#include "core/cfile.h"
#include "core/error.h"
#include "core/strings.h"
#include "graphics3d/model_code.h"
#include "main/ai/robot_joints.h"
#include "main/data/polymodel.h"

#include <algorithm>

namespace {

constexpr size_t MAX_MODEL_FILE_SIZE = 32768;
constexpr int OLDEST_VERSION = 6;
constexpr int VERSION_WITH_GUN_DIRECTIONS = 7;
constexpr int VERSION_WITH_PADDED_CHUNKS = 8; // the newest
constexpr size_t ID_SIZE = 4;
constexpr int MAX_TEXTURE_NAME_SIZE = 128;

// A model file in memory, read chunk by chunk.
class ModelFile {
public:
    // The name is kept as a pointer for later messages, so the caller's string must outlive this
    // object.
    explicit ModelFile(const char* name) : name_(name), bytes_(load(name)), in_(bytes_) {
        if (read_id() != "SVPO")
            Error("Bad ID in model file <%s>", name);
        version_ = in_.read<int16_t>();
        if (version_ < OLDEST_VERSION || version_ > VERSION_WITH_PADDED_CHUNKS)
            Error("Bad version (%d) in model file <%s>", version_, name);
    }

    int version() const { return version_; }

    // `handle` gets the chunk's id, a reader at its body and its length, and says whether it read the body.
    template <class Handler> void for_each_chunk(Handler handle) {
        // Fewer than four bytes left at the end are ignored, not taken for a chunk.
        while (in_.remaining() >= ID_SIZE) {
            const std::string_view id = read_id();
            const size_t length = in_.read<uint32_t>(), start = in_.position();
            const bool was_read = handle(id, in_, length);
            // Before version 8 a chunk that was read ends where its handler stopped, so a handler
            // must consume the body exactly. From version 8 the declared length decides in either
            // case: if a handler reads 10 bytes of a body of 12, the last 2 are skipped.
            if (!was_read || version_ >= VERSION_WITH_PADDED_CHUNKS) {
                in_.seek(start);
                in_.pad(length);
            }
            // The handlers do not test for the end of the data themselves; one check after each
            // chunk covers all their reads.
            if (!in_.ok())
                Error("Model file <%s> is cut short", name_);
        }
    }

    // The limit itself is refused. An index therefore passes the array size, and a count passes
    // the size plus one, so that a completely full array is still accepted.
    int checked(int number, size_t limit, const char* what) const {
        if (!in_range(number, static_cast<int>(limit)))
            Error("Bad %s (%d) in model file <%s>", what, number, name_);
        return number;
    }

private:
    static std::vector<uint8_t> load(const char* name) {
        auto bytes = cfload(name);
        if (!bytes)
            Error("Can't open file <%s>", name);
        if (bytes->size() > MAX_MODEL_FILE_SIZE)
            Error("Model file <%s> is too long", name);
        return std::move(*bytes);
    }

    // The result points into bytes_ and is not a copy, so it must not be kept longer than the
    // ModelFile.
    std::string_view read_id() {
        const auto id = in_.take(ID_SIZE);
        return {reinterpret_cast<const char*>(id.data()), id.size()};
    }

    const char* name_;
    // Must stay declared before in_, which is constructed from it.
    std::vector<uint8_t> bytes_;
    ByteReader in_;
    int version_ = 0;
};

// With "-bspgen", the command that would rebuild the model with the outside tool goes to the error stream.
bool wants_bspgen() { return FindArg("-bspgen") != 0; }

void read_header(const ModelFile& file, ByteReader& in, polymodel& model) {
    model.submodel_count = file.checked(in.read<int32_t>(), MAX_SUBMODELS + 1, "sub-model count");
    // The two corners are needed only for the size printed below, but they have to be read in any
    // case to bring the reader to the end of the chunk. An extent of 2 * FIX_ONE is printed as
    // 2.000.
    vms_vector min, max;
    in(model.radius, min, max);
    const vms_vector extent = max - min;
    if (wants_bspgen())
        std::fprintf(stderr, " -l%.3f", std::max({extent.x, extent.y, extent.z}) / double{FIX_ONE});
}

void read_submodel(const ModelFile& file, ByteReader& in, polymodel& model) {
    // Each chunk carries one sub-model and says which, so they may come in any order.
    const int n = file.checked(in.read<int16_t>(), MAX_SUBMODELS, "sub-model number");
    in.as<int16_t>(model.submodel_parent[n]);
    in(model.submodel_normal[n], model.submodel_point[n], model.submodel_offset[n], model.submodel_radius[n],
       model.submodel_data_offset[n]);
}

void read_robot_guns(const ModelFile& file, ByteReader& in, robot_info& robot) {
    robot.gun_count = file.checked(in.read<int32_t>(), MAX_ROBOT_GUNS + 1, "gun count");
    for (int i = 0; i < robot.gun_count; ++i) {
        // Guns are stored by the number in the file, not by their position in the list.
        const int gun = file.checked(in.read<int16_t>(), MAX_ROBOT_GUNS, "gun number");
        robot.gun_submodels[gun] =
            static_cast<uint8_t>(file.checked(in.read<int16_t>(), MAX_SUBMODELS, "sub-model number"));
        in(robot.gun_points[gun]);
        // The direction is dropped, but it must be read or the next gun would start in the middle
        // of it.
        if (file.version() >= VERSION_WITH_GUN_DIRECTIONS)
            in.read<vms_vector>();
    }
}

// Uses the sub-model count, so the "OHDR" chunk has to come before "ANIM". Frames that the file
// does not give keep angles of zero.
void read_poses(const ModelFile& file, ByteReader& in, const polymodel& model, robot_info& robot) {
    const int frames = file.checked(in.read<int16_t>(), NUM_ANIM_STATES + 1, "frame count");
    PoseAngles poses{};
    // The file holds all frames of one sub-model before the next, while the array is indexed by
    // frame first. With 5 frames, the sixth entry read is poses[0][1].
    for (int submodel = 0; submodel < model.submodel_count; ++submodel)
        for (int frame = 0; frame < frames; ++frame)
            in(poses[frame][submodel]);
    robot_set_angles(robot, model, poses);
}

// Reads past the names without keeping them. Each ends at its zero byte or after
// MAX_TEXTURE_NAME_SIZE bytes, and a count of zero or less skips nothing.
void skip_texture_names(ByteReader& in) {
    for (int count = in.read<int16_t>(); count > 0; --count)
        for (int i = 0; i < MAX_TEXTURE_NAME_SIZE && in.read<uint8_t>() != 0; ++i) {
        }
}

void read_code(ByteReader& in, size_t length, polymodel& model) {
    const auto code = in.take(length);
    model.data.assign(code.begin(), code.end());
    model.data_size = static_cast<int32_t>(code.size());
}

} // namespace

void read_model_file(polymodel& model, const char* file_name, robot_info* robot) {
    ModelFile file(file_name);
    if (wants_bspgen())
        std::fputs("bspgen -c1", stderr);

    // Clears what an earlier model left in the record, since a chunk may be absent and its fields
    // would then keep old values.
    model = {};
    model.texture_count = UINT8_MAX; // the file does not say; the caller counts them
    file.for_each_chunk([&](std::string_view id, ByteReader& in, size_t length) {
        if (id == "ANIM" && wants_bspgen())
            std::fputs(" -a", stderr);

        if (id == "OHDR")
            read_header(file, in, model);
        else if (id == "SOBJ")
            read_submodel(file, in, model);
        else if (id == "GUNS" && robot)
            read_robot_guns(file, in, *robot);
        else if (id == "ANIM" && robot)
            read_poses(file, in, model, *robot);
        else if (id == "TXTR")
            skip_texture_names(in);
        else if (id == "IDTA")
            read_code(in, length, model);
        else
            return false;
        // A chunk that is unknown, or that concerns a robot when none was given, has returned
        // false above and is skipped by its length.
        return true;
    });

    if (wants_bspgen()) {
        const std::string name = file_name;
        // The name is cut at its first dot, so "ship.pof" gives "ship.3ds"; a name without a dot
        // is used whole.
        std::fprintf(stderr, " %s.3ds\n", name.substr(0, name.find('.')).c_str());
    }
    // Waits until the loop is over, because the code and the sub-models may come in either order.
    align_polygon_model_data(model);
}

int load_polygon_model(const char* file_name, int texture_count, int first_texture_slot, robot_info* robot) {
    if (N_polygon_models == MAX_POLYGON_MODELS)
        Error("No room for model <%s>", file_name);
    // The slot is filled in place but counted only by the return at the end, after all checks have
    // passed.
    polymodel& model = Polygon_models[N_polygon_models];
    copy_text(Svo_names[N_polygon_models], file_name);
    read_model_file(model, file_name, robot);
    polyobj_find_min_max(model);

    g3_init_polygon_model(model.data.data());
    // Texture numbers start at 0, so a highest number of 4 calls for a count of 5.
    if (highest_texture_num + 1 != texture_count)
        Error("Model <%s> references %d textures but specifies %d.", file_name, highest_texture_num + 1, texture_count);
    model.texture_count = static_cast<uint8_t>(texture_count);
    model.first_texture_slot = static_cast<uint16_t>(first_texture_slot);
    if (!accept_model(model)) // the count above leaves out the textures of rods
        Error("Model <%s> uses a texture that it does not have", file_name);
    return N_polygon_models++;
}

int read_model_guns(const char* file_name, std::span<vms_vector> points, std::span<vms_vector> directions,
                    std::span<int> submodels) {
    // The shortest span sets how many guns fit. An empty `submodels` means that the caller does
    // not want them and must not reduce the room to zero.
    size_t room = std::min(points.size(), directions.size());
    if (!submodels.empty())
        room = std::min(room, submodels.size());

    ModelFile file(file_name);
    int count = 0;
    file.for_each_chunk([&](std::string_view id, ByteReader& in, size_t) {
        if (id != "GUNS")
            return false;
        count = file.checked(in.read<int32_t>(), room + 1, "gun count");
        for (int i = 0; i < count; ++i) {
            const int gun = file.checked(in.read<int16_t>(), room, "gun number");
            const int submodel = in.read<int16_t>();
            if (!submodels.empty())
                submodels[gun] = file.checked(submodel, MAX_SUBMODELS, "sub-model number");
            else if (submodel != 0)
                Error("Invalid gun submodel in file <%s>", file_name);
            in(points[gun], directions[gun]);
        }
        return true;
    });
    // Stays 0 for a file without a "GUNS" chunk, and the spans are then left untouched.
    return count;
}
