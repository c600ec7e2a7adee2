/*
 * Sorts a death into one of four kinds, by the reactor, by the victim's own hand, by another pilot
 * or by anything else, and books and announces it accordingly. multi_compute_kill is the way in:
 * it turns object numbers into pilots, records the death and hands over to one counting function,
 * which updates its counters first because the HUD line prints the new values. After a suicide or
 * a kill the list is sorted again. The list is kept between sorts, so the order of tied players
 * carries over until multi_reset_kills restores the order of player numbers.
 */
#include "main/multi/kills.h"

#include "core/format.h"
#include "main/cockpit/hud_message.h"
#include "main/cockpit/kill_list.h"
#include "main/cockpit/score.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/game_mode.h"
#include "main/multi/peers.h"
#include "main/multi/ships.h"
#include "net/protocol/records.h"
#include "sound/effects.h"

#include <numeric>
#include <utility>

std::array<std::array<int16_t, MAX_PLAYERS>, MAX_PLAYERS> kill_matrix;
std::array<int16_t, MAX_PLAYERS> reactor_kills;
int reactor_kills_total = 0;
std::array<int16_t, 2> team_kills;
// A permutation of the player numbers, which sorting only swaps. The eight values must cover
// MAX_PLAYERS: a larger array would be filled up with zeros and name player 0 more than once until
// the first reset.
std::array<int, MAX_PLAYERS> sorted_kills{0, 1, 2, 3, 4, 5, 6, 7};
bool kmatrix_kills_changed = false;

namespace {

constexpr fix KILL_SOUND_VOLUME = 3_fx;
constexpr fix KILL_LIST_TIME = 5_fx;
constexpr int PENALTY_FOR_KILLING_AN_ALLY = 1000;

std::string display_name(int player) {
    if (!is_team_game())
        return Players[player].name;
    return format_string("%s (%s)", Players[player].name, Netgame.team_name[get_team(player)]);
}

std::string colored_display_name(int player) { return in_player_color(player, display_name(player)); }

// The demo gets the change, 1 or -1, and not the new total. Changing the kills elsewhere while
// counting would leave the recording out of step.
void add_kills(int player, int change) {
    Players[player].kills += change;
    newdemo_record_multi_kill(player, change);
}

void count_reactor_death(int victim) {
    add_kills(victim, -1);
    reactor_kills[victim]++;
    reactor_kills_total++;

    if (victim == Player_num)
        hud_message(HUD_CLASS_KILL, "%s(%i) %s(%i).", txt(TXT_YOU_WERE_KILLED), reactor_kills[victim],
                    txt(TXT_BY_THE_REACTOR), reactor_kills_total);
    else
        hud_message(HUD_CLASS_KILL, "%s(%i) %s %s(%i).", colored_display_name(victim).c_str(), reactor_kills[victim],
                    txt(TXT_WAS_KILLED), txt(TXT_BY_THE_REACTOR), reactor_kills_total);
}

void count_suicide(int victim) {
    if (is_team_game())
        team_kills[get_team(victim)]--;
    add_kills(victim, -1);
    // Suicides lie on the diagonal of the matrix as positive counts, and only the HUD line negates
    // them: the third one is stored as 3 and shown as -3.
    const int suicides = ++kill_matrix[victim][victim];

    if (victim == Player_num)
        hud_message(HUD_CLASS_KILL, "%s(%i) %s %s(%i)!", txt(TXT_YOU), Players[victim].kills, txt(TXT_KILLED),
                    txt(TXT_YOURSELF), -suicides);
    else
        hud_message(HUD_CLASS_KILL, "%s(%i) %s(%i)", colored_display_name(victim).c_str(), Players[victim].kills,
                    txt(TXT_SELF_DESTRUCTED), -suicides);
}

void count_kill(int killer, int victim) {
    // A kill inside the team costs the team a point: with a killer of team 0, a victim of team 1
    // gives team 0 one more, a victim of team 0 one less.
    if (is_team_game())
        team_kills[get_team(killer)] += get_team(killer) == get_team(victim) ? -1 : 1;
    add_kills(killer, 1);
    const int times = ++kill_matrix[killer][victim];

    // Yields a std::string by value. The temporaries live until the end of the hud_message
    // statement, so their c_str() pointers stay valid during the call.
    const auto name = [](int player) { return player == Player_num ? txt(TXT_YOU) : colored_display_name(player); };
    hud_message(HUD_CLASS_KILL, "%s(%i) %s %s(%i)!", name(killer).c_str(), Players[killer].kills, txt(TXT_KILLED),
                name(victim).c_str(), times);

    // Only the killer's own machine takes the points. A score of 999 is left alone, so the penalty
    // can't push it below zero.
    if (killer == Player_num && is_cooperative() && local_player().score >= PENALTY_FOR_KILLING_AN_ALLY)
        add_points_to_score(-PENALTY_FOR_KILLING_AN_ALLY);
}

void report_other_death(int victim) {
    if (victim == Player_num)
        hud_message(HUD_CLASS_KILL, "%s %s.", txt(TXT_YOU_WERE_KILLED), txt(TXT_BY_THE_MINE));
    else
        hud_message(HUD_CLASS_KILL, "%s %s %s.", display_name(victim).c_str(), txt(TXT_WAS_KILLED),
                    txt(TXT_BY_THE_MINE));
}

int merit(int player) { return is_cooperative() ? Players[player].score : Players[player].kills; }

} // namespace

