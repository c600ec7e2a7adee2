/*
 * Paints the stand-alone pictures and adds them to an archive as PCX or IFF files, together with
 * the palette files. Small painters build up a Painting from back to front, so the order of their
 * calls decides what covers what. The finished painting is reduced to the game palette by to_image
 * and encoded on the way into the archive. add_pictures is the entry point: it writes the palette,
 * the logos, the title and menu screens, and leaves the briefing backdrops and the outside scenery
 * of the worlds to two helpers.
 */
#include "datagen/starter/pictures.h"

#include "datagen/art/noise.h"
#include "datagen/art/photograph.h"
#include "datagen/format/picture.h"
#include "datagen/starter/palette.h"
#include "datagen/starter/scenery.h"
#include "datagen/starter/shapes.h"
#include "datagen/starter/sprites.h"

namespace datagen::starter {

namespace {

constexpr int WIDTH = 320, HEIGHT = 200; // the game stretches pictures to the screen
constexpr Color DEEP_BLUE = rgb(0x2850C8), DUSK = rgb(0x7858B8), AMBER = rgb(0xF89818);
constexpr Color BEZEL = rgb(0x7C90B0) * 0.5;

// Dithers without exception; pictures that should stay crisp call write_pcx themselves.
void add_pcx(Archive& archive, std::string_view name, const Painting& painting) {
    archive.add(name, write_pcx(to_image(painting, Dither::ordered), game_palette()));
}

void add_iff(Archive& archive, const std::string& name, const Image& image) {
    archive.add(name + ".bbm", write_iff(image, game_palette(), {.transparent_color = TRANSPARENT}));
}

// The game's name in angular strokes, each letter on a grid four wide and six high.
void paint_name(Painting& picture, double top, double unit) {
    const std::vector<std::vector<Point>> letters[] = {
        {{{0, 0}, {0, 6}}, {{4, 0}, {1, 3}, {4, 6}}},
        {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}},
        {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1.6, 3}, {4, 6}}},
        {{{0, 0}, {2, 6}, {4, 0}}},
        {{{-0.5, 6}, {1.5, 0}, {3.5, 6}, {1.5, 4.6}}},
        {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}},
        {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}};
    constexpr double ADVANCE = 6;
    // Seven letters at an advance of 6, less the gap of 2 after the last one, are 40 units wide.
    // With the title's unit of 12.5 that is 500 pixels, so the name starts at 70 of 640.
    const double left = picture.width() / 2.0 - unit * (ADVANCE * std::size(letters) - 2) / 2;
    const auto draw = [&](Painting& onto, Color color, double thickness) {
        for (size_t letter = 0; letter < std::size(letters); ++letter)
            for (const auto& stroke : letters[letter])
                for (size_t i = 1; i < stroke.size(); ++i) {
                    const auto place = [&](Point p) {
                        // Slants the letters about their middle row: the top shifts 0.42 units to
                        // the right, the bottom 0.42 to the left.
                        return Point{left + unit * (ADVANCE * letter + p.x + 0.14 * (3 - p.y)), top + unit * p.y};
                    };
                    onto.line(place(stroke[i - 1]), place(stroke[i]), color, thickness * unit);
                }
    };
    // The face is a mask on a canvas of its own, so that the gradient touches the narrower strokes
    // and the wider dark ones beneath remain as an outline.
    Painting face(picture.width(), picture.height());
    draw(picture, rgb(0x180C08), 1.7);
    draw(face, WHITE, 1.15);
    // The gradient runs from 0.6 units above the letters to 0.6 below, since 6 + 2 * 0.6 is 7.2.
    // That covers the strokes' half thickness of 0.575.
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if (face.at(x, y).alpha > 0)
                picture.at(x, y) =
                    gradient({WHITE, rgb(0xFCD860), AMBER, rgb(0xB03010)}, ((y - top) / unit + 0.6) / 7.2);
}

Painting ship_picture(int size, double yaw, double pitch) {
    return photograph(ship_mesh().rolled(0.04).yawed(yaw).pitched(pitch), size, size, SHIP_RADIUS);
}

