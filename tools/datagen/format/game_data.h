// The game's bitmaps, sounds and tables as plain data, and the writer of "korvane.pig". Lengths are in mine units,
// times in seconds and angles in turns. A vector's size is its table's count; the writer pads it to the capacity.
#pragma once

#include "datagen/format/bytes.h"
#include "datagen/format/vec3.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace datagen {

using PerDifficulty = std::array<double, 5>;

constexpr PerDifficulty always(double value) { return {value, value, value, value, value}; }

// From the easiest level to the hardest in equal steps.
constexpr PerDifficulty ramp(double easiest, double hardest) {
    const double step = (hardest - easiest) / 4;
    return {easiest, easiest + step, easiest + 2 * step, easiest + 3 * step, hardest};
}

struct PigBitmap {
    static constexpr int TRANSPARENT = 1, SUPER_TRANSPARENT = 2, NO_LIGHTING = 4, RLE = 8;

    std::string name{}; // at most 8 characters
    int frame = -1;     // 0..63: the game knows it as "name#frame"
    int width = 64, height = 64;
    int flags = 0;
    int average_color = 0;
    Bytes data{}; // the pixels row by row, or with RLE the encoded block
};

struct PigSound {
    std::string name{};
    Bytes samples{}; // unsigned, mono, 11,025 Hz
};

struct TextureInfo {
    int bitmap = 0;
    bool is_volatile = false;
    double light = 0;
    double damage = 0; // per second of contact
    int effect = -1;
};

struct ClipInfo {
    std::vector<int> frames{}; // bitmap indices, at most 30
    double duration = 1;
    bool rod = false;
    int sound = -1;
    double light = 0;
};

struct EffectInfo {
    ClipInfo clip{};
    int wall_texture = -1;    // the texture it animates
    int object_texture = -1;  // or the slot of GameData::object_bitmaps
    bool is_critical = false; // it only serves as another effect's critical_clip
    int critical_clip = -1;
    int destroyed_texture = -1;
    int destroyed_clip = -1;
    int destroyed_effect = -1;
    double destroyed_size = 0;
    int sound = -1;
};

struct WallClipInfo {
    static constexpr int EXPLODES = 1, BASE_TEXTURE = 4, HIDDEN = 8;

    std::vector<int> frames{}; // texture numbers, at most 20, the first one closed
    double duration = 1;
    int open_sound = -1, close_sound = -1;
    int flags = 0;
};

struct JointPose {
    int submodel = 0;
    double pitch = 0, bank = 0, heading = 0;
};

// For rest, alert, fire, recoil and flinch: where the sub-models that move are turned to.
using Poses = std::array<std::vector<JointPose>, 5>;

struct Gun {
    Vec3 point{}; // in its sub-model's frame
    int submodel = 0;
    Poses poses{};
};

struct RobotInfo {
    int model = 0;
    std::vector<Gun> guns{}; // at most 8
    Poses body_poses{};
    int hit_clip = -1, hit_sound = -1;
    int death_clip = -1, death_sound = -1;
    int weapon = 0;
    int contains_type = 0, contains_id = 0, contains_count = 0;
    int contains_chance = 0; // in sixteenths
    int score = 100;
    double strength = 20;
    double mass = 4, drag = 0.033;
    PerDifficulty field_of_view = always(0.5); // a cosine
    PerDifficulty firing_wait = always(1);
    PerDifficulty turn_time = always(1);
    PerDifficulty max_speed = always(30);
    PerDifficulty circle_distance = always(40);
    PerDifficulty burst_count = always(1); // these two are rounded to whole numbers
    PerDifficulty evade_speed = always(0);
    int cloak_mode = 0;
    bool contact_attack = false;
    int boss_kind = 0;
    int sight_sound = 0, combat_sound = 0, contact_sound = 0;
};

enum class WeaponLook { invisible = -1, laser, blob, model, clip };

