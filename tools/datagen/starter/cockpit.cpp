// The game puts its gauges at fixed places of a 320 x 200 screen; these pictures have a black well at each.

#include "datagen/starter/cockpit.h"

#include "datagen/starter/gauges.h"
#include "datagen/starter/palette.h"
#include "datagen/starter/surfaces.h"

namespace datagen::starter {

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;
// Everything below is placed in coordinates of the whole screen, the status bar included; it fills
// the lowest 53 rows.
constexpr int STATUS_BAR_TOP = 147;
constexpr Color HULL = rgb(0x7C90B0) * 0.42, CONSOLE = rgb(0x7C90B0) * 0.62, TRIM = rgb(0xF89818);

using Outline = std::vector<Point>;

// Runs clockwise from the top left. A corner of 0 gives a plain rectangle with each corner listed
// twice, and a corner above half the shorter side would make the outline cross itself.
Outline chamfered(Rect area, double corner) {
    const double left = area.x, top = area.y, right = area.x + area.width, bottom = area.y + area.height;
    return {{left + corner, top},     {right - corner, top},   {right, top + corner},   {right, bottom - corner},
            {right - corner, bottom}, {left + corner, bottom}, {left, bottom - corner}, {left, top + corner}};
}

Outline shifted(Outline outline, double by) {
    for (Point& point : outline)
        point = {point.x + by, point.y + by};
    return outline;
}

Outline mirrored(Outline outline) {
    for (Point& point : outline)
        point.x = WIDTH - point.x;
    return outline;
}

// A raised sheet of metal, lit along its upper edges and darker towards the bottom of the screen.
void paint_plate(Painting& picture, const Outline& outline, Color color, int seed) {
    const Painting metal = paint_metal(color, seed, WIDTH, HEIGHT);
    Painting mask(WIDTH, HEIGHT);
    mask.polygon(outline, WHITE);
    // Places beyond the screen do not count as off the plate, so a plate that runs past the border
    // gets no lit or dark edge there. The callers use this by giving outlines that overshoot the
    // bottom.
    const auto is_off_plate = [&](int x, int y) {
        return x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT && mask.at(x, y).alpha <= 0;
    };
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            if (is_off_plate(x, y))
                continue;
            // The first match wins, so a pixel at the upper left corner gets the bright 1.7 of the
            // top edge and not the 1.35 of the left one.
            const double edge = is_off_plate(x, y - 1)                             ? 1.7
                                : is_off_plate(x - 1, y)                           ? 1.35
                                : is_off_plate(x + 1, y) || is_off_plate(x, y + 1) ? 0.4
                                                                                   : 1;
            // The pixel is replaced, not blended, so whatever was painted there before is lost:
            // wells, rivets and switches must follow the plate they sit on. The shade factor is
            // 1.1 down to row 140 and has fallen to 0.9 at row 180.
            picture.at(x, y) = metal.at(x, y) * edge * (1.1 - 0.4 * smoothstep(140, HEIGHT + 20, y));
        }
}

// The black shape goes on last and covers all but a thin dark rim at the upper left and a light
// one at the lower right. That is the reverse of a plate's lighting, so the well looks sunken.
void paint_well(Painting& picture, const Outline& outline) {
    picture.polygon(shifted(outline, -1), with_alpha(BLACK, 0.5));
    picture.polygon(shifted(outline, 1), with_alpha(WHITE, 0.3));
    picture.polygon(outline, BLACK);
}

void paint_well(Painting& picture, Rect area, double corner = 2) { paint_well(picture, chamfered(area, corner)); }

void paint_round_well(Painting& picture, Point center, double radius) {
    // The shift and the larger radius together leave a light crescent about 1.7 pixels wide at the
    // lower right, and nothing at the upper left.
    picture.disc({center.x + 0.7, center.y + 0.7}, radius + 0.7, with_alpha(WHITE, 0.3));
    picture.disc(center, radius, BLACK);
}

