/*
 * Builds the table of weapons for the player and the robots. Each entry starts from a base shot or
 * explosive, passes by value through helpers that set its look, homing and firing costs, and is
 * then stored whole in its slot of data.weapons. A few entries are adjusted in place afterwards.
 * Some looks also add a sprite to the game data on the way, and the player's selectable weapons
 * finally get a rendered picture for the gauges.
 */
#include "datagen/art/photograph.h"
#include "datagen/starter/combat.h"
#include "datagen/starter/palette.h"
#include "datagen/starter/shapes.h"
#include "datagen/starter/sound_numbers.h"
#include "datagen/starter/sprites.h"

namespace datagen::starter {

namespace {

struct Punch {
    PerDifficulty damage, speed;
};

// The player's weapons are the same at every difficulty; the robots' get harder and quicker.
constexpr Punch steady(double damage, double speed) { return {always(damage), always(speed)}; }
// The two arguments are middle values, from which the ends of the ramp are scaled. hostile(10, 65)
// thus gives damage from 6 to 18 and speed from 52 to 97.5.
constexpr Punch hostile(double damage, double speed) {
    return {ramp(damage * 0.6, damage * 1.8), ramp(speed * 0.8, speed * 1.5)};
}

// The common base: fields not named here keep the defaults of WeaponInfo, and callers overwrite
// what differs. One clip serves both for hitting a wall and for the blast.
WeaponInfo shot(Punch punch, int sound, Clip hit) {
    return {.muzzle_sound = sound,
            .wall_hit_clip = hit,
            .wall_hit_sound = SND_SHOT_HITS_WALL,
            .blast_clip = hit,
            .detonate_sound = SND_SHOT_HITS_WALL,
            .hit_size = 2.5,
            .damage = punch.damage,
            .speed = punch.speed,
            .mass = 0.15,
            .light = 0.75,
            .lifetime = 8};
}

WeaponInfo as_model(WeaponInfo weapon, int model, double radius_divisor) {
    weapon.look = WeaponLook::model;
    weapon.model = model;
    weapon.model_radius_divisor = radius_divisor;
    return weapon;
}

WeaponInfo as_clip(WeaponInfo weapon, Clip clip, double size) {
    weapon.look = WeaponLook::clip;
    weapon.body_clip = clip;
    weapon.blob_size = size;
    return weapon;
}

// Unlike as_model and as_clip, this leaves `look` as it finds it, so it belongs on a weapon fresh
// from shot() and not after either of those.
WeaponInfo as_blob(WeaponInfo weapon, GameData& data, uint32_t color, double size) {
    // The number of bitmaps so far keeps the names apart, as long as the table grows with each
    // sprite.
    const std::string name = "blob" + std::to_string(data.bitmaps.size());
    weapon.blob_bitmap = add_sprite(data, name, to_image(paint_glow(rgb(color), 24)));
    weapon.blob_size = size;
    return weapon;
}

// Replaces the hit size, mass and light that shot() gave. The hit size grows with the blast: a
// radius of 22 gives 2 + 22 / 4 = 7.5, and one of 55 gives 15.75.
WeaponInfo explosive(Punch punch, int sound, double blast_radius) {
    WeaponInfo weapon = shot(punch, sound, CLIP_FIREBALL);
    weapon.wall_hit_sound = weapon.detonate_sound = SND_BLAST;
    weapon.blast_radius = blast_radius;
    weapon.hit_size = 2 + blast_radius / 4;
    weapon.mass = 0.6;
    weapon.light = 1.5;
    return weapon;
}

WeaponInfo homing(WeaponInfo weapon) {
    weapon.is_homing = true;
    return weapon;
}

WeaponInfo fired(WeaponInfo weapon, double refire_delay, double energy_cost, int ammo_cost = 0) {
    weapon.refire_delay = refire_delay;
    weapon.energy_cost = energy_cost;
    weapon.ammo_cost = ammo_cost;
    return weapon;
}

// A launch costs one round and no energy.
WeaponInfo launched(WeaponInfo weapon, Model model, double refire_delay) {
    return fired(as_model(weapon, model, 2.2), refire_delay, 0, 1);
}

void add_primaries(GameData& data) {
    auto& weapons = data.weapons;
    for (int level = 0; level < 4; ++level) {
        // Level 0 has damage 10 and speed 150, level 3 has 16 and 180. The weapon, sound and model
        // numbers are all offset by the level, so each of the three needs four consecutive values
        // in the same order.
        const WeaponInfo bolt = shot(steady(10 + 2 * level, 150 + 10 * level), SND_LASER + level, CLIP_SPARKS);
        weapons[WEAPON_LASER + level] = fired(as_model(bolt, MODEL_BOLT_1 + level, 3.6), 0.25, 0.4);
    }
    // A copy of the lowest laser level, so it must follow the loop. Later changes to the laser's
    // entry, such as its gauge picture, don't reach it.
    weapons[WEAPON_QUAD_BOLT] = weapons[WEAPON_LASER];

    // The reference is to the stored entry, so the lines below change the table itself.
    WeaponInfo& vulcan = weapons[WEAPON_VULCAN] =
        fired(as_blob(shot(steady(6, 450), SND_VULCAN, CLIP_SPARKS), data, 0xF8D060, 0.2), 0.06, 0, 1);
    vulcan.wall_hit_sound = SND_RICOCHET;
    vulcan.hit_size = 1.5;
    vulcan.mass = 0.03;
    vulcan.light = 0;

    // The chained assignment evaluates as_blob once, so both entries share one sprite.
    weapons[WEAPON_SPREADFIRE] = weapons[WEAPON_SPREADFIRE_SHOT] =
        fired(as_blob(shot(steady(11, 170), SND_SPREADFIRE, CLIP_BLUE_BURST), data, 0x3878FC, 1.1), 0.2, 0.5);
    weapons[WEAPON_PLASMA] =
        fired(as_clip(shot(steady(12, 190), SND_PLASMA, CLIP_GREEN_BURST), CLIP_PLASMA_BALL, 1.2), 0.14, 0.55);

    // Neither energy nor ammo is charged by this entry: the cost passed is 0 and the ammo cost
    // defaults to 0.
    WeaponInfo& fusion = weapons[WEAPON_FUSION] =
        fired(as_clip(shot(steady(45, 150), SND_FUSION, CLIP_VIOLET_BURST), CLIP_FUSION_BALL, 1.8), 0.9, 0);
    fusion.passes_objects = true;
    fusion.hit_size = 5;
    fusion.light = 2;

    WeaponInfo& flare = weapons[WEAPON_FLARE] =
        fired(as_clip(shot(steady(1, 90), SND_FLARE, CLIP_SPARKS), CLIP_FLARE, 0.8), 0.25, 0.5);
    flare.light = 1.5;
    flare.lifetime = 12;
}

void add_secondaries(GameData& data) {
    auto& weapons = data.weapons;
    weapons[WEAPON_MISSILE] = launched(explosive(steady(40, 140), SND_MISSILE, 22), MODEL_MISSILE, 0.5);
    weapons[WEAPON_HOMING] = launched(homing(explosive(steady(45, 115), SND_MISSILE, 22)), MODEL_HOMING_MISSILE, 0.6);
    weapons[WEAPON_SMART] = launched(explosive(steady(35, 100), SND_HEAVY_MISSILE, 20), MODEL_SMART_MISSILE, 1);
    weapons[WEAPON_MEGA] = launched(homing(explosive(steady(190, 95), SND_HEAVY_MISSILE, 55)), MODEL_MEGA_MISSILE, 1.5);
    // Doesn't go through fired(), so its refire delay and costs stay at their defaults.
    weapons[WEAPON_SMART_CHILD] = homing(as_clip(shot(steady(28, 110), -1, CLIP_GREEN_BURST), CLIP_PLASMA_BALL, 1.4));

    // With speed 0 the bomb gets no speed of its own. The lines below replace the light of 1.5
    // from explosive() and the lifetime of 8 from shot().
    WeaponInfo& bomb = weapons[WEAPON_BOMB] =
        fired(as_clip(explosive(steady(40, 0), SND_BOMB_DROP, 28), CLIP_BOMB, 2), 0.4, 0, 1);
    bomb.shootable = bomb.bounces = true;
    bomb.drag = 0.03;
    bomb.light = 0.4;
    bomb.lifetime = 40;
}

// None of these go through fired(), so refire delay and costs are left at their defaults. Each
// as_blob call adds a sprite of its own, even where the color repeats one used before.
void add_hostile_weapons(GameData& data) {
    auto& weapons = data.weapons;
    weapons[WEAPON_SPARK] = as_blob(shot(hostile(3, 55), SND_ROBOT_SHOT, CLIP_SPARKS), data, 0xF82818, 1);
    weapons[WEAPON_TORCH] = as_blob(shot(hostile(4, 65), SND_ROBOT_SHOT, CLIP_BLUE_BURST), data, 0x30C8F8, 1.1);
    weapons[WEAPON_RIVET] = as_blob(shot(hostile(2, 150), SND_VULCAN, CLIP_SPARKS), data, 0xF8D060, 0.6);
    weapons[WEAPON_PULSE] = as_blob(shot(hostile(7, 85), SND_SPREADFIRE, CLIP_VIOLET_BURST), data, 0xD040F0, 1.3);
    weapons[WEAPON_REACTOR_SHOT] = as_blob(shot(hostile(5, 55), SND_SLAG_SHOT, CLIP_BLUE_BURST), data, 0x58D8FC, 1.8);
    weapons[WEAPON_SLAG] = as_clip(shot(hostile(9, 48), SND_SLAG_SHOT, CLIP_LAVA_BURST), CLIP_FIRE_BALL, 1.8);
    weapons[WEAPON_ARC] = as_clip(shot(hostile(7, 100), SND_PLASMA, CLIP_GREEN_BURST), CLIP_PLASMA_BALL, 1.2);
    weapons[WEAPON_LANCE] = as_model(shot(hostile(11, 150), SND_LANCE, CLIP_BLUE_BURST), MODEL_LANCE, 6);
    weapons[WEAPON_ROCKET] = as_model(explosive(hostile(10, 65), SND_MISSILE, 16), MODEL_MISSILE, 2.2);
    weapons[WEAPON_SEEKER] = as_model(homing(explosive(hostile(12, 55), SND_MISSILE, 16)), MODEL_HOMING_MISSILE, 2.2);
    weapons[WEAPON_SHELL] = as_clip(explosive(hostile(14, 70), SND_HEAVY_MISSILE, 20), CLIP_FIRE_BALL, 2.2);
    weapons[WEAPON_DOOM] = as_model(homing(explosive(hostile(24, 52), SND_HEAVY_MISSILE, 30)), MODEL_MEGA_MISSILE, 2.2);
    weapons[WEAPON_ROBOT_SMART_CHILD] =
        homing(as_clip(shot(hostile(6, 70), -1, CLIP_GREEN_BURST), CLIP_PLASMA_BALL, 1.4));
}

void add_gauge_pictures(GameData& data) {
    constexpr int WIDTH = 22, HEIGHT = 36;
    const std::pair<Weapon, Mesh> subjects[] = {
        {WEAPON_LASER, powerup_mesh(POWERUP_LASER)},
        {WEAPON_VULCAN, powerup_mesh(POWERUP_VULCAN)},
        {WEAPON_SPREADFIRE, powerup_mesh(POWERUP_SPREADFIRE)},
        {WEAPON_PLASMA, powerup_mesh(POWERUP_PLASMA)},
        {WEAPON_FUSION, powerup_mesh(POWERUP_FUSION)},
        {WEAPON_MISSILE, projectile_mesh(MODEL_MISSILE)},
        {WEAPON_HOMING, projectile_mesh(MODEL_HOMING_MISSILE)},
        {WEAPON_SMART, projectile_mesh(MODEL_SMART_MISSILE)},
        {WEAPON_MEGA, projectile_mesh(MODEL_MEGA_MISSILE)},
        {WEAPON_BOMB, bomb_mesh(false).moved({0, 0, 1.1}) + bomb_mesh(true).moved({0, 0, -1.1})}};
    for (const auto& [weapon, mesh] : subjects) {
        const Mesh standing = mesh.rolled(0.25).pitched(-0.25);
        // Scales the radius by the picture's proportions: 1.8 becomes 1.8 * 22 / 36 = 1.1. The
        // order matters, because WIDTH / HEIGHT on its own is an integer division that gives 0.
        const Painting picture = photograph(standing, WIDTH, HEIGHT, mesh.radius() * WIDTH / HEIGHT);
        data.weapons[weapon].gauge_picture = add_texture(data, "weapon" + std::to_string(weapon), to_image(picture));
    }
}

} // namespace

void add_weapons(GameData& data) {
    // Must come first, since the steps below index the table without growing it and hold
    // references into it.
    data.weapons.resize(NUM_WEAPONS);
    add_primaries(data);
    add_secondaries(data);
    add_hostile_weapons(data);
    // Must come last: the steps above assign whole entries, which would wipe out a gauge picture
    // set earlier.
    add_gauge_pictures(data);
}

} // namespace datagen::starter
