/*
 * Adds points to the local player's score and grants a life for each multiple of EXTRA_LIFE_SCORE
 * that is passed. Awards during play update the display first, then go through credit_points, and
 * last cause the message and the network update; bonus points go straight to credit_points.
 */
#include "main/cockpit/score.h"

#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/cheats.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/events.h"
#include "main/weapons/powerup.h"
#include "sound/effects.h"

#include <algorithm>

int score_display = 0;
fix score_time = 0;

namespace {

constexpr fix DISPLAY_TIME_PER_AWARD = 2_fx;
constexpr fix MAX_DISPLAY_TIME = 4_fx;
constexpr int EXTRA_LIFE_FLASH = 20;

// Returns whether the points earned a life.
bool credit_points(int points) {
    player& me = local_player();
    // Must be worked out before the score changes. From 49,900, an award of 200 gives 50,100 /
    // 50,000 - 49,900 / 50,000 = 1 life; passing two multiples at once gives two.
    const int lives_earned = (me.score + points) / EXTRA_LIFE_SCORE - me.score / EXTRA_LIFE_SCORE;
    me.score += points;
    newdemo_record_player_score(points);
    if (is_multiplayer() || lives_earned <= 0)
        return false;

    me.lives += lives_earned;
    if (const int sound = Powerup_info[POWERUP_EXTRA_LIFE].pickup_sound; sound >= 0)
        digi_play_sample(sound, FIX_ONE);
    return true;
}

} // namespace

void add_points_to_score(int points) {
    // Comes before the early return, so points that cheats or anarchy keep out of the score still
    // show.
    score_time = std::min(score_time + DISPLAY_TIME_PER_AWARD, MAX_DISPLAY_TIME);
    score_display += points;
    if (points == 0 || Cheats_enabled || is_anarchy())
        return;

    if (credit_points(points))
        powerup_basic(EXTRA_LIFE_FLASH, EXTRA_LIFE_FLASH, EXTRA_LIFE_FLASH, 0, "%s", txt(TXT_EXTRA_LIFE));
    if (is_cooperative())
        multi_send_score();
}

void add_bonus_points_to_score(int points) {
    if (points != 0 && !Cheats_enabled)
        credit_points(points);
}
