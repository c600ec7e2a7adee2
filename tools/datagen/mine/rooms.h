// The shapes of rooms: a lattice of cells, some left as rock, bent into vaults, domes, drums and caves.
#pragma once

#include "datagen/format/level.h"
#include "datagen/mine/dice.h"

namespace datagen {

enum class RoomKind {
    dock, // where the player starts
    chamber,
    pillar_hall,
    rotunda,  // a ring around one column
    crossing, // arms that meet in the middle
    gallery,  // long, sloping and eight-sided
    shaft,    // tall, round and twisted
    cavern,
    lava_pit,
    reactor_hall,
    arena, // a reactor hall with space for a boss
};

constexpr bool is_natural(RoomKind kind) {
    return kind == RoomKind::cavern || kind == RoomKind::lava_pit || kind == RoomKind::shaft;
}

// Adds a closed room around the origin. `grandeur`, from 0 to 1, is the chance of each larger variant.
void add_room(Level& level, RoomKind kind, double grandeur, Dice& dice);

} // namespace datagen
