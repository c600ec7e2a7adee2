// The solid things of the game: robots, the ship, the reactor, missiles and what can be picked up. All look along +z.
#pragma once

#include "datagen/art/mesh.h"
#include "datagen/starter/catalog.h"

#include <array>

namespace datagen::starter {

// A body with, optionally, a jointed arm on its right and the mirror image of that on its left.
struct Shape {
    Mesh body;
    Mesh arm{};                  // about its joint
    Vec3 shoulder{};             // that joint; the body stays to the left of it
    std::vector<Vec3> muzzles{}; // on the right arm if there is one, else on the body

    Mesh whole() const { return body + arm.moved(shoulder).paired(); }
    Shape fitted(double radius) const;
};

Shape robot_shape(Robot robot);

// The game swaps a ship's fifth and sixth textures for the colours of its player.
constexpr std::array<Surface, 6> SHIP_SURFACES{{{0xC0C4CC},
                                                {0x585C68, Finish::ribbed},
                                                {0x2870A0},
                                                {0x70D0FC, Finish::engine},
                                                {0x7878B8},
                                                {0x7878B8, Finish::striped}}};
// Of players 2 to 8; the first has the ship's own.
constexpr uint32_t PLAYER_COLORS[] = {0xD81008, 0x10B810, 0xF058F8, 0xF88008, 0xC08830, 0x70A860, 0xE8E810};
Mesh ship_mesh();

Shape reactor_shape();
Mesh reactor_wreck_mesh();
Mesh exit_mesh(bool wrecked);

// For MODEL_MISSILE to MODEL_LANCE.
Mesh projectile_mesh(Model model);

// About two units across; empty for a powerup that is not a solid thing.
Mesh powerup_mesh(Powerup powerup);
Mesh bomb_mesh(bool lit);
Mesh hostage_mesh(double wave);

} // namespace datagen::starter
