// The ban list: address prefixes a.b.c.*, taken from bytes 3, 2 and 1 of a player's node and kept in bans.q3v.
// A UDP peer makes up part of its node each time it starts, so there a ban lasts only as long as that node.
#pragma once

#include <cstdint>
#include <span>

constexpr int MAX_BANS = 20;

extern int bansused;

// The number of the ban that covers the node, counted from 1, or 0.
int checkban(std::span<const uint8_t, 6> node);

int readbans();  // returns the number of bans
int writebans(); // returns the number of bans, or 0 when the file could not be written
void clearbans();
void listbans();

// For the master only. Numbers are places in the kill list, counted from 1.
void addipban(const char* name);
void addban_by_number(int place);
void unban(const char* name);
void unban_by_number(int place);
