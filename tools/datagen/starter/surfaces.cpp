/*
 * Paints the still wall textures procedurally, 64 pixels square, and offers the rock, metal, pipe
 * and light patterns to other painters. paint_surface is the entry point: it chooses a painter by
 * texture number, and most painters lay a base such as paint_metal and then draw plates, pipes and
 * rivets over it. Later drawing covers earlier drawing, so the order of calls decides what lies in
 * front. Many patterns repeat in steps that divide 64 and take their randomness from fixed seeds,
 * so they join up between neighbouring walls and come out the same on each run.
 */
#include "datagen/starter/surfaces.h"

#include "datagen/art/noise.h"
#include "datagen/format/bytes.h"

#include <cmath>

namespace datagen::starter {

namespace {

constexpr int SIZE = TEXTURE_SIZE;
constexpr Color STEEL = rgb(0x989CA4), DARK_STEEL = rgb(0x50545C);

Painting tread_plate() {
    Painting plate = paint_metal(rgb(0x8C8C90), 40);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            // The studs lean alternately like a chequerboard. In the first cell, centred on 4, 4,
            // lean is -2 and the stud runs from 2, 6 up to 6, 2.
            const double x = column * 8 + 4, y = row * 8 + 4, lean = (row + column) % 2 ? 2 : -2;
            // The same stroke one pixel lower serves as a shadow and has to be drawn before the
            // bright one that partly covers it.
            plate.line({x - 2, y - lean + 1}, {x + 2, y + lean + 1}, with_alpha(BLACK, 0.4), 1.5);
            plate.line({x - 2, y - lean}, {x + 2, y + lean}, rgb(0xC0C0C4), 1.5);
        }
    plate.bevel(plate.bounds());
    return plate;
}

// Width and height must divide SIZE, or a strip at the right or bottom is left without tiles.
Painting tiles(Color color, int width, int height, bool staggered) {
    Painting wall(SIZE, SIZE, [&](double u, double v) { return color * (0.7 + 0.6 * fractal(u, v, 8, 41)); });
    // Columns start at -1 because staggered rows are shifted right by half a tile, which would
    // leave a gap at the left. With a width of 32, the extra tile in an odd row starts at -16 and
    // fills pixels 0 to 15.
    for (int row = 0; row < SIZE / height; ++row)
        for (int column = -1; column < SIZE / width; ++column) {
            const Rect tile{column * width + (staggered ? row % 2 * width / 2 : 0), row * height, width, height};
            // Gives the two halves of a tile that is cut by the edge the same shade. With two
            // tiles to a row, column -1 becomes 1, which is the tile that starts at 48 and runs
            // off the right side.
            const int tile_in_row = (column + SIZE / width) % (SIZE / width);
            wall.fill(tile, with_alpha(BLACK, 0.01 + 0.2 * random_at(tile_in_row, row, 42)));
            wall.bevel(tile, 0.22);
        }
    return wall;
}

Painting ribbed() {
    Painting wall = paint_metal(DARK_STEEL, 43);
    for (int x = 2; x < SIZE; x += 16)
        paint_pipe(wall, {x, 0, 11, SIZE}, rgb(0x909CAC));
    wall.paste(paint_metal(STEEL, 44, SIZE, 8), 0, 28);
    // The rectangle sticks out by one pixel at both sides, so only its top and bottom edges show
    // and the band runs on into the next wall.
    wall.bevel({-1, 28, SIZE + 2, 8});
    // Pipes start at 2 and are 11 wide, so a rivet at 7 sits on the middle of each.
    for (int x = 7; x < SIZE; x += 16)
        paint_rivet(wall, x, 31);
    return wall;
}

Painting pipes() {
    Painting wall = paint_metal(DARK_STEEL, 45);
    const struct {
        int y, thickness;
        Color color;
    } runs[] = {
        {3, 14, rgb(0xB07848)}, {21, 6, STEEL}, {30, 6, STEEL}, {40, 10, rgb(0x6888A8)}, {54, 6, rgb(0x809468)}};
    for (const auto& [y, thickness, color] : runs) {
        // The shadow below a pipe comes first and the clamp last, so that each part lies over the
        // one behind it.
        wall.fill({0, y + thickness, SIZE, 2}, with_alpha(BLACK, 0.5));
        paint_pipe(wall, {0, y, SIZE, thickness}, color);
        // Scatters the clamps without a table: the pipes at 3, 21 and 30 get theirs at 39, 49 and
        // 54. The remainder is at most 55, so a clamp 5 wide cannot cross the right edge.
        const Rect clamp{(y * 13) % 56, y - 1, 5, thickness + 2};
        wall.fill(clamp, STEEL);
        wall.bevel(clamp);
    }
    return wall;
}

void paint_slats(Painting& painting, Rect area) {
    painting.fill(area, rgb(0x181818));
    // Each slat is a light row above a dark one, with two rows of the dark backing left as the
    // gap. The condition keeps a free row at the bottom: in an area of height 18 that starts at 5,
    // slats begin at 6, 10, 14 and 18.
    for (int y = area.y + 1; y + 2 < area.y + area.height; y += 4) {
        painting.fill({area.x, y, area.width, 1}, STEEL);
        painting.fill({area.x, y + 1, area.width, 1}, DARK_STEEL);
    }
    painting.bevel(area, -0.3);
}

Painting machinery() {
    Painting wall = paint_metal(rgb(0x787C88), 46);
    // The four boxes cover the 64 by 64 wall exactly, without overlap. The parts drawn below are
    // placed by hand within them, so moving a box means moving its contents.
    for (const Rect box : {Rect{0, 0, 40, 28}, {40, 0, 24, 44}, {0, 28, 40, 36}, {40, 44, 24, 20}})
        wall.bevel(box);
    paint_slats(wall, {4, 5, 32, 18});
    for (const int x : {44, 53})
        paint_pipe(wall, {x, 3, 7, 38}, rgb(0xB88448));
    wall.disc({20, 46}, 14, DARK_STEEL * 0.6);
    wall.ring({20, 46}, 14, 2, STEEL);
    for (int spoke = 0; spoke < 6; ++spoke)
        wall.line({20, 46}, {20 + 11 * std::cos(spoke * TURN / 6), 46 + 11 * std::sin(spoke * TURN / 6)}, STEEL, 2);
    // Drawn after the spokes to hide the point where they cross.
    wall.disc({20, 46}, 3.5, rgb(0xB05C3C));
    paint_light(wall, {43, 50, 8, 8}, rgb(0x20E040));
    paint_light(wall, {53, 50, 8, 8}, rgb(0xF88010));
    return wall;
}

Painting ceiling_beams() {
    Painting ceiling = paint_metal(rgb(0x605C58), 47);
    for (const double x : {0.0, 32.0}) {
        ceiling.line({x, 12}, {x + 32, 64}, rgb(0x887C6C), 3);
        ceiling.line({x + 32, 12}, {x, 64}, rgb(0x988C78), 3);
    }
    // Pasted over the struts so that their upper ends disappear behind the beam.
    ceiling.paste(paint_metal(rgb(0xA09484), 48, SIZE, 12), 0, 0);
    ceiling.bevel({-1, 0, SIZE + 2, 12});
    for (int x = 3; x < SIZE; x += 8)
        paint_rivet(ceiling, x, 5);
    return ceiling;
}

Painting exit_tunnel() {
    Painting wall = paint_panels(rgb(0x70787C), 49);
    for (const int y : {14, 44})
        paint_light(wall, {4, y, 56, 6}, rgb(0x30F050));
    return wall;
}

Painting grate() {
    Painting bars(SIZE, SIZE);
    // Bars at 6, 22, 38 and 54 keep their spacing of 16 across the seam, as the next would be at
    // 70, which is 6 on the neighbouring wall. The openings between them stay unpainted.
    for (int at = 6; at < SIZE; at += 16)
        paint_pipe(bars, {at, 0, 4, SIZE}, STEEL);
    for (int at = 6; at < SIZE; at += 16)
        paint_pipe(bars, {0, at, SIZE, 4}, rgb(0xA08868));
    return bars;
}

Painting lamp(Color color) {
    Painting overlay(SIZE, SIZE);
    // A brightness of 1.25 lifts the middle from 0.8 to 1, the white end of the scale in
    // paint_light.
    paint_light(overlay, {10, 24, 44, 16}, color, 1.25);
    for (const int x : {23, 39})
        overlay.fill({x, 24, 2, 16}, DARK_STEEL);
    return overlay;
}

Painting exit_sign() {
    constexpr Color GREEN = rgb(0x50FC60);
    Painting sign(SIZE, SIZE);
    sign.fill({8, 21, 48, 22}, rgb(0x082010));
    sign.outline({8, 21, 48, 22}, STEEL);
    const Point strokes[][2] = {{{14, 27}, {14, 37}}, {{14, 27}, {20, 27}}, {{14, 32}, {19, 32}},
                                {{14, 37}, {20, 37}}, {{25, 27}, {32, 37}}, {{32, 27}, {25, 37}},
                                {{37, 27}, {37, 37}}, {{42, 27}, {50, 27}}, {{46, 27}, {46, 37}}};
    for (const auto& [from, to] : strokes)
        sign.line(from, to, GREEN, 2.2);
    return sign;
}

Painting hazard_stripes() {
    Painting overlay(SIZE, SIZE);
    // Both strips use the same diagonal with a period of 16, so the stripes carry on from the
    // bottom of one wall to the top of the next.
    paint_stripes(overlay, {0, 0, SIZE, 8});
    paint_stripes(overlay, {0, SIZE - 8, SIZE, 8});
    return overlay;
}

Painting vent() {
    Painting overlay(SIZE, SIZE);
    overlay.paste(paint_metal(STEEL, 50, 40, 32), 12, 16);
    overlay.bevel({12, 16, 40, 32});
    paint_slats(overlay, {16, 20, 32, 24});
    return overlay;
}

// Works on its own copy of the wall and returns it, so the painter passed in needs no knowledge of
// rust.
Painting rusted(Painting wall) {
    wall.shade(wall.bounds(), [](double u, double v) {
        // The first noise is 12 cells wide but only 2 high, which draws the stains out downward;
        // the fractal, with twice the weight, breaks them up. Below 0.42 the metal stays bare, and
        // above 0.68 the rust has its full strength of 0.75.
        const double streaks = (noise(u, v, 12, 2, 51) + 2 * fractal(u, v, 4, 52)) / 3;
        return with_alpha(rgb(0x904828), 0.75 * smoothstep(0.42, 0.68, streaks));
    });
    return wall;
}

} // namespace