Painting title() {
    Painting picture = paint_space(640, 480, DUSK, 1);
    paint_planet(picture, {470, 270}, 92, planet_of(WORLD_SATURN));
    paint_ridge(picture, 0.76, rgb(0x7C6C8C), 2);
    paint_ridge(picture, 0.87, rgb(0xA07858), 3);
    picture.paste(ship_picture(300, 0.39, -0.07), 40, 150);
    paint_name(picture, 48, 12.5);
    return picture;
}

// Looking down a shaft, dark enough for the menu to stand on.
Painting menu_backdrop() {
    const Painting rock = paint_surface(TEX_SLATE);
    Painting picture(640, 480, [&](double u, double v) {
        // The vanishing point lies a little below the middle, at v 0.58.
        const double x = u - 0.5, y = (v - 0.58) * 0.8;
        // An eight-sided distance from the vanishing point, which gives the shaft its octagonal
        // section. The floor of 0.01 keeps the division below from reaching zero.
        const double reach = std::max({std::abs(x), std::abs(y), (std::abs(x) + std::abs(y)) * 0.707, 0.01});
        // Depth is inverse to the distance on screen, as in perspective: a reach of 0.45 is depth
        // 2, a reach of 0.225 is depth 4.
        const double depth = 0.9 / reach, around = std::atan2(y, x) / TURN + 0.5;
        // Eight copies of the rock go round the shaft; the remainders wrap both coordinates back
        // into the texture.
        const Color wall = rock.at(static_cast<int>(around * 8 * TEXTURE_SIZE) % TEXTURE_SIZE,
                                   static_cast<int>(depth * TEXTURE_SIZE) % TEXTURE_SIZE);
        // A lamp takes the first twentieth of each unit of depth. The shift of 0.15 centres its
        // width of 0.3 on the line between two of the eight copies.
        const bool lamp = std::fmod(depth, 1) < 0.05 && std::fmod(around * 8 + 0.15, 1) < 0.3;
        // Black up to a reach of 0.12, then brighter toward the edges, but at most 0.62 of full
        // light.
        return (lamp ? AMBER * 1.6 : wall) * (0.62 * smoothstep(0.12, 0.6, reach));
    });
    paint_name(picture, 22, 7.5);
    return picture;
}

// Three rings about three axes: six degrees of freedom.
Painting gimbal_logo() {
    const auto hoop = [](double radius, uint32_t color) {
        // A 24th of a circle is 0.262 radii long and a box spans 0.27, so neighbouring boxes
        // overlap slightly and the hoop has no gaps.
        return box({0.05, radius * 0.135, 0.09}, {color}).moved({radius, 0, 0}).around(24);
    };
    const Mesh rings = hoop(1, 0xF89818) + hoop(0.82, 0x58B4D0).yawed(0.25) + hoop(0.64, 0xD8DCE0).pitched(0.25) +
                       ball(0.22, {0xF03020}, 12);
    Painting picture(WIDTH, 240, BLACK);
    // The 180-pixel photograph at 70, 30 has its middle at 160, 120, the centre of the canvas.
    picture.paste(photograph(rings.yawed(0.1).pitched(-0.08), 180, 180, 1.15), 70, 30);
    return picture;
}

Painting squadron_logo() {
    Painting picture(WIDTH, 240, BLACK);
    picture.disc({160, 120}, 92, rgb(0x101C40));
    picture.ring({160, 120}, 92, 5, AMBER);
    picture.ring({160, 120}, 82, 1.5, rgb(0x7C90B0));
    picture.paste(photograph(ship_mesh().pitched(-0.25), 146, 146, SHIP_RADIUS), 87, 44);
    return picture;
}

// Boxes show its top left part, so only those two edges have a rim.
Painting menu_box() {
    Painting picture = paint_metal(BEZEL * 0.55, 90, WIDTH, HEIGHT);
    // The rectangles are twice the picture's size, which puts their right and bottom edges outside
    // it. Three lines fade from full brightness to 0.6, and the fourth is nearly black to set off
    // the inside.
    for (int edge = 0; edge < 4; ++edge)
        picture.outline({edge, edge, 2 * WIDTH, 2 * HEIGHT}, rgb(0x7C90B0) * (edge == 3 ? 0.1 : 1 - 0.2 * edge));
    return picture;
}