void paint_vent(Painting& picture, Rect area) {
    // Each slot takes three rows: dark, light and one left bare. A height of one more than a
    // multiple of 3 would put the last light row below the area.
    for (int y = area.y; y < area.y + area.height; y += 3) {
        picture.fill({area.x, y, area.width, 1}, with_alpha(BLACK, 0.85));
        picture.fill({area.x, y + 1, area.width, 1}, with_alpha(WHITE, 0.15));
    }
}

void paint_switches(Painting& picture, int x, int y, int count) {
    for (int i = 0; i < count; ++i) {
        // Keys are 7 wide and 9 apart, so their one-pixel dark surrounds touch without
        // overlapping, and 8 keys take up 72 pixels.
        const Rect key{x + i * 9, y, 7, 7};
        picture.fill(key.inset(-1), with_alpha(BLACK, 0.7));
        picture.fill(key, CONSOLE * 1.1);
        picture.bevel(key);
        // Adding y moves the pattern from row to row: in the row at 143 the second lamp has the
        // trim colour, in the row at 154 the third.
        picture.fill({key.x + 2, key.y + 2, 3, 1}, (i + y) % 3 == 0 ? TRIM : rgb(0x10E028) * 0.75);
    }
}

// The struts pass between the corners, where the score, the lives and the kill list are printed.
void paint_canopy(Painting& picture) {
    const Outline strut{{0, 14}, {77, 131}, {69, 131}, {0, 19}};
    paint_plate(picture, strut, HULL, 1);
    paint_plate(picture, mirrored(strut), HULL, 1);
}

void paint_side_consoles(Painting& picture) {
    paint_plate(picture, {{2, 137}, {50, 137}, {40, 148}, {38, 198}, {2, 198}}, CONSOLE * 0.85, 4);
    paint_switches(picture, 8, 143, 3);
    paint_vent(picture, {8, 155, 26, 12});
    paint_well(picture, {7, 171, 28, 22}, 0);
    picture.paste(paint_homing_light(false), 7, 171);
    // This well lies to the right of the console plate, directly on the hull, which must therefore
    // be painted already.
    paint_well(picture, {{44, 150}, {59, 150}, {57, 183}, {41, 183}});
    paint_stripes(picture, {42, 189, 15, 5});

    paint_plate(picture, {{318, 137}, {274, 137}, {272, 148}, {272, 198}, {318, 198}}, CONSOLE * 0.85, 5);
    paint_switches(picture, 278, 143, 4);
    paint_switches(picture, 278, 154, 4);
    paint_vent(picture, {278, 167, 34, 18});
    paint_stripes(picture, {278, 189, 34, 5});
}

void paint_instrument_panel(Painting& picture) {
    paint_plate(picture, {{70, 127}, {146, 127}, {150, 125}, {178, 125}, {182, 127}, {254, 127}, {268, 143}, {56, 143}},
                CONSOLE, 6);
    paint_well(picture, {{76, 130}, {135, 130}, {133, 140}, {67, 140}});
    paint_well(picture, {{189, 130}, {248, 130}, {257, 140}, {191, 140}});
    paint_plate(picture, chamfered({60, 146, 65, 52}, 6), CONSOLE, 7);
    paint_well(picture, {63, 150, 58, 45}, 4);
    paint_plate(picture, chamfered({199, 146, 69, 52}, 6), CONSOLE, 8);
    paint_well(picture, {202, 150, 63, 45}, 4);

    // The middle column overlaps the upper strip, so it comes after it, and its own two wells come
    // after the column.
    paint_plate(picture,
                {{148, 128}, {180, 128}, {182, 148}, {193, 160}, {193, 200}, {135, 200}, {135, 160}, {146, 148}},
                CONSOLE * 1.15, 9);
    paint_well(picture, {153, 130, 22, 24}, 1);
    paint_round_well(picture, {164, 173}, 20);
    for (const int x : {138, 187})
        for (const int y : {161, 192})
            paint_rivet(picture, x, y);
    // The pipes fill the gaps between the middle column and the boxes on either side.
    for (const int x : {128, 194})
        paint_pipe(picture, {x, 146, 4, 54}, TRIM * 0.55);
}

