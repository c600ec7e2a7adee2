/*
 * Turns a level's exit file into Exit_scene. The file gives pictures, a height map and directions;
 * find_exit takes the place and attitude of the exit from the mine itself, and place_outside_world
 * joins the two. endlevel_data_loaded becomes true only when these steps have succeeded and the
 * heights and both pictures are there.
 */
#include "main/cockpit/exit_data.h"

#include "core/cfile.h"
#include "core/error.h"
#include "graphics2d/iff.h"
#include "graphics2d/texture_cache.h"
#include "main/cockpit/exit_sequence.h"
#include "main/data/mission.h"
#include "main/data/text_cipher.h"
#include "main/world/geometry.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

ExitScene Exit_scene;
bool endlevel_data_loaded = false;

namespace {

constexpr size_t MAX_BASE_NAME = 8;
constexpr int LINE_SIZE = 80;
constexpr const char* BLANKS = " \t\n\v\f\r";
constexpr fix SKY_DISTANCE = 1024_fx;
constexpr fix EXIT_ABOVE_GROUND = 20_fx;

// Counts the lines that read_lines keeps, so a blank or comment line in between shifts nothing,
// while a missing one moves up those after it.
enum ExitFileLine {
    LINE_TERRAIN_PICTURE,
    LINE_HEIGHT_MAP,
    LINE_EXIT_CELL,
    LINE_HEADING,
    LINE_SATELLITE_PICTURE,
    LINE_SATELLITE_DIRECTION,
    LINE_SATELLITE_SIZE,
    LINE_STATION_DIRECTION,
};

using Lines = std::vector<std::string>;

bool has_heights = false;

// The lines that say something, without comments and surrounding blanks.
Lines read_lines(CFILE& file, bool encoded) {
    Lines lines;
    char buffer[LINE_SIZE];
    while (cfgets(buffer, LINE_SIZE, file)) {
        std::string line = buffer;
        // The last character is left as it is, and the test for an empty line keeps end() - 1
        // valid. Comments are cut after decoding, because the ';' is encoded as well.
        if (encoded && !line.empty())
            std::transform(line.begin(), line.end() - 1, line.begin(), decode_text_byte);
        line = line.substr(0, line.find(';'));
        // On a line of blanks find_last_not_of returns npos, and npos + 1 is 0, so the whole line
        // goes. "  12,5 ; cell" ends up as "12,5".
        line.erase(line.find_last_not_of(BLANKS) + 1);
        line.erase(0, line.find_first_not_of(BLANKS));
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

std::optional<Lines> read_exit_file(int level_num) {
    const std::string level_file = level_file_name(level_num);
    const size_t dot = level_file.find('.');
    // A name without a dot is refused here too, since npos is larger than any length; level01.rdl
    // has its dot at 7 and gives level01.
    if (dot > MAX_BASE_NAME)
        return {};
    const std::string base = level_file.substr(0, dot);
    if (const CFileHandle file = cfopen(base + ".end"))
        return read_lines(*file, false);
    if (const CFileHandle file = cfopen(base + ".txb"))
        return read_lines(*file, true);
    // Level 1's file serves for levels without their own; the test also ends the recursion.
    if (level_num != 1)
        return read_exit_file(1);
    return {};
}

// A picture of another size than a texture's cannot be drawn, and counts as missing.
OwnedBitmap read_texture(const char* filename) {
    OwnedBitmap bitmap;
    Palette palette{};
    if (const int error = iff_read_bitmap(filename, bitmap, &palette); error != IFF_NO_ERROR)
        Error("File %s - IFF error: %s", filename, iff_errormsg(error));
    if (bitmap.w * bitmap.h < TEXTURE_PIXELS)
        return {};
    gr_remap_bitmap_good(bitmap, palette, iff_transparent_color, -1);
    rle_cache_flush(); // it may hold a cropped copy of the picture that this one replaces
    return bitmap;
}

// A full turn is FIX_ONE, so 90 degrees become 90 * 65536 / 360 = 16384. The product is taken as a
// quad, for it can outgrow 32 bits.
fixang degrees_to_angle(int degrees) { return static_cast<fixang>(quad{degrees} * FIX_ONE / 360); }

vms_vector direction_of(int heading, int pitch) {
    return vm_angles_2_matrix({degrees_to_angle(-pitch), 0, degrees_to_angle(heading)}).forward;
}

void apply_line(ExitScene& scene, size_t number, const char* line) {
    int first = 0;
    int second = 0;
    // A missing number stays 0. Picture lines go through here too, but their cases use the text
    // alone.
    std::sscanf(line, "%d,%d", &first, &second);
    switch (number) {
    case LINE_TERRAIN_PICTURE: scene.terrain_bitmap = read_texture(line); break;
    case LINE_HEIGHT_MAP: has_heights = load_terrain(line); break;
    case LINE_EXIT_CELL:
        scene.ground.exit_point_bmx = first;
        scene.ground.exit_point_bmy = second;
        break;
    case LINE_HEADING: scene.exit_angles.heading = degrees_to_angle(first); break;
    case LINE_SATELLITE_PICTURE: scene.satellite_bitmap = read_texture(line); break;
    case LINE_SATELLITE_DIRECTION: scene.satellite_pos = direction_of(first, second); break;
    case LINE_SATELLITE_SIZE: scene.satellite_size = i2f(first); break;
    case LINE_STATION_DIRECTION: scene.station_pos = direction_of(first, second); break;
    }
}

bool find_exit(ExitScene& scene) {
    for (int segnum = 0; segnum <= Highest_segment_index; ++segnum) {
        const segment& seg = Segments[segnum];
        const auto open_side = std::ranges::find(seg.children, SEGMENT_EXIT);
        if (open_side == seg.children.end())
            continue;
        scene.exit_segnum = segnum;
        scene.mine_exit_point = compute_segment_center(seg);
        scene.mine_exit_orient = extract_orient_from_segment(seg);
        scene.mine_side_exit_point = compute_center_point_on_side(seg, int(open_side - seg.children.begin()));
        return true;
    }
    return false;
}

// Until now the satellite and the station were directions over the ground.
void place_outside_world(ExitScene& scene) {
    TerrainPlacement& ground = scene.ground;
    ground.mine_ground_exit_point = scene.mine_exit_point - scene.mine_exit_orient.up * EXIT_ABOVE_GROUND;
    // The angles give the ground as seen from the exit, and the transpose of a rotation is its
    // inverse, so this turns the exit's own attitude back by them.
    ground.surface_orient =
        vm_matrix_x_matrix(scene.mine_exit_orient, vm_copy_transpose_matrix(vm_angles_2_matrix(scene.exit_angles)));

    // Kept apart, because satellite_pos is about to become a position and the direction is needed
    // again below for the up vector.
    const vms_vector to_satellite = vm_vec_unrotate(scene.satellite_pos, ground.surface_orient);
    scene.satellite_pos = scene.mine_exit_point + to_satellite * SKY_DISTANCE;
    scene.station_pos =
        scene.mine_exit_point + vm_vec_unrotate(scene.station_pos, ground.surface_orient) * SKY_DISTANCE;

    vms_matrix facing = ground.surface_orient;
    vm_vector_2_matrix(facing, to_satellite, &ground.surface_orient.up);
    scene.satellite_upvec = facing.up * (scene.satellite_size * 9 / 4);
}

} // namespace

void load_endlevel_data(int level_num) {
    ExitScene& scene = Exit_scene;
    // Cleared first, so that an early return leaves no scene of an earlier level in force.
    endlevel_data_loaded = false;
    const std::optional<Lines> lines = read_exit_file(level_num);
    if (!lines)
        return;
    for (size_t number = 0; number < lines->size(); ++number)
        apply_line(scene, number, (*lines)[number].c_str());

    if (!find_exit(scene))
        return;
    place_outside_world(scene);
    endlevel_data_loaded = has_heights && scene.terrain_bitmap.data && scene.satellite_bitmap.data;
}
