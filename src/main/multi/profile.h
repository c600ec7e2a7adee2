// Network game profiles: the host's settings as a table of 40 numbers, which the set-up menus edit and which is
// saved as a ".pfl" text file.
#pragma once

#include <array>
#include <string_view>

struct netgame_info;

enum ProfileEntry {
    PROFILE_FIRST_MODE = 0, // four flags, one for each game mode; the first that is set wins
    PROFILE_CLOSED = 4,
    PROFILE_SHOW_ON_MAP,
    PROFILE_DIFFICULTY,
    PROFILE_REACTOR_LIFE, // in steps of five minutes
    PROFILE_RESTRICTED,
    PROFILE_SHORT_PACKETS = 10,
    PROFILE_PACKETS_PER_SECOND,
    PROFILE_SOCKET,
    PROFILE_EXTENDED_ONLY,
    PROFILE_MAX_PLAYERS,
    PROFILE_DROP_VULCAN_AMMO,
    PROFILE_IGNORE_AND_GHOST,
    PROFILE_RADAR,
    PROFILE_ALTERNATE_VULCAN,
    PROFILE_FIRST_POWERUP_CLASS = 20, // twelve flags
    PROFILE_ENTRY_COUNT = 40
};

using MultiProfile = std::array<int, PROFILE_ENTRY_COUNT>;

// Both copy `control_invul_time` as it is, so the record holds steps here, not seconds. They also read and set
// restrict_mode. The second returns the socket, which "-socket" overrides.
void putto_multivalues(MultiProfile& values, const netgame_info& game, int socket);
int putfrom_multivalues(const MultiProfile& values, netgame_info& game);

// The name's extension is replaced by ".pfl". Both report in a message box. Loaded values are within their ranges.
void save_multi_profile(const MultiProfile& values, std::string_view name);
void get_multi_profile(MultiProfile& values, std::string_view name);

// Asks whether to load or to save, and which; true when a profile was chosen for loading.
bool do_multi_profile(MultiProfile& values);
