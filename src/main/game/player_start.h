// The level's start slots, and putting the players' ships into them.
#pragma once

#include "core/vecmat.h"
#include "main/game/player.h"

struct object;

struct player_start {
    vms_vector pos;
    vms_matrix orient;
    int16_t segnum;
};

extern std::array<player_start, MAX_PLAYERS> Player_init;
extern int NumNetPlayerPositions;
extern bool Do_appearance_effect; // the next frame shows the local ship's arrival

// Finds the start slots among the objects of a level just loaded.
void gameseq_init_network_players();
void gameseq_remove_unused_players();

// Makes the local player number 0 and object 0 his ship.
void InitPlayerObject();
void InitPlayerPosition(bool random_start);
void verify_console_object();

void create_player_appearance_effect(const object& ship);