// Builds a height map, colours it by height and then lights it by its slope. The seeds from seed
// to seed + 4 are used, so two rocks need seeds at least 5 apart to be unrelated.
Painting paint_rock(const Rock& rock, int seed) {
    const auto stone_at = [&](double u, double v) {
        // The lookup position is pushed about by noise, which bends the straight joints between
        // cells into natural cracks.
        return cell_at(u + 0.16 * fractal(u, v, 4, seed + 1, 3), v + 0.16 * fractal(u, v, 4, seed + 2, 3), rock.stones,
                       seed);
    };
    const auto height_at = [&](double u, double v) {
        // Cells 2 wide and 14 high give flat layers, and the fractal in v makes them wave.
        const double layers = noise(u, v + 0.12 * fractal(u, v, 2, seed + 3, 2), 2, 14, seed);
        return fractal(u, v, 4, seed, 5) + 0.4 * rock.strata * layers +
               0.45 * rock.cracks * smoothstep(0, 0.3, stone_at(u, v).to_edge);
    };
    return {SIZE, SIZE, [&](double u, double v) {
                // Compares the height with that of a point slightly to the lower right. Where the
                // ground rises that way the result is positive and the stone is brightened, as if
                // lit from the upper left.
                const double height = height_at(u, v), slope = height_at(u + 0.012, v + 0.016) - height;
                // Subtracts about what layers and cracks add on average, so a rock keeps its
                // overall brightness when they are made stronger. The tint varies it from stone to
                // stone.
                const double tone = height - 0.2 * rock.strata - 0.35 * rock.cracks + 0.2 * (stone_at(u, v).tint - 0.5);
                // Veins follow the lines where a separate fractal passes through 0.5: full
                // strength within 0.008 of it, none beyond 0.03.
                const double vein = smoothstep(0.03, 0.008, std::abs(fractal(u, v, 3, seed + 4, 3) - 0.5));
                const Color stone = mix(rock.dark, rock.light, 0.5 + 1.3 * (tone - 0.5));
                // The alpha of the vein colour is used as its strength, so the default CLEAR gives
                // no veins. The final alpha of 1 keeps that value from making the wall
                // see-through.
                return with_alpha(mix(stone, rock.vein, vein * rock.vein.alpha) * (1 + 1.5 * slope), 1);
            }};
}

