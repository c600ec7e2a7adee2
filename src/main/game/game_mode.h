// What the program is doing and what kind of game is running, and the way out of a game from any depth.
#pragma once

// Bits of Game_mode. The values are stored in demos and sent to peers.
constexpr int GAME_MODE_NORMAL = 0; // single player
constexpr int GAME_MODE_SERIAL = 0x02;
constexpr int GAME_MODE_NETWORK = 0x04;
constexpr int GAME_MODE_ROBOTS = 0x08;
constexpr int GAME_MODE_COOP = 0x10;
constexpr int GAME_MODE_MODEM = 0x20;
constexpr int GAME_MODE_GAME_OVER = 0x80; // no game is running
constexpr int GAME_MODE_TEAM = 0x100;
constexpr int GAME_MODE_MULTI = GAME_MODE_SERIAL | GAME_MODE_NETWORK | GAME_MODE_MODEM;

extern int Game_mode;

inline bool is_multiplayer() { return (Game_mode & GAME_MODE_MULTI) != 0; }
inline bool is_network_game() { return (Game_mode & GAME_MODE_NETWORK) != 0; }
inline bool is_serial_or_modem_game() { return (Game_mode & (GAME_MODE_SERIAL | GAME_MODE_MODEM)) != 0; }
inline bool is_cooperative() { return (Game_mode & GAME_MODE_COOP) != 0; }
inline bool is_team_game() { return (Game_mode & GAME_MODE_TEAM) != 0; }
inline bool has_multi_robots() { return (Game_mode & GAME_MODE_ROBOTS) != 0; }
// Any multiplayer game in which the players fight each other.
inline bool is_anarchy() { return is_multiplayer() && !is_cooperative(); }

// Values of Function_mode: what the top-level loop does next.
constexpr int FUNCTION_MODE_EXIT = 0;
constexpr int FUNCTION_MODE_MENU = 1;
constexpr int FUNCTION_MODE_GAME = 2;
constexpr int FUNCTION_MODE_EDITOR = 3;

extern int Function_mode;

constexpr int NUM_DIFFICULTY_LEVELS = 5;

extern int Difficulty_level;

// Bits of Game_suspended.
constexpr int SUSPEND_ROBOTS = 1; // and the robot makers

extern int Game_suspended;

// Thrown to end the running game; whoever entered the game catches it. Set Function_mode first.
struct LeaveGame {};
