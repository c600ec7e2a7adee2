/*
 * Lets the host choose a mission and then edit the settings of a new game in one menu.
 * SettingsMenu keeps three copies of the choices: the menu items, the profile values and the game
 * record. show_values moves profile values into the items, store_values moves them back, and
 * settings() finally writes them into the record. The name and level are typed into their own
 * buffers and checked before the menu accepts.
 */
#include "net/protocol/game_settings.h"

#include "core/args.h"
#include "core/format.h"
#include "core/strings.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/startup.h"
#include "main/menus/message_box.h"
#include "main/multi/host_menu.h"
#include "main/multi/level_choice.h"
#include "main/multi/multi_game.h"
#include "main/multi/restricted_join.h"
#include "main/pilot/player_file.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/extended_options.h"
#include "net/protocol/game_list.h"

#include <algorithm>
#include <utility>

namespace {

// Indices into items_, so both must keep the same order. The radio buttons fill NETGAME_MODE_COUNT
// places from ITEM_FIRST_MODE, and the button for a mode sits at ITEM_FIRST_MODE + mode.
enum Item {
    ITEM_NAME_LABEL,
    ITEM_NAME,
    ITEM_LEVEL_LABEL,
    ITEM_LEVEL,
    ITEM_FIRST_MODE,
    ITEM_OPTIONS_LABEL = ITEM_FIRST_MODE + int{NETGAME_MODE_COUNT},
    ITEM_CLOSED,
    ITEM_RESTRICTED,
    ITEM_SHOW_ON_MAP,
    ITEM_DIFFICULTY,
    ITEM_REACTOR_LIFE,
    ITEM_EXTENDED_OPTIONS,
    ITEM_PROFILE,
    ITEM_COUNT,
};

// Items whose value is copied unchanged to and from a profile entry; a pair added here is handled
// in both directions.
constexpr std::pair<Item, ProfileEntry> PROFILED_ITEMS[] = {
    {ITEM_CLOSED, PROFILE_CLOSED},
    {ITEM_RESTRICTED, PROFILE_RESTRICTED},
    {ITEM_SHOW_ON_MAP, PROFILE_SHOW_ON_MAP},
    {ITEM_DIFFICULTY, PROFILE_DIFFICULTY},
    {ITEM_REACTOR_LIFE, PROFILE_REACTOR_LIFE},
};

constexpr const char* FIRST_LEVEL = "1";

netgame_info default_game(const mission_entry& mission) {
    netgame_info game{};
    format_into(game.game_name, "%s%s", local_player().name, txt(TXT_DEFAULT_GAME_NAME));
    copy_text(game.mission_name, mission.file_name);
    copy_text(game.mission_title, mission.name);
    game.mode = NETGAME_ANARCHY;
    game.difficulty = static_cast<uint8_t>(Player_default_difficulty);
    game.control_invul_time = control_invul_time;
    game.protocol = PROTOCOL_NORMAL;
    game.max_numplayers = MAX_NET_PLAYERS;
    game.packets_per_sec = static_cast<uint8_t>(Network_initial_pps);
    game.ext_flags =
        NETEXT_ALL_POWERUPS | NETEXT_IGNORE_GHOST | (Network_initial_shortpackets ? NETEXT_SHORT_PACKETS : 0);
    game.ext_level = NETGAME_EXT_LEVEL;
    return game;
}

// Relies on the order of the modes: robot anarchy and all that follow it share the robot limit.
int most_players(int mode) { return mode >= NETGAME_ROBOT_ANARCHY ? MAX_ROBOT_GAME_PLAYERS : MAX_NET_PLAYERS; }

// Always false, so that a check can end in "|| complain(...)" or return it directly.
bool complain(TextId complaint) {
    nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "%s", txt(complaint));
    return false;
}

class SettingsMenu {
public:
    // The defaults go into values_ first, so a profile named on the command line can override
    // them; only then are the items filled.
    explicit SettingsMenu(const mission_entry& mission) : game_(default_game(mission)) {
        restrict_mode = false;
        putto_multivalues(values_, game_, Network_socket);
        if (const char* profile = arg_value("-mprofile"))
            get_multi_profile(values_, profile);
        copy_text(level_, FIRST_LEVEL);
        show_values();
    }

    std::optional<GameSettings> run() {
        const auto poll = [this](std::span<menu_item>, int&, int) { network_game_param_poll(); };
        // The request to host at once is used up here. It skips the menu for the first pass only,
        // so if the name or level is then rejected, the menu opens as usual.
        bool skip = std::exchange(start_net_immediately, START_NET_NONE) == START_NET_HOST;
        for (int choice = ITEM_NAME;;) {
            if (!std::exchange(skip, false))
                choice = newmenu_do1(nullptr, nullptr, items_, poll, choice);
            if (choice < 0)
                return {};
            // Forces the dependent check boxes on before they are copied, so values_ cannot end up
            // with team anarchy and an open game.
            network_game_param_poll();
            store_values();
            if (choice == ITEM_EXTENDED_OPTIONS) {
                // Gets values_ itself, since most of what it edits has no item in this menu; the
                // player limit follows the mode chosen at the moment.
                network_get_q3v_params(values_, most_players(mode()));
            } else if (choice == ITEM_PROFILE) {
                if (do_multi_profile(values_))
                    show_values();
            } else if (check_name() && check_level()) {
                // Reached by choosing any item other than the two submenus. After a complaint the
                // loop reopens the menu at the same item.
                return settings();
            }
        }
    }

private:
    // The first radio button that is on.
    int mode() const {
        for (int mode = 0; mode < NETGAME_MODE_COUNT; ++mode)
            if (items_[ITEM_FIRST_MODE + mode].value)
                return mode;
        return NETGAME_ANARCHY;
    }

