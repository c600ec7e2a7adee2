// The chat commands that act on one player, named by name or by place in the kill list (counted from 1). Kicking is
// the master's right; the others change only this machine's view of the player.
#pragma once

#include <optional>

void boot(const char* name);
void boot_by_number(int place);
void discon(const char* name);
void discon_by_number(int place);
void recon(const char* name);
void recon_by_number(int place);
void ghost(const char* name);
void ghost_by_number(int place);
void unghost(const char* name);
void unghost_by_number(int place);

// For all commands that name a player. A look-up that fails empties the chat line.
std::optional<int> player_named(const char* name);
std::optional<int> player_in_place(int place);

// The same, with the usual complaint under the command's label.
std::optional<int> player_named(const char* name, const char* label);
std::optional<int> player_in_place(int place, const char* label);

bool is_own_name(const char* name);

// Tells the player's machine to leave the game. Only a network game has the means.
void dump_from_game(int player);