Painting paint_metal(Color color, int seed, int width, int height) {
    return {width, height, [&](double u, double v) {
                // The noise has one row per pixel of height but only 4 cells across, which gives
                // fine horizontal brush marks at any picture height.
                return color * (0.78 + 0.3 * fractal(u, v, 3, seed, 3) + 0.12 * noise(u, v, 4, height, seed));
            }};
}

Painting paint_panels(Color color, int seed) {
    // Each layout covers the 64 by 64 wall exactly, and the seed picks one by its remainder: seeds
    // 2 and 5 share a layout but differ in grain and shading.
    const std::vector<Rect> layouts[] = {{{0, 0, 32, 32}, {32, 0, 32, 32}, {0, 32, 64, 32}},
                                         {{0, 0, 64, 20}, {0, 20, 24, 44}, {24, 20, 40, 44}},
                                         {{0, 0, 40, 40}, {40, 0, 24, 64}, {0, 40, 40, 24}}};
    Painting wall = paint_metal(color, seed);
    for (const Rect plate : layouts[seed % std::size(layouts)]) {
        wall.fill(plate, with_alpha(BLACK, 0.01 + 0.16 * random_at(plate.x, plate.y, seed)));
        wall.bevel(plate);
        // Only plates large enough for a margin of 9 get a sunken field. In each of the layouts
        // that is true of just one plate.
        if (plate.width > 32 && plate.height > 24)
            wall.bevel(plate.inset(9), -0.16);
        // A rivet with its shadow is 3 pixels wide, so starting 6 before the far edge leaves the
        // same margin of 3 as on the near side.
        for (const int x : {plate.x + 3, plate.x + plate.width - 6})
            for (const int y : {plate.y + 3, plate.y + plate.height - 6})
                paint_rivet(wall, x, y);
    }
    return wall;
}