Painting paint_cockpit() {
    Painting picture(WIDTH, HEIGHT);
    paint_canopy(picture);
    // Comes after the canopy so that it covers the feet of the struts, which reach down to row
    // 131. What no plate covers stays clear, and the view shows through it.
    paint_plate(picture, {{0, 132}, {56, 129}, {264, 129}, {320, 132}, {320, 200}, {0, 200}}, HULL, 2);
    paint_side_consoles(picture);
    paint_instrument_panel(picture);
    return picture;
}

// A bulkhead with a slit of a window between the engine housings.
Painting paint_rear_view() {
    constexpr Rect WINDOW{8, 37, 302, 87};
    Painting picture(WIDTH, HEIGHT);
    paint_plate(picture, chamfered({0, 0, WIDTH, HEIGHT}, 0), HULL, 10);
    for (const int y : {5, 13})
        paint_pipe(picture, {0, y, WIDTH, 7}, y == 5 ? CONSOLE * 1.3 : TRIM * 0.55);
    // The clamps span both pipes, rows 2 to 22, and so must be painted over them.
    for (int x = 28; x < WIDTH; x += 64) {
        paint_plate(picture, chamfered({x, 2, 9, 21}, 1), CONSOLE, 11);
        paint_rivet(picture, x + 3, 11);
    }

    paint_plate(picture, chamfered(WINDOW.inset(-7), 20), CONSOLE, 12);
    // The black well is one pixel larger than the window all round; cutting the window out of it
    // leaves a dark rim.
    paint_well(picture, WINDOW.inset(-1), 17);
    picture.polygon(chamfered(WINDOW, 16), CLEAR);
    for (int x = 31; x < 300; x += 32)
        for (const int y : {32, 126})
            paint_rivet(picture, x, y);

    // The housings end at row 210, below the screen, so they show no dark lower edge.
    for (const int x : {10, 214}) {
        paint_plate(picture, chamfered({x, 140, 96, 70}, 12), CONSOLE, 13);
        paint_light(picture, {x + 16, 148, 64, 9}, rgb(0x70D0FC));
        paint_vent(picture, {x + 10, 164, 76, 33});
    }
    paint_plate(picture, chamfered({116, 140, 88, 54}, 4), CONSOLE * 0.85, 14);
    paint_stripes(picture, {122, 146, 76, 8});
    paint_switches(picture, 125, 162, 8);
    paint_switches(picture, 125, 175, 8);
    return picture;
}

Painting paint_status_bar() {
    Painting screen(WIDTH, HEIGHT);
    paint_plate(screen, chamfered({0, STATUS_BAR_TOP, WIDTH, HEIGHT}, 0), CONSOLE, 15);
    for (const int y : {153, 169, 185})
        paint_well(screen, {11, y, 15, 11}, 0);
    for (const Rect well :
         {Rect{33, 153, 56, 44}, {96, 153, 21, 44}, {168, 153, 57, 45}, {233, 154, 71, 20}, {233, 180, 71, 16}})
        paint_well(screen, well, 1);
    paint_well(screen, {131, 153, 20, 14});
    paint_round_well(screen, {141, 181}, 19);
    paint_vent(screen, {308, 158, 8, 33});
    for (const int x : {3, 311})
        for (const int y : {151, 194})
            paint_rivet(screen, x, y);

    // The bar is painted where it appears on the screen, then moved up by 147 rows into a picture
    // of its own height: a well at row 153 ends up at row 6.
    Painting bar(WIDTH, HEIGHT - STATUS_BAR_TOP);
    bar.paste(screen, 0, -STATUS_BAR_TOP);
    return bar;
}

} // namespace

void add_cockpit(GameData& data) {
    // The name takes the size of the list before the gauge is added, so an empty list starts at
    // "gauge0", and the order of paint_gauges decides each gauge's number.
    for (const Painting& gauge : paint_gauges())
        data.gauges.push_back(add_texture(data, "gauge" + std::to_string(data.gauges.size()), to_image(gauge)));
    data.cockpits = {add_sprite(data, "cockpit", to_image(paint_cockpit())),
                     add_sprite(data, "rearview", to_image(paint_rear_view())),
                     add_sprite(data, "statbar", to_image(paint_status_bar()))};
}

} // namespace datagen::starter
