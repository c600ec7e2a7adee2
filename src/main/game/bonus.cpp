/*
 * Works out the points for finishing a level, adds them to the score and lists them in a menu that
 * closes by itself. DoEndLevelScoreGlitz gets the amounts from level_bonus, which changes nothing,
 * and formats them only after the score has been raised. time_out_value is the deadline that it
 * shares with the menu's poll function.
 */
#include "main/game/bonus.h"

#include "core/format.h"
#include "graphics2d/palette.h"
#include "main/cockpit/score.h"
#include "main/data/level.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/game/cheats.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/menus/main_menu.h"
#include "main/menus/menu.h"
#include "net/protocol/level_end.h"
#include "platform/timer.h"

#include <vector>

fix time_out_value = 0;

namespace {

// Each is multiplied by the difficulty, counted from 1.
constexpr int POINTS_PER_ENERGY = 5;
constexpr int POINTS_PER_SHIELD = 10;
constexpr int POINTS_PER_HOSTAGE = 500;
constexpr int FULL_RESCUE_POINTS_PER_HOSTAGE = 1000;

constexpr int POINTS_PER_SHIP_LEFT = 10000;
constexpr int SKILL_BONUS_ROUNDING = 100;
constexpr fix BONUS_SCREEN_TIME = 300_fx;

// Half the level's points for each step of difficulty above the second.
int skill_bonus(int level_points) {
    // The two lowest difficulties, 0 and 1, earn nothing.
    const int steps = Difficulty_level > 1 ? Difficulty_level - 1 : 0;
    // Dividing before multiplying rounds down to whole hundreds: 12345 points at Difficulty_level
    // 3 make 2 * 12345 / 200 = 123, so 12300.
    return steps * level_points / (2 * SKILL_BONUS_ROUNDING) * SKILL_BONUS_ROUNDING;
}

std::vector<std::string> bonus_lines(const LevelBonus& bonus) {
    const auto line = [](TextId label, int points, const char* end = "") {
        return format_string("%s%i%s", txt(label), points, end);
    };
    std::vector lines{line(TXT_SHIELD_BONUS, bonus.shields), line(TXT_ENERGY_BONUS, bonus.energy),
                      line(TXT_HOSTAGE_BONUS, bonus.hostages), line(TXT_SKILL_BONUS, bonus.skill)};
    // Without a full rescue an empty line keeps the place, whereas the line for ships is left out
    // altogether.
    lines.push_back(bonus.full_rescue ? line(TXT_FULL_RESCUE_BONUS, *bonus.full_rescue, "\n") : "");
    if (bonus.ships_left)
        lines.push_back(line(TXT_SHIP_BONUS, *bonus.ships_left, "\n"));
    lines.push_back(line(TXT_TOTAL_BONUS, bonus.total(), "\n"));
    lines.push_back(line(TXT_TOTAL_SCORE, local_player().score));
    return lines;
}

std::string bonus_heading(const LevelBonus& bonus) {
    const char* prefix = bonus.ships_left ? "\n\n\n" : "\n";
    // Secret levels have negative numbers; level -2 is shown as 2.
    if (Current_level_num < 0)
        return format_string("%s%s %d %s\n %s %s", prefix, txt(TXT_SECRET_LEVEL), -Current_level_num, txt(TXT_COMPLETE),
                             Current_level_name, txt(TXT_DESTROYED));
    return format_string("%s%s %d %s\n%s %s", prefix, txt(TXT_LEVEL), Current_level_num, txt(TXT_COMPLETE),
                         Current_level_name, txt(TXT_DESTROYED));
}

void close_after_time_out(std::span<menu_item>, int& key, int) {
    if (timer_get_fixed_seconds() - time_out_value > 0)
        key = MENU_CLOSED;
}

} // namespace

LevelBonus level_bonus(const player& pilot) {
    LevelBonus bonus;
    // After cheating, the amounts stay 0 and both optional bonuses stay empty.
    if (Cheats_enabled)
        return bonus;
    const int difficulty = Difficulty_level + 1;
    bonus.skill = skill_bonus(pilot.score - pilot.level_start_score);
    // f2i drops the fraction first: energy 80.9 at Difficulty_level 2 gives 80 * 3 * 5 = 1200.
    bonus.energy = f2i(pilot.energy) * difficulty * POINTS_PER_ENERGY;
    bonus.shields = f2i(pilot.shields) * difficulty * POINTS_PER_SHIELD;
    bonus.hostages = pilot.hostages_aboard * difficulty * POINTS_PER_HOSTAGE;
    // This is paid on top of the points per hostage. It also holds in a level without hostages,
    // where the bonus is present but 0.
    if (pilot.hostages_aboard == pilot.level_hostages)
        bonus.full_rescue = pilot.level_hostages * difficulty * FULL_RESCUE_POINTS_PER_HOSTAGE;
    if (!is_multiplayer() && pilot.lives > 0 && Current_level_num == Last_level)
        bonus.ships_left = pilot.lives * POINTS_PER_SHIP_LEFT;
    return bonus;
}

void DoEndLevelScoreGlitz(bool network) {
    gr_palette_load(gr_palette);
    set_screen_mode(SCREEN_MODE_MENU);

    const LevelBonus bonus = level_bonus(local_player());
    // The score must rise before bonus_lines runs, because the last line shows the score with the
    // bonus included.
    add_bonus_points_to_score(bonus.total());

    // The items are made from pointers into these strings, so the vector stays unchanged until the
    // menu has closed.
    const std::vector<std::string> lines = bonus_lines(bonus);
    std::vector<menu_item> items;
    for (const std::string& line : lines)
        items.push_back(menu_text(line.c_str()));

    gr_palette_fade_out(gr_palette);
    // Set after the fade, so that fading takes nothing off the time on show.
    time_out_value = timer_get_fixed_seconds() + BONUS_SCREEN_TIME;
    const auto poll = network && is_network_game() ? network_endlevel_poll2 : close_after_time_out;
    newmenu_do2(nullptr, bonus_heading(bonus).c_str(), items, poll, 0, Menu_pcx_name);
}