void multi_reset_kills() {
    kill_matrix = {};
    reactor_kills = {};
    reactor_kills_total = 0;
    team_kills = {};
    std::iota(sorted_kills.begin(), sorted_kills.end(), 0);
    for (player& p : Players)
        p.times_killed = p.kills = 0;
}

void multi_compute_kill(int killer_objnum, int killed_objnum) {
    kmatrix_kills_changed = true;
    // The upper bound of in_range is exclusive, hence the + 1. Both numbers must pass before
    // either is used as an index into Objects.
    if (!in_range(killer_objnum, Highest_object_index + 1) || !in_range(killed_objnum, Highest_object_index + 1))
        return;
    const int victim = pilot_of(Objects[killed_objnum]);
    if (victim < 0)
        return;

    newdemo_record_multi_death(victim);
    digi_play_sample(SOUND_KILL, KILL_SOUND_VOLUME);
    Players[victim].times_killed++;

    const int killer = pilot_of(Objects[killer_objnum]);
    // The type of the killer is tested before its pilot, because a killer without a pilot falls
    // into the next branch and would be reported as the mine.
    if (Objects[killer_objnum].type == OBJECT_TYPE_REACTOR) {
        count_reactor_death(victim);
    } else if (killer < 0) {
        report_other_death(victim);
    } else {
        if (killer == victim)
            count_suicide(victim);
        else
            count_kill(killer, victim);
        multi_sort_kill_list();
        multi_show_player_list();
    }
}

// An insertion sort: equals keep their order, and nothing is allocated.
void multi_sort_kill_list() {
    // With 2, 5 and 5 kills for players 0, 1 and 2, player 1 first moves ahead of 0; then 2 passes
    // 0 but stops behind 1, as 5 > 5 is false. The result is 1, 2, 0.
    for (int next = 1; next < N_players; next++)
        for (int place = next; place > 0 && merit(sorted_kills[place]) > merit(sorted_kills[place - 1]); place--)
            std::swap(sorted_kills[place], sorted_kills[place - 1]);
}

// A view into sorted_kills and not a copy: a later sort changes what the holder sees.
std::span<const int> multi_get_kill_list() { return std::span(sorted_kills).first(N_players); }

void multi_show_player_list() {
    // A list that is already on display is left as it is, with its timer.
    if (is_anarchy() && Show_kill_list == KILL_LIST_OFF) {
        Show_kill_list = KILL_LIST_KILLS;
        Show_kill_list_timer = KILL_LIST_TIME;
    }
}