    void show_values() {
        for (int mode = 0; mode < NETGAME_MODE_COUNT; ++mode)
            items_[ITEM_FIRST_MODE + mode].value = values_[PROFILE_FIRST_MODE + mode];
        const int chosen = mode(); // a profile may name several, or none
        // Leaves exactly one button on: a profile with both team and cooperative set becomes team,
        // and one with no mode becomes anarchy.
        for (int mode = 0; mode < NETGAME_MODE_COUNT; ++mode)
            items_[ITEM_FIRST_MODE + mode].value = mode == chosen;
        for (const auto& [item, entry] : PROFILED_ITEMS)
            items_[item].value = values_[entry];
        network_game_param_poll();
    }

    void store_values() {
        for (int mode = 0; mode < NETGAME_MODE_COUNT; ++mode)
            values_[PROFILE_FIRST_MODE + mode] = items_[ITEM_FIRST_MODE + mode].value;
        for (const auto& [item, entry] : PROFILED_ITEMS)
            values_[entry] = items_[item].value;
    }

    // Asks for a redraw only if the box was off. As the poll repeats this, the player cannot clear
    // the box while the mode demands it, but a later change of mode leaves it on.
    void force_on(Item checkbox) { items_[checkbox].redraw |= !std::exchange(items_[checkbox].value, true); }

    void network_game_param_poll() {
        if (mode() == NETGAME_TEAM_ANARCHY)
            force_on(ITEM_CLOSED);
        if (mode() == NETGAME_COOPERATIVE)
            force_on(ITEM_SHOW_ON_MAP);
        refresh_reactor_life_label(items_[ITEM_REACTOR_LIFE], reactor_label_);
    }

    // Compares without regard to case against the games heard so far, so the list has to be filled
    // before the menu runs.
    bool check_name() const {
        const auto has_this_name = [&](const netgame_info& other) {
            return stricmp(other.game_name, game_.game_name) == 0;
        };
        return std::ranges::none_of(active_games(), has_this_name) || complain(TXT_DUPLICATE_GAME_NAME);
    }

    bool check_level() {
        if (parse_level_choice(level_))
            return true;
        // Puts a valid level back, so the menu does not return with the rejected text.
        copy_text(level_, FIRST_LEVEL);
        return complain(TXT_NO_SUCH_LEVEL);
    }

    GameSettings settings() {
        // The limit may have been chosen under another mode: a full anarchy game switched to
        // cooperative is cut to the robot limit here.
        values_[PROFILE_MAX_PLAYERS] = std::min(values_[PROFILE_MAX_PLAYERS], most_players(mode()));
        const int socket = putfrom_multivalues(values_, game_);
        control_invul_time = values_[PROFILE_REACTOR_LIFE];
        // The global keeps the slider position and the record gets the time: position 3 gives 3 *
        // REACTOR_INVUL_STEP. Set after putfrom_multivalues, so this value is the one that stands.
        game_.control_invul_time = control_invul_time * REACTOR_INVUL_STEP;
        // Can be dereferenced because check_level() has just parsed the same text.
        game_.levelnum = *parse_level_choice(level_);
        return {game_, socket};
    }

    netgame_info game_;
    MultiProfile values_{};
    char level_[LEVEL_CHOICE_LENGTH + 1] = {};
    std::string level_label_ = level_range_label();
    TextLine reactor_label_{};
    // Declared last because its initialisers use the buffers and labels above, which must exist by
    // then.
    std::array<menu_item, ITEM_COUNT> items_{
        menu_text(txt(TXT_GAME_NAME)),
        menu_input(game_.game_name),
        menu_text(level_label_.c_str()),
        menu_input(level_),
        menu_radio(txt(TXT_MODE_ANARCHY), 0, false),
        menu_radio(txt(TXT_MODE_TEAM_ANARCHY), 0, false),
        menu_radio(txt(TXT_MODE_ROBOT_ANARCHY), 0, false),
        menu_radio(txt(TXT_MODE_COOPERATIVE), 0, false),
        menu_text(txt(TXT_OPTIONS_LABEL)),
        menu_check(txt(TXT_CLOSED_GAME), false),
        menu_check("Restricted Game", false),
        menu_check(txt(TXT_SHOW_PLAYERS_ON_MAP), false),
        menu_slider(txt(TXT_DIFFICULTY), 0, 0, NUM_DIFFICULTY_LEVELS - 1),
        menu_slider(reactor_label_.c_str(), 0, 0, MAX_REACTOR_INVUL_STEPS),
        menu_entry("Q3V options..."),
        menu_entry("Multi Profile..."),
    };
};

} // namespace

std::optional<GameSettings> network_get_game_params() {
    const MissionChoice mission = multi_choose_mission();
    if (mission.index < 0)
        return {};
    return SettingsMenu(Mission_list[mission.index]).run();
}
