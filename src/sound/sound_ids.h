// The game sound numbers that the code itself asks for. The data tables name many more (weapons, robots, doors);
// `Sounds` translates every one of them to a sound of the archive.
#pragma once

constexpr int SOUND_NONE = -1;

constexpr int SOUND_BLAST = 11; // a shot on a blastable wall, fusion overcharge, the end of the boss
constexpr int SOUND_ROBOT_BUMP = 17;
constexpr int SOUND_DEBRIS_HIT = 20; // also a robot caught in a robot maker
constexpr int SOUND_VOLATILE_WALL_HIT = 21;
constexpr int SOUND_VOLUME_SAMPLE = 26;
constexpr int SOUND_SHOT_DEFLECTED = 27; // by an invulnerable ship or a locked door
constexpr int SOUND_REACTOR_HIT = 30;    // also clutter
constexpr int SOUND_EXPLOSION = 31;      // the reactor, an exploding wall, a small fireball, the exit tunnel
constexpr int SOUND_SIREN = 32;          // the countdown's pulse; also the alert that somebody wants to join
constexpr int SOUND_MINE_BLOWS_UP = 33;
constexpr int SOUND_FUSION_CHARGING = 34;
constexpr int SOUND_REFUEL = 62;
constexpr int SOUND_SHIP_HITS_WALL = 70;
constexpr int SOUND_SHIP_HIT = 71;
constexpr int SOUND_HOSTAGE_RESCUED = 91;
constexpr int SOUND_COUNTDOWN_ZERO = 100;    // add 0..9 for the spoken digit
constexpr int SOUND_COUNTDOWN_WARNING = 113; // with 12.75 s left
constexpr int SOUND_COUNTDOWN_BEGINS = 114;  // one second after the reactor's destruction
constexpr int SOUND_NOTICE = 117;            // chat, players coming and going, a link made
constexpr int SOUND_KILL = 118;
constexpr int SOUND_HOMING_WARNING = 122;
constexpr int SOUND_LAVA_HISS = 151;
constexpr int SOUND_PRIMARY_SELECTED = 153;
constexpr int SOUND_SECONDARY_SELECTED = 154;
constexpr int SOUND_ALREADY_SELECTED = 155;
constexpr int SOUND_CANNOT_SELECT = 156;
constexpr int SOUND_CLOAK_ENDS = 161;
constexpr int SOUND_INVULNERABILITY_ENDS = 163;
constexpr int SOUND_BOSS_LOOP = 183;
constexpr int SOUND_BOSS_DYING = 185;
constexpr int SOUND_CHEAT = 200;
