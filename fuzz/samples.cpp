/*
 * Builds the small mine, model and picture that serve as starting data, and moves bytes between
 * memory and files. The mine grows in steps: a corridor first, then walls and triggers, then
 * objects, all of which refer to segments by number, so a change of layout must be followed
 * through each step. put, contents_of and take report failure through fail(). made_aside joins
 * them to a child process, with the file "made" carrying the result back.
 */
#include "samples.h"

#include "core/cfile.h"
#include "datagen/format/model_code.h"
#include "datagen/mine/builder.h"
#include "datagen/starter/catalog.h"
#include "play.h"
#include "support/process.h"

using namespace datagen;
using namespace datagen::starter;

namespace {

// Segments are numbered 0 to 11. The segment numbers below are written out, so a shorter corridor
// would leave some of them pointing at nothing.
constexpr int CORRIDOR_LENGTH = 12;
constexpr double CORRIDOR_WIDTH = 30;

void add_walls(Level& level) {
    add_wall(level, {1, FRONT}, door(DOOR_PLAIN), wall_clip_texture(DOOR_PLAIN));
    add_wall(level, {3, FRONT}, blastable_wall(WALL_BLASTABLE, 50), wall_clip_texture(WALL_BLASTABLE));
    add_wall(level, {4, FRONT}, {.type = WallKind::illusion}, TEX_ENERGY_FIELD);
    add_wall(level, {5, FRONT}, locked_door(DOOR_IRIS), wall_clip_texture(DOOR_IRIS));
    add_wall(level, {8, FRONT}, locked_door(DOOR_EXIT), wall_clip_texture(DOOR_EXIT));
    // The exit door is locked and is linked to the reactor here. The far side of segment 11 leads
    // outside, which completes the way out behind that door.
    level.reactor_links = {{8, FRONT}};
    level.side({CORRIDOR_LENGTH - 1, FRONT}).child = OUTSIDE;

    // The link names segment 2, where sample_mine puts the robot maker; the two must agree.
    add_trigger(level, {0, FRONT}, {.flags = Trigger::ROBOT_MAKER, .links = {{2, FRONT}}});
    // One trigger serves two purposes: its links are the locked door in front of segment 5 and the
    // illusion in front of segment 4.
    add_trigger(level, {2, FRONT},
                {.flags = Trigger::DOORS | Trigger::ILLUSION_OFF, .links = {{5, FRONT}, {4, FRONT}}});
    add_trigger(level, {8, FRONT}, {.flags = Trigger::EXIT});
}

void add_objects(Level& level) {
    const auto add_robot = [&](int segment, Robot type, Behavior behavior) {
        Object object = robot(type, behavior);
        // The robot's number is also used as its model's number, so the models must be stored in
        // the order of the robots.
        object.model = type;
        // Points at the next segment: the robot in 5 hides in 6. No robot may therefore be put in
        // the last segment.
        object.hide_segment = segment + 1;
        object.contains_type = static_cast<int>(ObjectKind::powerup);
        object.contains_id = POWERUP_ENERGY;
        object.contains_count = 1;
        add_object(level, segment, object, {7, 0, 7});
    };
    add_robot(1, ROBOT_WELDER, Behavior::normal);
    add_robot(3, ROBOT_SAPPER, Behavior::run_from);
    add_robot(4, ROBOT_PICKER, Behavior::station);
    add_robot(5, ROBOT_DEMOLISHER, Behavior::hide);

    Object core = reactor();
    core.model = MODEL_REACTOR;
    add_object(level, 7, core, {0, -6, 8});
    add_object(level, 1, powerup(POWERUP_VULCAN, powerup_clip(POWERUP_VULCAN)));
    // Segment 2 also holds a player start and a co-op start, so the offsets keep the three apart:
    // the key at x = -9, the starts at y = 8 and y = -8.
    add_object(level, 2, powerup(POWERUP_BLUE_KEY, powerup_clip(POWERUP_BLUE_KEY)), {-9, 0, 0});
    add_object(level, 4, hostage(CLIP_HOSTAGE));
    for (int segment : {2, 3, 6})
        add_object(level, segment, player_start(), {0, 8, 0});
    for (int segment : {0, 1, 2})
        add_object(level, segment, coop_start(), {0, -8, 0});
}

} // namespace