struct WeaponInfo {
    WeaponLook look = WeaponLook::blob;
    int model = -1, close_model = -1;
    double model_radius_divisor = 1;
    int blob_bitmap = 0;
    int body_clip = -1;
    double blob_size = 1;
    int muzzle_clip = -1, muzzle_sound = -1;
    double muzzle_size = 1;
    int wall_hit_clip = -1, wall_hit_sound = -1;
    int blast_clip = -1, detonate_sound = -1;
    double hit_size = 2;
    double blast_radius = 0;
    int firings_per_press = 1;
    int ammo_cost = 0;
    double energy_cost = 0;
    double refire_delay = 0.25;
    bool passes_objects = false, shootable = false, bounces = false, is_homing = false;
    PerDifficulty damage = always(10);
    PerDifficulty speed = always(120);
    double mass = 0.5, drag = 0, thrust = 0;
    double light = 0;
    double lifetime = 10;
    int gauge_picture = 0;
};

struct PowerupInfo {
    int clip = 0;
    int sound = -1;
    double size = 3;
    double light = 0;
};

struct SubmodelInfo {
    int code_offset = 0;
    int parent = 255;
    Vec3 offset{}; // its origin in the parent's frame
    double radius = 1;
    Vec3 min{}, max{};
    Vec3 normal{}, point{};
};

struct ModelInfo {
    Bytes code{0, 0}; // draws nothing
    std::vector<SubmodelInfo> submodels = std::vector<SubmodelInfo>(1);
    double radius = 1;
    Vec3 min{}, max{};
    std::vector<int> textures{}; // slots of GameData::object_bitmaps
    int simpler_model = -1;
    int dying_model = -1, dead_model = -1;
};

struct ShipInfo {
    int model = 0;
    int explosion_clip = -1;
    double mass = 4, drag = 0.033;
    double max_thrust = 8, max_rotational_thrust = 0.14;
    double wiggle = 0.5;
    std::array<Vec3, 8> gun_points{};
};

struct ReactorGun {
    Vec3 point{}, direction{0, 0, 1};
};

struct ReactorInfo {
    int model = 0;
    double strength = 200;
    std::vector<ReactorGun> guns{}; // at most 4
};

struct GameData {
    std::vector<PigBitmap> bitmaps; // entry k is bitmap index k + 1
    std::vector<PigSound> sounds;
    std::map<int, int> sound_numbers;      // game sound number to entry of `sounds`; the others are silent
    std::map<int, int> low_memory_sounds;  // game sound number to its substitute (255: silent); the others stay
    std::map<int, int> low_memory_bitmaps; // bitmap index to its substitute; the others stay

    std::vector<TextureInfo> textures;
    std::vector<ClipInfo> clips;
    std::vector<EffectInfo> effects;
    std::vector<WallClipInfo> wall_clips;
    std::vector<RobotInfo> robots;
    std::vector<WeaponInfo> weapons;
    std::vector<PowerupInfo> powerups;
    std::vector<ModelInfo> models;

    std::vector<int> object_bitmaps; // the bitmap indices of model textures
    int first_ship_color = 0;        // the first of 14 slots of those
    std::vector<int> gauges;         // bitmap indices; 0 for none
    std::vector<int> cockpits;       // likewise

    ShipInfo ship;
    ReactorInfo reactor;
    int exit_model = 0, destroyed_exit_model = 0;

    // Returns the bitmap's index.
    int add_bitmap(PigBitmap bitmap) {
        bitmaps.push_back(std::move(bitmap));
        return static_cast<int>(bitmaps.size());
    }

    void add_sound(int game_number, PigSound sound) {
        sound_numbers[game_number] = static_cast<int>(sounds.size());
        sounds.push_back(std::move(sound));
    }
};

// Fails when something does not fit its table or field.
Bytes write_pig(const GameData& data);

// The counts, headers and data that end the archive. Alone they make a level's replacement file.
Bytes write_pig_directory(const std::vector<PigBitmap>& bitmaps, const std::vector<PigSound>& sounds);

// The 734-byte record, without the code.
Bytes write_model_record(const ModelInfo& model, int first_texture_slot);

} // namespace datagen