void paint_rivet(Painting& painting, int x, int y) {
    // The shadow is offset by one pixel down and right, so a rivet takes up 3 by 3 pixels from x,
    // y.
    painting.fill({x + 1, y + 1, 2, 2}, with_alpha(BLACK, 0.45));
    painting.fill({x, y, 2, 2}, with_alpha(WHITE, 0.45));
}

void paint_stripes(Painting& painting, Rect area, Color color) {
    // Uses positions in the whole picture, not in the area, so separate strips stay aligned with
    // each other.
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            painting.plot(x, y, ((x + y) & 8 ? color : rgb(0x242424)) * (0.85 + 0.2 * random_at(x, y)));
}

void paint_pipe(Painting& painting, Rect area, Color color) {
    painting.shade(area, [&](double u, double v) {
        // Covers slightly less than half a sine wave, starting late, so the highlight lies at 0.44
        // of the way across. Brightness goes from 0.64 through 1.15 to 0.4, which makes the far
        // side the darker one. A square area counts as upright.
        return color * (0.35 + 0.8 * std::sin((0.12 + 0.86 * (area.width > area.height ? v : u)) * TURN / 2));
    });
}

void paint_light(Painting& painting, Rect area, Color color, double brightness) {
    painting.fill(area, DARK_STEEL);
    painting.bevel(area);
    painting.shade(area.inset(2), [&](double u, double v) {
        // The root flattens the curve along u, so the light is broad in that direction and narrow
        // in the other. Over half a turn the sine is not negative, so the root is defined.
        const double middle = std::sqrt(std::sin(u * TURN / 2)) * std::sin(v * TURN / 2);
        return gradient({color * 0.15, color * 0.6, color, WHITE}, brightness * (0.45 + 0.35 * middle));
    });
}

