/*
 * Paints one frame of a door or a breakable wall, for a progress from 0, closed, to 1, fully open.
 * paint_wall_clip chooses the painter. Most doors are painted shut, cut in two by parted and then
 * given a fixed frame; the iris computes its opening pixel by pixel, and the blastable wall cracks
 * instead of parting. Fixed seeds give each frame of a clip the same surface, so just the movement
 * shows.
 */
#include "datagen/art/noise.h"
#include "datagen/starter/surfaces.h"
#include "datagen/starter/walls.h"

#include <cmath>

namespace datagen::starter {

namespace {

constexpr int SIZE = TEXTURE_SIZE, MIDDLE = SIZE / 2;
constexpr int JAMB = 4;
constexpr Color DOOR_STEEL = rgb(0xA8ACB4);

// Goes on after the leaves have moved, so the jamb stays still and hides what is left of them at
// the edges.
Painting framed(Painting door, Color trim) {
    for (int ring = 0; ring < JAMB; ++ring)
        door.outline(door.bounds().inset(ring), ring == 1 || ring == 2 ? trim : rgb(0x404048));
    return door;
}

// The two halves of a picture, drawn apart sideways or up and down.
Painting parted(const Painting& leaves, double progress, bool sideways, Color gap = CLEAR) {
    // A leaf travels 28 pixels at most, which leaves 4 of it in view, the width of the jamb.
    const int travel = static_cast<int>(std::lround(progress * (MIDDLE - JAMB)));
    Painting door(SIZE, SIZE, gap);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const int place = sideways ? x : y, source = place < MIDDLE ? place + travel : place - travel;
            // A pixel whose source falls in the other half belongs to the gap. At progress 0.5 the
            // travel is 14, so place 10 shows source 24, while place 20 would need 34 and stays
            // empty.
            if ((place < MIDDLE) == (source < MIDDLE))
                door.at(x, y) = sideways ? leaves.at(source, y) : leaves.at(x, source);
        }
    return door;
}

Painting plain_door(double progress) {
    Painting leaves = paint_metal(DOOR_STEEL, 70);
    paint_stripes(leaves, {MIDDLE - 6, 0, 12, SIZE});
    for (const int x : {0, MIDDLE}) {
        leaves.bevel({x, 0, MIDDLE, SIZE});
        for (const int y : {10, 35})
            leaves.bevel({x + 9, y, 14, 19}, -0.25);
    }
    return framed(parted(leaves, progress, true), rgb(0x787C84));
}

Painting iris_door(double progress) {
    constexpr int BLADES = 6;
    const Painting steel = paint_metal(rgb(0xB8A888), 71);
    const Painting door(SIZE, SIZE, [&](double u, double v) {
        const double radius = 2 * std::hypot(u - 0.5, v - 0.5);
        // The added 1 keeps the value positive, since fmod would return negative fractions for
        // negative turns. The radius bends the blades into spirals, and the progress swings them
        // round as they open.
        const double turn = std::atan2(v - 0.5, u - 0.5) / TURN + 1 + 0.2 * (radius - progress);
        const double across_blade = std::fmod(turn * BLADES, 1);
        // The hole grows a little along each blade, which gives it a stepped edge. At progress 1
        // it reaches a radius of at least 1.3, past the inner corners of the jamb at about 1.24,
        // so no blade shows.
        if (radius < progress * 1.3 * (1 + 0.1 * across_blade))
            return CLEAR;
        return steel.at(static_cast<int>(u * SIZE), static_cast<int>(v * SIZE)) * (0.5 + 0.65 * across_blade);
    });
    return framed(door, rgb(0x887858));
}

Painting marked_door(Color color, double progress, bool is_exit) {
    Painting leaves = paint_metal(DOOR_STEEL, 72);
    for (const int y : {9, 47})
        paint_light(leaves, {8, y, 48, 8}, color, 0.9);
    paint_stripes(leaves, {0, MIDDLE - 5, SIZE, 10}, color);
    for (const int y : {0, MIDDLE})
        leaves.bevel({0, y, SIZE, MIDDLE});
    if (is_exit) {
        leaves.paste(paint_surface(TEX_EXIT_SIGN), 0, 0);
    } else {
        leaves.disc({MIDDLE, MIDDLE}, 13, rgb(0x303038));
        leaves.disc({MIDDLE, MIDDLE}, 11, color);
        leaves.disc({MIDDLE, MIDDLE - 3}, 4, BLACK); // a keyhole
        leaves.polygon({{MIDDLE, MIDDLE - 4}, {MIDDLE + 4, MIDDLE + 7}, {MIDDLE - 4, MIDDLE + 7}}, BLACK);
    }
    return framed(parted(leaves, progress, false), color * 0.8);
}

// Closed, only a faint seam gives it away.
Painting hidden_door(double progress) {
    Painting seam(SIZE, SIZE);
    // Closed, the seam is broken into runs of three rows, of which some are left out. Once the
    // door moves it is unbroken and two pixels wide, one for each leaf, so both edges of the gap
    // are dark.
    for (int y = 0; y < SIZE; ++y)
        if (progress > 0 || random_at(y / 3) < 0.5)
            seam.fill({MIDDLE - 1, y, progress > 0 ? 2 : 1, 1}, rgb(0x282420));
    return parted(seam, progress, true, HOLE);
}

// A bulkhead that cracks and at last leaves a ragged rim. Shots go through its windows, so the middle is solid.
Painting blastable_wall(double progress) {
    Painting wall = paint_panels(rgb(0xB09C84), 0);
    paint_stripes(wall, {0, 50, SIZE, 8}, rgb(0xF87C08));
    for (const int x : {5, 44}) {
        wall.fill({x, 14, 15, 32}, CLEAR);
        paint_pipe(wall, {x + 6, 14, 3, 32}, DOOR_STEEL);
        wall.outline({x - 1, 13, 17, 34}, rgb(0x404048));
    }
    wall.disc({MIDDLE, MIDDLE}, 9, rgb(0x404048)); // the lock, which asks to be shot at
    wall.disc({MIDDLE, MIDDLE}, 7, rgb(0xF87C08));
    wall.disc({MIDDLE, MIDDLE}, 3, rgb(0x404048));
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const double u = 1.0 * x / SIZE, v = 1.0 * y / SIZE, rough = fractal(u, v, 6, 73);
            // Runs from 0 at the border to 0.5 in the middle, so the cracks are widest there. At
            // progress 0 no distance is below 0, and the wall is whole.
            const double from_rim = 0.5 - std::max(std::abs(u - 0.5), std::abs(v - 0.5));
            Color& pixel = wall.at(x, y);
            pixel = pixel * (cell_at(u, v, 5, 73).to_edge < 0.5 * progress * from_rim ? 0.2 : 1 - progress * rough);
            // The middle vanishes at a progress of exactly 1, so the last frame must be asked for
            // with that value. Where rough is 0.5, a rim of 0.08 remains, about 5 pixels.
            if (progress == 1 && from_rim > 0.16 * rough)
                pixel = CLEAR;
        }
    return wall;
}

} // namespace

Painting paint_wall_clip(WallClip clip, double progress) {
    switch (clip) {
    case DOOR_IRIS: return iris_door(progress);
    case DOOR_BLUE: return marked_door(rgb(0x3868FC), progress, false);
    case DOOR_RED: return marked_door(rgb(0xF82018), progress, false);
    case DOOR_GOLD: return marked_door(rgb(0xF8D020), progress, false);
    case DOOR_EXIT: return marked_door(rgb(0x20E038), progress, true);
    case DOOR_HIDDEN: return hidden_door(progress);
    case WALL_BLASTABLE: return blastable_wall(progress);
    // Serves DOOR_PLAIN and any value without a case of its own.
    default: return plain_door(progress);
    }
}

} // namespace datagen::starter