Level sample_mine() {
    Level level = corridor(CORRIDOR_LENGTH, CORRIDOR_WIDTH);
    level.side({0, TOP}).overlay = TEX_LAMP_WHITE;
    level.side({1, LEFT}).overlay = TEX_MONITOR_GRAPH;
    level.side({2, BOTTOM}).texture = TEX_LAVA;
    level.segments[6].special = Special::fuel_center;
    add_robot_maker(level, 2, {ROBOT_SURVEYOR, ROBOT_GNAT});
    add_walls(level);
    add_objects(level);
    return level;
}

ModelInfo sample_model() {
    const std::vector<Vec3> square{{1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}};
    // Stores the square's corners from index `first` on and draws a triangle through three of
    // them. limb(4) takes points 4 to 7 and limb(8) takes 8 to 11, so neither overwrites the
    // body's 0 to 3.
    const auto limb = [&](int first) {
        return ModelList()
            .points(square, first)
            .flat_polygon(face_of(square, {first, first + 1, first + 2}, first), 40);
    };
    const ModelList skin =
        ModelList().glow().textured_polygon(face_of(square, {0, 1, 2, 3}), 0, {{1, 0}, {1, 1}, {0, 1}, {0, 0}});
    const ModelCode code = ModelList()
                               .points(square)
                               .sort({}, {0, 0, 1}, skin, ModelList().rod(0, {0, 2, 0}, 0.2, {0, -2, 0}, 0.3))
                               .call(1, {3, 0, 0}, limb(4).call(2, {0, 3, 0}, limb(8)))
                               .assemble();
    // Offsets and parents repeat the nested calls above and must be kept equal to them. Where the
    // code of each sub-model begins is known only once the list is assembled.
    return {.code = code.bytes,
            .submodels = {{},
                          {.code_offset = code.submodel_offsets[1], .parent = 0, .offset = {3, 0, 0}},
                          {.code_offset = code.submodel_offsets[2], .parent = 1, .offset = {0, 3, 0}}},
            .radius = 5,
            .textures = {0}};
}

Image sample_image(int width, int height) {
    Image image(width, height);
    // The first three columns change with every pixel, and the rest is flat bands 24 wide. At x =
    // 2, y = 5 the value is 7; x = 3 to 23 gives 255, x = 24 gives 215. From x = 168 the
    // subtraction goes below zero and wraps, to 231.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at(x, y) = static_cast<uint8_t>(x < 3 ? x + y : 255 - x / 24 * 40);
    return image;
}

void put(const std::string& path, Input contents) {
    const FileHandle file = open_file(path, "wb");
    // Empty contents are tested first, because fwrite with a size of 0 returns 0 and would look
    // like a failure. The file is still created, or emptied.
    if (!file || (!contents.empty() && std::fwrite(contents.data(), contents.size(), 1, file.get()) != 1))
        fail("cannot write " + path);
}

Bytes contents_of(const std::string& name) {
    const auto bytes = cfload(name);
    if (!bytes)
        fail("cannot read " + name);
    return Bytes().append(*bytes);
}

Bytes take(const std::string& path) {
    const Bytes contents = contents_of(path);
    std::remove(path.c_str());
    return contents;
}

// The parent's game is left as it was, since `make` changes only the child's memory. Files are
// shared, however, so anything else that `make` writes stays behind.
Bytes made_aside(const std::function<Bytes()>& make) {
    const ProcessResult result = run_in_child([&] {
        // A child that gets stuck aborts, which the parent sees as a failed status.
        limit_patience(std::abort);
        put("made", make());
        // Leaves without running the exit handlers inherited from the parent. Buffers aren't sure
        // to be flushed either, so put must have closed its file by now.
        std::_Exit(EXIT_SUCCESS);
    });
    if (result.status != EXIT_SUCCESS)
        fail("a seed could not be made:\n" + result.output);
    return take("made");
}