Painting paint_surface(Texture texture) {
    // Steps of 8 keep the seeds of different rocks apart, since paint_rock uses five in a row.
    const auto rock = [&](const Rock& kind) { return paint_rock(kind, 8 * texture); };
    switch (texture) {
    case TEX_GRANITE: return rock({rgb(0x585450), rgb(0xC0B8AC)});
    case TEX_SANDSTONE: return rock({rgb(0x84582C), rgb(0xDCB478), 3, 0.15, 1});
    case TEX_RUST_ROCK: return rock({rgb(0x64301C), rgb(0xCC8058), 4, 0.45, 0.4});
    case TEX_BASALT: return rock({rgb(0x34343C), rgb(0x888890), 5, 0.9});
    case TEX_MOSS_ROCK: return rock({rgb(0x404C34), rgb(0xA4B090), 3, 0.4, 0, with_alpha(rgb(0x508838), 0.6)});
    case TEX_ICE: return rock({rgb(0x3C7C9C), rgb(0xC0E8F8), 3, 0.3, 0.2, with_alpha(WHITE, 0.5)});
    case TEX_SULPHUR: return rock({rgb(0x6C5424), rgb(0xD4BC58), 5, 0.35, 0.3});
    case TEX_CRYSTAL_ROCK: return rock({rgb(0x3C3450), rgb(0x9C8CB8), 4, 0.6, 0, with_alpha(rgb(0xE090F8), 0.7)});
    case TEX_ORE_ROCK: return rock({rgb(0x483C30), rgb(0xA89078), 4, 0.5, 0, with_alpha(rgb(0xF0C848), 0.8)});
    case TEX_SLATE: return rock({rgb(0x3C4858), rgb(0x9CACC4), 2, 0.3, 1.2});
    case TEX_GRAVEL: return rock({rgb(0x504840), rgb(0xB0A490), 10, 0.7});
    case TEX_RED_GRAVEL: return rock({rgb(0x582C1C), rgb(0xBC7C58), 9, 0.7});
    case TEX_STEEL_PANELS: return paint_panels(STEEL, 0);
    case TEX_BLUE_PANELS: return paint_panels(rgb(0x7C94BC), 1);
    case TEX_RUSTY_PANELS: return rusted(paint_panels(rgb(0xA09080), 2));
    // Seed 5 gives the same plates as the rusty panels, seed 2, with different grain.
    case TEX_GREEN_PANELS: return paint_panels(rgb(0x88A074), 5);
    case TEX_CONCRETE: return tiles(rgb(0xB0A89C), 32, 16, true);
    case TEX_RIBBED: return ribbed();
    case TEX_PIPES: return pipes();
    case TEX_MACHINERY: return machinery();
    case TEX_TREAD_PLATE: return tread_plate();
    case TEX_FLOOR_TILES: return tiles(rgb(0x8890A0), 16, 16, false);
    case TEX_CEILING_BEAMS: return ceiling_beams();
    case TEX_EXIT_TUNNEL: return exit_tunnel();
    case TEX_CELL_WALL: return tiles(rgb(0xC4D0D8), 16, 32, false);
    // From here on the painters start from an empty picture and leave parts of it unpainted.
    case TEX_GRATE: return grate();
    case TEX_LAMP_WHITE: return lamp(rgb(0xF0F0E0));
    case TEX_LAMP_AMBER: return lamp(rgb(0xFCB030));
    case TEX_LAMP_BLUE: return lamp(rgb(0x60B8FC));
    case TEX_EXIT_SIGN: return exit_sign();
    case TEX_HAZARD_STRIPES: return hazard_stripes();
    case TEX_VENT: return vent();
    default: fail("no painter for texture " + std::to_string(texture));
    }
}

} // namespace datagen::starter
