/*
 * Paints the gauge pictures in code and returns them as one list, in which a picture is known by
 * its position alone. Smooth shapes such as rings and lamps are computed from a position within
 * the picture, while icons and sights are stencils of characters that are given inks. One stencil
 * or painter serves all states of a gauge, so those pictures have the same size and can replace
 * one another on the screen. Adding, dropping or moving an entry in paint_gauges renumbers all
 * that follow.
 */
#include "datagen/starter/gauges.h"

#include "datagen/art/photograph.h"
#include "datagen/starter/shapes.h"

#include <cmath>
#include <map>
#include <string_view>

namespace datagen::starter {

namespace {

constexpr int SHIELD_LEVELS = 10, INVULNERABLE_FRAMES = 10;
constexpr int RING_SIZE = 36, SHIP_SIZE = 26;
constexpr Color KEY_COLORS[] = {rgb(0x4070FC), rgb(0xF0D820), rgb(0xF82818)};
constexpr Color AMBER = rgb(0xF89818), ICE = rgb(0x58B4D0);
constexpr Color READY = rgb(0x00FC00), NOT_READY = rgb(0x006000);

using Stencil = std::vector<std::string_view>;
using Inks = std::map<char, Color>;

// A character without ink stays clear.
Painting stencilled(const Stencil& rows, const Inks& inks) {
    // The first row sets the width, so there must be one, and the others must be at least as long.
    Painting painting(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < painting.height(); ++y)
        for (int x = 0; x < painting.width(); ++x)
            if (const auto ink = inks.find(rows[y][x]); ink != inks.end())
                painting.at(x, y) = ink->second;
    return painting;
}

// ---- Shields and energy

// `color_at` is given the share of a turn from the top, clockwise.
Painting paint_ring(const std::function<Color(double turn)>& color_at) {
    // The ring is painted three times too large, at 108 pixels, and then shrunk to 36, which
    // softens its edges.
    constexpr int SMOOTHING = 3;
    constexpr double INNER = 0.8;
    const auto shader = [&](double u, double v) {
        const double x = 2 * u - 1, y = 2 * v - 1, radius = std::hypot(x, y);
        if (radius > 1 || radius < INNER)
            return CLEAR;
        // Runs from 0 at the inner edge to 1 at the outer one. The sine turns that into a
        // brightness of 0.6 at both edges and 1.2 midway, so the band looks round like a tube.
        const double across = (radius - INNER) / (1 - INNER);
        // With y pointing down, these signs put 0 at the top, 0.25 at the right, 0.5 at the bottom
        // and 0.75 at the left.
        return color_at(std::atan2(-x, y) / TURN + 0.5) * (0.6 + 0.6 * std::sin(across * TURN / 2));
    };
    return Painting(RING_SIZE * SMOOTHING, RING_SIZE * SMOOTHING, shader).shrunk(SMOOTHING);
}

Painting paint_shields(int cells_lit) {
    const Color lit = cells_lit <= 2 ? rgb(0xF02010) : cells_lit <= 4 ? AMBER : ICE;
    return paint_ring([&](double turn) {
        const double cell = turn * SHIELD_LEVELS;
        // Draws a dark gap around each whole number, that is, between two cells. At the top, 0 and
        // 10 both round to themselves, so the two halves of that gap meet.
        if (std::abs(cell - std::round(cell)) < 0.08)
            return BLACK;
        // Cells light up clockwise from the top. With 3 lit, a turn of 0.25 is cell position 2.5
        // and shines amber, while 0.35 is 3.5 and stays dim.
        return cell < cells_lit ? lit : ICE * 0.18;
    });
}

Painting paint_invulnerability(double phase) {
    return paint_ring([&](double turn) {
        // Three whole waves fit the ring, so there is no seam at the top. As the phase grows from
        // 0 to 1 they move clockwise by a third of a turn, to where the next wave was, so the
        // frames can repeat without a jump.
        return gradient({rgb(0x2850F8), rgb(0xD040F0), WHITE}, 0.5 + 0.5 * std::sin((3 * turn - phase) * TURN));
    });
}

// The factor lets the last colour arrive early: the position passes 1 once the fullness is above
// about 0.77.
Color energy_color(double fullness) { return gradient({rgb(0xE83010), AMBER, rgb(0xF8E040)}, fullness * 1.3); }

// The game blacks out the empty part row by row, along this slant. The right bar is the mirror image.
Painting paint_energy_bar(bool right) {
    constexpr int WIDTH = 64, HEIGHT = 8, CELL = 6;
    Painting bar(WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = HEIGHT - 1 - y; x < WIDTH - (y + 2) / 4; ++x) {
            const double shine = y == 1 ? 1.25 : 1.05 - 0.06 * y;
            // Dark marks fall where x + y is a multiple of 6, so they run parallel to the slanted
            // end. The colour is that of a full bar at x = 0 and nears that of an empty one at the
            // far end.
            const Color color = energy_color(1 - 1.0 * x / WIDTH) * ((x + y) % CELL == 0 ? 0.35 : shine);
            // Mirroring happens just as the pixel is written, so both bars share one shape, colour
            // run and set of marks.
            bar.at(right ? WIDTH - 1 - x : x, y) = color;
        }
    return bar;
}

// Its foot stays dark for the number.
Painting paint_energy_column() {
    constexpr int WIDTH = 17, HEIGHT = 41, CELLS = 11, CELL = 3;
    Painting column(WIDTH, HEIGHT, BLACK);
    // Eleven cells of 3 rows take 33 of the 41, which leaves 8 for the number. Each cell paints 2
    // of its rows, so a black line parts it from the next. The top cell has the colour of a full
    // store, the bottom one that of 1/11.
    for (int cell = 0; cell < CELLS; ++cell)
        column.shade({1, cell * CELL, WIDTH - 2, CELL - 1}, [&](double u, double v) {
            return energy_color(1 - 1.0 * cell / CELLS) * (1.2 - 0.4 * v - 0.5 * std::abs(u - 0.4));
        });
    return column;
}

Painting paint_number_panel() {
    Painting panel(20, 22, BLACK);
    panel.fill({1, 9, 18, 1}, AMBER * 0.45);
    panel.fill({1, 12, 18, 1}, ICE * 0.45);
    return panel;
}

// ---- Lamps and icons

Painting paint_key_emblem(Color color) { return stencilled({"###....", "#.#####", "###.#.#"}, {{'#', color}}); }

Painting paint_key_lamp(int width, int height, Color color, bool lit) {
    Painting lamp(width, height, [&](double u, double v) {
        return color * (lit ? 1.25 - 0.9 * std::hypot(u - 0.4, v - 0.35) : 0.2 - 0.1 * v);
    });
    // The emblem must stand out either way: on lit glass it is much darker than its surroundings,
    // and on unlit glass, which is at most 0.2 bright, it is lighter.
    const Painting emblem = paint_key_emblem(lit ? color * 0.15 : color * 0.38);
    lamp.paste(emblem, (width - emblem.width()) / 2, (height - emblem.height()) / 2);
    lamp.outline(lamp.bounds(), BLACK);
    return lamp;
}

void add_key_lamps(std::vector<Painting>& gauges, int width, int height) {
    // Gives the three lit lamps first and then the three unlit ones, with the key colours in the
    // same order in both.
    for (const bool lit : {true, false})
        for (const Color color : KEY_COLORS)
            gauges.push_back(paint_key_lamp(width, height, color, lit));
}

Painting paint_key_card(Color color) {
    return stencilled({".###.", "#+..#", "#...#", ".###.", "..#..", "..##.", "..#..", "..##."},
                      {{'#', color}, {'+', color * 0.5}});
}

Painting paint_life_icon() {
    return stencilled({"....##....", "#..#oo#..#", "#.######.#", "##########", "#..+..+..#"},
                      {{'#', rgb(0xB0B8C8)}, {'o', rgb(0x2870C0)}, {'+', AMBER}});
}

// From above, nose up.
Painting paint_ship_icon(uint32_t color) {
    Mesh ship = ship_mesh();
    // Repaints just the faces that have the colour of the last ship surface. Passing that very
    // colour leaves the ship as it is, which gives the plain icon.
    for (Face& face : ship.faces)
        if (face.surface.color == SHIP_SURFACES.back().color)
            face.surface.color = color;
    return photograph(ship.pitched(-0.25), SHIP_SIZE, SHIP_SIZE, SHIP_RADIUS * 1.05);
}

// ---- The sights

// L and R mark the wing launchers, C the centre one, # the guns and Q the second pair of quad lasers.
struct Reticle {
    Stencil cross, primary, secondary;
};

const Reticle BIG_RETICLE{
    {"....#....", //
     ".........", //
     "###.#.###", //
     ".........", //
     "....#...."},
    {".......#...............#.......", //
     "..Q...#.................#...Q..", //
     ".Q...#...................#...Q.", //
     "Q...#.....................#...Q"},
    {"LLL...................RRR", //
     "L.......................R", //
     "L.......................R", //
     ".........................", //
     "............C............", //
     "...........C.C...........", //
     "..........C...C.........."},
};

const Reticle SMALL_RETICLE{
    {"..#..", "#...#", "..#.."},
    {"Q...#.......#...Q", "Q..#.........#..Q"},
    {".L.........R.", "L...........R", "L...........R", "L...........R", ".............", "......C......",
     ".....C.C....."},
};

// Thin green lines would be lost against a bright wall.
Painting shadowed(const Painting& marks) {
    // One row taller than the marks, to hold the shadow of the lowest row.
    Painting result(marks.width(), marks.height() + 1);
    for (int y = 0; y < marks.height(); ++y)
        for (int x = 0; x < marks.width(); ++x)
            if (marks.at(x, y).alpha > 0)
                result.at(x, y + 1) = rgb(0x002000);
    // The marks go on last, so that they cover the shadow wherever a mark lies right below
    // another.
    result.paste(marks, 0, 0);
    return result;
}

// Adds ten pictures: two of the cross, three of the primary sights and five of the secondary ones.
// Letters left out of the inks stay clear, so the quad marks show in the third primary picture
// alone, and the wing and centre launchers never appear together. There is no picture with both
// wings ready.
void add_reticle(std::vector<Painting>& gauges, const Reticle& reticle) {
    const auto add = [&](const Stencil& stencil, const Inks& inks) {
        gauges.push_back(shadowed(stencilled(stencil, inks)));
    };
    add(reticle.cross, {{'#', NOT_READY}});
    add(reticle.cross, {{'#', READY}});
    add(reticle.primary, {{'#', NOT_READY}});
    add(reticle.primary, {{'#', READY}});
    add(reticle.primary, {{'#', READY}, {'Q', READY}});
    add(reticle.secondary, {{'L', NOT_READY}, {'R', NOT_READY}});
    add(reticle.secondary, {{'L', READY}, {'R', NOT_READY}});
    add(reticle.secondary, {{'L', NOT_READY}, {'R', READY}});
    add(reticle.secondary, {{'C', NOT_READY}});
    add(reticle.secondary, {{'C', READY}});
}

} // namespace

Painting paint_homing_light(bool lit) {
    constexpr int WIDTH = 28, HEIGHT = 22;
    const Color glass = rgb(0xF01810);
    Painting lamp(WIDTH, HEIGHT, [&](double u, double v) {
        return glass * (lit ? 1.3 - 1.1 * std::hypot(u - 0.5, v - 0.5) : 0.2 - 0.1 * v);
    });
    const Color sign = lit ? rgb(0xFCFCB8) : glass * 0.38;
    const Point center{WIDTH / 2.0, HEIGHT / 2.0};
    lamp.ring(center, 7, 1.3, sign);
    lamp.disc(center, 2, sign);
    // The picture has even sides, so its centre lies between pixels. Ticks two pixels thick are
    // what can sit evenly about it.
    for (const Rect tick : {Rect{3, 10, 7, 2}, {18, 10, 7, 2}, {13, 2, 2, 5}, {13, 15, 2, 5}})
        lamp.fill(tick, sign);
    lamp.outline(lamp.bounds(), BLACK);
    return lamp;
}

std::vector<Painting> paint_gauges() {
    std::vector<Painting> gauges;
    // Starts with the full ring at entry 0 and ends with one cell at entry 9. There is no picture
    // for empty shields.
    for (int cells = SHIELD_LEVELS; cells > 0; --cells)
        gauges.push_back(paint_shields(cells));
    for (int frame = 0; frame < INVULNERABLE_FRAMES; ++frame)
        gauges.push_back(paint_invulnerability(1.0 * frame / INVULNERABLE_FRAMES));
    // Holds entry 20, so that the energy bars after it land on 21 and 22.
    gauges.emplace_back(1, 1); // the game does not use this entry
    gauges.insert(gauges.end(), {paint_energy_bar(false), paint_energy_bar(true), paint_number_panel()});
    add_key_lamps(gauges, 13, 9);
    add_key_lamps(gauges, 15, 11);
    gauges.insert(gauges.end(),
                  {paint_energy_column(), paint_life_icon(), paint_ship_icon(SHIP_SURFACES.back().color)});
    for (const uint32_t color : PLAYER_COLORS)
        gauges.push_back(paint_ship_icon(color));
    add_reticle(gauges, BIG_RETICLE);
    gauges.insert(gauges.end(), {paint_homing_light(true), paint_homing_light(false)});
    add_reticle(gauges, SMALL_RETICLE);
    for (const Color color : KEY_COLORS)
        gauges.push_back(paint_key_card(color));
    return gauges;
}

} // namespace datagen::starter