// A dark screen in a steel bezel.
Painting console(int width, int height, Rect screen, Color tint) {
    Painting picture = paint_metal(BEZEL, 91, width, height);
    picture.bevel(picture.bounds());
    // Two sunken bevels just outside the screen area; the shading that follows fills the area
    // itself, black in the middle and up to 0.14 of the tint in the corners.
    picture.bevel(screen.inset(-2), -0.3);
    picture.bevel(screen.inset(-1), -0.3);
    picture.shade(screen, [&](double u, double v) { return tint * (0.2 * std::hypot(u - 0.5, v - 0.5)); });
    for (const int x : {4, width - 7})
        for (const int y : {4, height - 7})
            paint_rivet(picture, x, y);
    return picture;
}

Painting briefing_console(Color tint) {
    Painting picture = console(WIDTH, HEIGHT, {12, 14, WIDTH - 24, HEIGHT - 17}, tint);
    // Lamps and stripes fit in the strip above the screen, which begins at y 14 with its bevels
    // from y 12.
    for (int lamp = 0; lamp < 5; ++lamp)
        paint_light(picture, {16 + 14 * lamp, 3, 12, 7}, tint, 0.5 + 0.5 * random_at(lamp));
    paint_stripes(picture, {230, 4, 76, 5});
    return picture;
}

Painting automap_frame() {
    Painting picture = console(640, 480, {27, 80, 582, 334}, BLACK);
    picture.fill({120, 421, 400, 54}, rgb(0x10141C));
    picture.bevel({120, 421, 400, 54}, -0.3);
    return picture;
}

Painting orbit_view(const Planet& planet, Point center, double radius, int seed) {
    // The seed picks the sky as well as being passed on: odd seeds are blue, even ones dusky.
    Painting picture = paint_space(WIDTH, HEIGHT, seed % 2 ? DEEP_BLUE * 0.6 : DUSK * 0.6, seed);
    paint_planet(picture, center, radius, planet, 0.6);
    return picture;
}

void add_briefing_backdrops(Archive& archive) {
    // Each planet stands clear of where its briefings begin.
    const struct {
        const char* name;
        World world;
        Point center;
    } views[] = {{"moon01.pcx", WORLD_MOON, {70, 205}},    {"venus01.pcx", WORLD_VENUS, {90, 210}},
                 {"merc01.pcx", WORLD_MERCURY, {60, 200}}, {"mars01.pcx", WORLD_MARS, {90, 20}},
                 {"jup01.pcx", WORLD_JUPITER, {80, 215}},  {"saturn01.pcx", WORLD_SATURN, {110, 205}},
                 {"uranus01.pcx", WORLD_URANUS, {60, 40}}, {"neptun01.pcx", WORLD_NEPTUNE, {80, 205}},
                 {"pluto01.pcx", WORLD_PLUTO, {70, 210}}};
    // Adding the world to the seed gives each view its own sky, with the tint alternating from one
    // world number to the next.
    for (const auto& [name, world, center] : views)
        add_pcx(archive, name, orbit_view(planet_of(world), center, 72, 10 + world));

    Painting asteroids = orbit_view(planet_of(WORLD_MERCURY), {80, 44}, 30, 20);
    // Nine small rocks, 20 pixels apart from x 130 to 290. The second argument draws a separate
    // number, so a rock's size doesn't follow from its height.
    for (int rock = 0; rock < 9; ++rock)
        paint_planet(asteroids, {130 + 20.0 * rock, 12 + 60 * random_at(rock)}, 2 + 7 * random_at(rock, 1),
                     planet_of(WORLD_MOON), 0.6);
    add_pcx(archive, "aster01.pcx", asteroids);

    Painting departure = orbit_view(HOME_PLANET, {245, 55}, 66, 21);
    departure.paste(ship_picture(120, 0.36, -0.06), 40, 14);
    add_pcx(archive, "brief01.pcx", departure);
    add_pcx(archive, "brief02.pcx", briefing_console(rgb(0x3878FC)));
    add_pcx(archive, "brief03.pcx", briefing_console(rgb(0x20E838)));

    Painting last_blast = orbit_view(planet_of(WORLD_PLUTO), {240, 190}, 64, 22);
    last_blast.paste(paint_glow(AMBER, 44), 190, 128);
    add_pcx(archive, "end02.pcx", last_blast);
    add_pcx(archive, "end01.pcx", briefing_console(AMBER));
    Painting homecoming = orbit_view(HOME_PLANET, {230, 240}, 130, 23);
    homecoming.paste(ship_picture(70, 0.13, -0.05), 40, 125);
    add_pcx(archive, "end03.pcx", homecoming);

    add_iff(archive, "ship", to_image(photograph(ship_mesh().pitched(-0.25), 84, 84, SHIP_RADIUS)));
}

