// The game sound numbers of the starter data. Those with a value are fixed by the game.
#pragma once

namespace datagen::starter {

enum Sound {
    SND_BLAST = 11,
    SND_BUMP = 17,
    SND_DEBRIS = 20,
    SND_LAVA_BURST = 21,
    SND_VOLUME_SAMPLE = 26,
    SND_DEFLECTED = 27,
    SND_REACTOR_HIT = 30,
    SND_EXPLOSION = 31,
    SND_SIREN = 32,
    SND_MINE_BLOWS_UP = 33,
    SND_FUSION_CHARGING = 34,

    SND_LASER = 35, // four of them, one for each level
    SND_VULCAN = SND_LASER + 4,
    SND_SPREADFIRE,
    SND_PLASMA,
    SND_FUSION,
    SND_FLARE,
    SND_MISSILE,
    SND_HEAVY_MISSILE,
    SND_BOMB_DROP,
    SND_ROBOT_SHOT,
    SND_SLAG_SHOT,
    SND_LANCE,
    SND_SHOT_HITS_WALL,
    SND_RICOCHET,
    SND_ROBOT_HIT,
    SND_ROBOT_DIES,
    SND_CLAW,
    SND_MATERIALISE,
    SND_SHIP_APPEARS,
    SND_POWERUP_FADES,

    SND_REFUEL = 62,
    SND_DOOR_OPENS,
    SND_DOOR_CLOSES,
    SND_ROCK_SLIDES,
    SND_MONITOR_HUM,
    SND_SHIP_HITS_WALL = 70,
    SND_SHIP_HIT = 71,

    SND_EXTRA_LIFE,
    SND_ENERGY,
    SND_SHIELDS,
    SND_KEY,
    SND_WEAPON,
    SND_AMMO,
    SND_CLOAK,
    SND_INVULNERABLE,

    SND_HOSTAGE = 91,
    SND_COUNTDOWN = 100, // ten of them, from "0" up
    SND_COUNTDOWN_WARNING = 113,
    SND_COUNTDOWN_BEGINS = 114,
    SND_NOTICE = 117,
    SND_KILL = 118,
    SND_HOMING_WARNING = 122,
    SND_ROBOT_SEES = 130, // these two have one for each voice
    SND_ROBOT_TAUNTS = 140,
    SND_LAVA_HISS = 151,
    SND_PRIMARY_SELECTED = 153,
    SND_SECONDARY_SELECTED = 154,
    SND_ALREADY_SELECTED = 155,
    SND_CANNOT_SELECT = 156,
    SND_CLOAK_ENDS = 161,
    SND_INVULNERABILITY_ENDS = 163,
    SND_BOSS_LOOP = 183,
    SND_BOSS_DYING = 185,
    SND_CHEAT = 200,
};

constexpr int ROBOT_VOICES = 6; // from the highest to the deepest

} // namespace datagen::starter
