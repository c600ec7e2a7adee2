/*
 * Synthesises the game's sound effects from short layers of tone and noise, so no recordings are
 * needed. Basic waves are shaped by chained calls such as fading, trembling and delayed, mixed
 * with + and scaled with *, and then handed to add, which finishes the wave at a loudness and
 * stores it in GameData under its sound number. Three helpers, boom, zap and clang, supply the
 * explosions, shots and metallic knocks that many recipes build on. add_sounds is the entry point
 * and runs the five groups in turn; they share nothing but the GameData they fill.
 */
#include "datagen/art/synthesiser.h"
#include "datagen/starter/audio.h"
#include "datagen/starter/sound_numbers.h"

#include <cmath>

namespace datagen::starter {

namespace {

using enum Timbre;

// Levels handed to Wave::finished as the loudness of a whole sound. Factors such as * 0.8 inside a
// recipe are different: they set one layer against the others before finishing.
constexpr double LOUD = 0.95, MEDIUM = 0.6, SOFT = 0.35;

void add(GameData& data, int number, double loudness, const Wave& wave) {
    // The number serves twice, as the key and in the name, so number 12 is stored as "snd12" and
    // two sounds with one number would also share a name.
    data.add_sound(number, {"snd" + std::to_string(number), wave.finished(loudness)});
}

// Noise sweeping down to 60 over a sine that drops from 110 to 30. The sine lasts only 60% of the
// time, so the thump ends first and the rumble trails on.
Wave boom(double seconds, double brightness) {
    return hiss(seconds, {brightness, 60}).fading() + tone(sine, seconds * 0.6, {110, 30}).fading() * 0.8;
}

// The 0.04 second burst of noise gives the shot a sharp start, and its length stays the same
// however long the tone is.
Wave zap(double seconds, Glide pitch) { return tone(saw, seconds, pitch).fading() + hiss(0.04, 3000).fading() * 0.4; }

// The noise lasts a third of the time, so it is heard as the strike while the bell tone rings on
// alone.
Wave clang(double seconds, double pitch) {
    return tone(bell, seconds, pitch).fading(4) + hiss(seconds / 3, {3000, 600}).fading();
}

void add_weapons(GameData& data) {
    // Higher levels sound longer and deeper: level 0 lasts 0.2 seconds and falls from 1500 to 260,
    // level 3 lasts 0.26 and falls from 930 to 140. The four numbers from SND_LASER on must be
    // free for this.
    for (int level = 0; level < 4; ++level)
        add(data, SND_LASER + level, MEDIUM, zap(0.2 + 0.02 * level, {1500 - 190.0 * level, 260 - 40.0 * level}));
    add(data, SND_VULCAN, MEDIUM, hiss(0.08, {3000, 400}).fading() + tone(square, 0.06, {170, 80}).fading());
    // Two shots at once, the second about a quarter higher throughout, so they are heard as a pair
    // and not as one louder shot.
    add(data, SND_SPREADFIRE, MEDIUM, zap(0.18, {900, 300}) + zap(0.18, {1130, 380}));
    add(data, SND_PLASMA, MEDIUM, tone(bell, 0.18, {700, 160}).fading().trembling(60, 0.5));
    add(data, SND_FUSION, LOUD, zap(0.6, {520, 50}).trembling(35, 0.5) + boom(0.5, 1500) * 0.6);
    // The sine stays at three times the pitch of the saw from start (330 to 110) to end (570 to
    // 190), so the two fuse into one rising note.
    add(data, SND_FUSION_CHARGING, MEDIUM,
        (tone(saw, 0.4, {110, 190}) + tone(sine, 0.4, {330, 570})).trembling(24).swelling());
    add(data, SND_FLARE, SOFT, hiss(0.3, {1200, 4000}).fading() + tone(sine, 0.08, {300, 700}).fading());
    add(data, SND_MISSILE, MEDIUM, hiss(0.7, {2600, 500}).fading(1.4) + tone(sine, 0.15, {160, 60}).fading());
    add(data, SND_HEAVY_MISSILE, LOUD, hiss(1, {1400, 200}).fading(1.2) + tone(saw, 0.5, {90, 45}).fading());
    // The two clicks start at 0.12 seconds, while the 0.15 second clang is still sounding, so
    // there is no gap between release and ticking.
    add(data, SND_BOMB_DROP, MEDIUM, clang(0.15, 180) + chime(sine, 0.05, {12, 12}).delayed(0.12) * 0.5);
    add(data, SND_ROBOT_SHOT, MEDIUM, tone(square, 0.2, {780, 210}).fading());
    add(data, SND_SLAG_SHOT, MEDIUM, hiss(0.35, {400, 1400}).fading() + tone(bell, 0.3, {220, 90}).fading());
    add(data, SND_LANCE, MEDIUM, zap(0.35, {1800, 500}).trembling(45, 0.6));
}

void add_impacts(GameData& data) {
    add(data, SND_BLAST, LOUD, boom(0.8, 2200));
    add(data, SND_EXPLOSION, LOUD, boom(1.2, 1500).echoing(0.13));
    add(data, SND_ROBOT_DIES, LOUD, boom(0.9, 3000) + clang(0.5, 310).delayed(0.06) * 0.4);
    // Three overlapping blasts of different brightness. The last starts at 0.9 and runs for 2.5
    // seconds, so the sound goes on until 3.4, past the end of the first.
    add(data, SND_MINE_BLOWS_UP, LOUD, boom(3, 1200) + boom(2.5, 2400).delayed(0.3) + boom(2.5, 700).delayed(0.9));
    add(data, SND_LAVA_BURST, LOUD, boom(0.7, 900) + hiss(0.7, 4000).fading() * 0.3);
    add(data, SND_LAVA_HISS, MEDIUM, hiss(0.3, {4500, 3000}).swelling());
    add(data, SND_SHOT_HITS_WALL, SOFT, hiss(0.16, {2400, 300}).fading());
    add(data, SND_RICOCHET, SOFT, tone(sine, 0.12, {3000, 1500}).fading() + hiss(0.04, 4000).fading());
    add(data, SND_ROBOT_HIT, MEDIUM, clang(0.2, 520));
    add(data, SND_REACTOR_HIT, MEDIUM, clang(0.45, 210));
    add(data, SND_DEBRIS, SOFT, clang(0.14, 830).echoing(0.06));
    add(data, SND_BUMP, MEDIUM, clang(0.3, 130));
    add(data, SND_CLAW, LOUD, hiss(0.3, {4000, 1200}).trembling(40).fading(1) + clang(0.25, 390));
    add(data, SND_DEFLECTED, MEDIUM, tone(bell, 0.25, {900, 1300}).fading(3));
    add(data, SND_SHIP_HITS_WALL, MEDIUM, boom(0.28, 700) + clang(0.2, 95) * 0.5);
    add(data, SND_SHIP_HIT, LOUD, boom(0.3, 2800) + tone(square, 0.22, {240, 110}).trembling(50).fading());
}

void add_machines(GameData& data) {
    add(data, SND_DOOR_OPENS, MEDIUM,
        (tone(saw, 0.7, {70, 130}) + hiss(0.7, {900, 2400}) * 0.5).swelling() + clang(0.15, 160));
    // The thud starts at 0.68, just before the 0.7 second motor stops, so the door seems to stop
    // because it has struck the frame.
    add(data, SND_DOOR_CLOSES, MEDIUM, tone(saw, 0.7, {130, 70}).swelling() + boom(0.25, 800).delayed(0.68));
    add(data, SND_ROCK_SLIDES, MEDIUM, hiss(0.9, 260).trembling(17, 0.5).swelling());
    // Both tones rise by a third of their pitch, which keeps the ratio between them at 3 to 2 all
    // the way.
    add(data, SND_REFUEL, SOFT, (tone(sine, 0.36, {330, 440}) + tone(sine, 0.36, {495, 660})).swelling());
    add(data, SND_MATERIALISE, MEDIUM, tone(bell, 1.1, {90, 900}).trembling(19).swelling());
    add(data, SND_SHIP_APPEARS, MEDIUM, tone(sine, 0.6, {200, 1400}).trembling(28).swelling().echoing(0.1));
    add(data, SND_POWERUP_FADES, SOFT, tone(sine, 0.35, {1300, 400}).trembling(30).fading(1));
    // These two loop, so each holds a whole number of cycles.
    add(data, SND_MONITOR_HUM, 0.06, tone(saw, 1, 100) + tone(sine, 1, 203) * 0.4);
    // The length of 2 seconds matters: 56.5 makes 113 whole cycles in it, but would be cut in
    // mid-cycle after 1 second. The close pair 55 and 56.5 beats slowly. Keep pitch times length
    // whole when changing either.
    add(data, SND_BOSS_LOOP, MEDIUM,
        (tone(saw, 2, 55) + tone(saw, 2, 56.5) + tone(square, 2, 82) * 0.5).trembling(2, 0.6));
    add(data, SND_BOSS_DYING, LOUD,
        tone(saw, 4, {420, 35}).trembling(9).fading(0.6) + hiss(4, {300, 2000}).swelling() * 0.6);
    // One sighting call and one taunt for each voice, numbered upward from SND_ROBOT_SEES and
    // SND_ROBOT_TAUNTS, so both ranges need ROBOT_VOICES free numbers.
    for (int voice = 0; voice < ROBOT_VOICES; ++voice) {
        // Each voice has about two thirds of the pitch of the one before: 880, 581, 383 and so on.
        // The other pitches in the loop are multiples of this, so a voice keeps its character at
        // any depth.
        const double pitch = 880 * std::pow(0.66, voice);
        const Wave call = tone(square, 0.12, {pitch, pitch * 1.5}).swelling();
        // The second part waits 0.14 seconds because the call takes 0.12, which leaves a short
        // breath between them.
        add(data, SND_ROBOT_SEES + voice, MEDIUM,
            call + tone(bell, 0.3, {pitch * 1.2, pitch * 2}).trembling(31).fading(1).delayed(0.14));
        add(data, SND_ROBOT_TAUNTS + voice, SOFT,
            tone(bell, 0.45, {pitch, pitch * 0.7}).trembling(22 - 2 * voice, 1).swelling());
    }
}

void add_pickups(GameData& data) {
    add(data, SND_EXTRA_LIFE, MEDIUM, chime(square, 0.09, {3, 7, 10, 15, 10, 15, 19}));
    add(data, SND_ENERGY, MEDIUM, chime(sine, 0.05, {7, 14, 19}));
    add(data, SND_SHIELDS, MEDIUM, chime(sine, 0.06, {0, 7, 12}).echoing(0.09));
    add(data, SND_KEY, MEDIUM, chime(bell, 0.11, {5, 12, 17}).echoing(0.16));
    add(data, SND_WEAPON, MEDIUM, clang(0.12, 260) + chime(saw, 0.07, {-5, 0, 7}).delayed(0.08));
    add(data, SND_AMMO, MEDIUM, clang(0.08, 420) + clang(0.14, 300).delayed(0.09));
    // Cloaking and its end are mirror images: the same trembling sine falls from 1200 to 150 here
    // and climbs back below.
    add(data, SND_CLOAK, MEDIUM, tone(sine, 0.8, {1200, 150}).trembling(14).swelling());
    add(data, SND_CLOAK_ENDS, MEDIUM, tone(sine, 0.7, {150, 1200}).trembling(14).swelling());
    // The climbing notes mean that protection begins; the sound for its end comes down through
    // nearly the same notes.
    add(data, SND_INVULNERABLE, MEDIUM, chime(saw, 0.08, {-9, -2, 3, 7, 10, 15}).echoing(0.12));
    add(data, SND_INVULNERABILITY_ENDS, MEDIUM, chime(saw, 0.08, {15, 10, 6, 3, -2, -9}));
    add(data, SND_HOSTAGE, MEDIUM, chime(sine, 0.1, {3, 7, 10, 15}).echoing(0.15));
}

void add_signals(GameData& data) {
    add(data, SND_SIREN, MEDIUM, tone(saw, 0.55, {330, 560}).swelling());
    // Digit 9 sounds at 660 and digit 0 an octave higher at 1320, in equal musical steps. The
    // divisor must stay 9.0, as whole-number division would give 0 for every digit below 9. Zero
    // is also held longer, 0.8 seconds against 0.25.
    for (int digit = 0; digit < 10; ++digit) // rising as the time runs out
        add(data, SND_COUNTDOWN + digit, LOUD,
            tone(square, digit ? 0.25 : 0.8, 1320 * std::exp2(-digit / 9.0)).fading(0.5));
    add(data, SND_COUNTDOWN_WARNING, LOUD, chime(square, 0.16, {12, 6, 12, 6, 12, 6}));
    add(data, SND_COUNTDOWN_BEGINS, LOUD, chime(saw, 0.3, {0, -6, 0, -6}).echoing(0.2));
    add(data, SND_HOMING_WARNING, SOFT, tone(square, 0.07, 1480).swelling());
    add(data, SND_NOTICE, MEDIUM, chime(sine, 0.08, {10, 15}));
    add(data, SND_KILL, MEDIUM, chime(square, 0.08, {3, -2, -9}));
    add(data, SND_VOLUME_SAMPLE, LOUD, chime(bell, 0.12, {0}));
    // The two selection sounds share one pattern, a knock and then two rising notes; the secondary
    // one is lower in both parts, so they can be told apart by ear.
    add(data, SND_PRIMARY_SELECTED, MEDIUM, clang(0.06, 600) + chime(square, 0.04, {7, 12}).delayed(0.05));
    add(data, SND_SECONDARY_SELECTED, MEDIUM, clang(0.08, 350) + chime(square, 0.04, {0, 5}).delayed(0.06));
    add(data, SND_ALREADY_SELECTED, SOFT, chime(sine, 0.05, {7}));
    add(data, SND_CANNOT_SELECT, MEDIUM, tone(square, 0.22, 120).trembling(9, 1).swelling());
    add(data, SND_CHEAT, MEDIUM, chime(bell, 0.06, {12, 11, 10, 9, 8, 20}));
}

} // namespace

void add_sounds(GameData& data) {
    add_weapons(data);
    add_impacts(data);
    add_machines(data);
    add_pickups(data);
    add_signals(data);
}

} // namespace datagen::starter