// A plain about the exit, with hills that rise toward the rim.
Image height_map() {
    // The pixels here are heights, not colours, so the map goes to add_iff without passing through
    // to_image.
    Image heights(HEIGHT_MAP_SIZE, HEIGHT_MAP_SIZE);
    for (int y = 0; y < heights.height; ++y)
        for (int x = 0; x < heights.width; ++x) {
            const double u = 1.0 * x / HEIGHT_MAP_SIZE, v = 1.0 * y / HEIGHT_MAP_SIZE;
            const double hills = smoothstep(0.3, 0.75, fractal(u, v, 7, 30));
            // Flat within 0.12 of the centre and at full strength from 0.42 outward. The peak is
            // 130, which fits a byte and stays below the transparent indices.
            heights.at(x, y) = static_cast<uint8_t>(130 * hills * smoothstep(0.12, 0.42, std::hypot(u - 0.5, v - 0.5)));
        }
    return heights;
}

void add_outsides(Archive& archive) {
    add_iff(archive, "heights", height_map());
    for (int number = 0; number < NUM_WORLDS; ++number) {
        const auto world = static_cast<World>(number);
        add_iff(archive, "ground" + std::to_string(number), to_image(paint_rock(ground_of(world), 100 + number)));

        // The moon has the home planet in its sky, the other worlds numbered before Jupiter have
        // the moon, and the rest show the planet itself.
        const Planet overhead =
            world == WORLD_MOON ? HOME_PLANET : planet_of(world < WORLD_JUPITER ? WORLD_MOON : world);
        Painting sky(TEXTURE_SIZE, TEXTURE_SIZE);
        // A ringed planet is drawn at half the radius to leave room for its rings within the tile.
        paint_planet(sky, {32, 32}, overhead.ringed ? 15 : 30, overhead);
        add_iff(archive, "planet" + std::to_string(number), to_image(sky));
    }
}

} // namespace

void add_pictures(Archive& archive) {
    const Bytes palette = write_palette(game_palette(), linear_fade_table(game_palette()));
    archive.add("palette.256", palette).add("credits.256", palette);

    add_pcx(archive, "ovlogo1.pcx", gimbal_logo());
    add_pcx(archive, "logo.pcx", squadron_logo());
    add_pcx(archive, "korvane.pcx", title());
    add_pcx(archive, "menu.pcx", menu_backdrop());
    add_pcx(archive, "stars.pcx", paint_space(WIDTH, HEIGHT, DEEP_BLUE * 0.6, 4));
    // These three are written without dithering, which would speckle their plain metal.
    archive.add("scores.pcx", write_pcx(to_image(menu_box()), game_palette()));
    archive.add("map.pcx", write_pcx(to_image(automap_frame()), game_palette()));
    archive.add("statback.pcx", write_pcx(to_image(paint_panels(BEZEL, 0)), game_palette()));
    add_briefing_backdrops(archive);
    add_outsides(archive);
}

} // namespace datagen::starter
