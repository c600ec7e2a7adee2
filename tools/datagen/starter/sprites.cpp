/*
 * Draws the animated flat pictures and files them as clips. An Animation is a function from time
 * to a Painting; the factories explosion, sparks, glow, orb and spinning each return one, and
 * add_clip samples it at even steps, stores the frames and writes the clip into its numbered slot.
 * add_sprites must size the clip table before any of this, since add_clip assigns by index.
 * Powerups also get a table entry with their clip and pickup sound, and the briefing pictures are
 * stored as plain textures outside the clip table.
 */
#include "datagen/starter/sprites.h"

#include "datagen/art/noise.h"
#include "datagen/art/photograph.h"
#include "datagen/starter/palette.h"
#include "datagen/starter/shapes.h"
#include "datagen/starter/sound_numbers.h"
#include "datagen/starter/surfaces.h"
#include "datagen/starter/walls.h"

namespace datagen::starter {

namespace {

constexpr int POWERUP_SIZE = 48, POWERUP_FRAMES = 16;
constexpr Color FIRE = rgb(0xF87008), BLUE = rgb(0x3878FC), GREEN = rgb(0x20E838), VIOLET = rgb(0xD040F0);

// Paints the frame for a time from 0 to just under 1.
using Animation = std::function<Painting(double)>;

// Position about the middle of a picture. Corners have a radius of about 1.41, so a test against 1
// cuts a circle that touches the sides. The angle runs from -0.5 to 0.5 and jumps where the ends
// meet, so patterns must repeat after a whole turn to hide the seam.
struct Polar {
    Polar(double u, double v) : radius(2 * std::hypot(u - 0.5, v - 0.5)), angle(std::atan2(v - 0.5, u - 0.5) / TURN) {}
    double radius; // 1 at the edge of the picture
    double angle;  // in turns
};

Color heated(Color color, double heat) {
    // Squaring weakens green and blue more than red, since channels lie below 1: a green of 0.4
    // becomes 0.16. The coolest parts therefore look like dark embers and not just like a dimmer
    // version of the colour.
    const Color ember = Color{color.r, color.g * color.g, color.b * color.b} * 0.35;
    return gradient({ember, color * 0.8, color + Color{0.1, 0.3, 0.1}, WHITE}, heat);
}

// A ball of flame that swells, cools and burns out from within.
Animation explosion(Color color, int size, int seed) {
    // The returned function outlives this call, so it captures by value. The inner one may use
    // references because the picture is painted while they still exist.
    return [=](double time) {
        return Painting(size, size, [&](double u, double v) {
            // The square root makes the ball burst out fast and then slow down: its size is 0.35
            // at the start, 0.675 at a quarter of the time and nearly 1 at the end.
            const double reach = 0.35 + 0.65 * std::sqrt(time), radius = Polar(u, v).radius / reach;
            // Dividing by reach makes the billows grow with the ball instead of being uncovered by
            // it.
            const double billow = fractal(0.5 + (u - 0.5) / reach, 0.5 + (v - 0.5) / reach, 5, seed, 3);
            // Falls to 0 at the outline. With a billow of 0.5 that is at a radius of 0.88, so weak
            // billows notch the ball; strong ones would push past 1, where the radius test cuts
            // them off.
            const double edge = 1 - radius - 0.55 * (0.72 - billow);
            // The middle, at a billow of 0.5, starts at about 1.65, which is white. At time 0.9 it
            // is at -0.03 and clear, while a billow of 0.6 still glows at 0.15, so the ball breaks
            // into shreds before it vanishes.
            const double heat = 1.25 * edge * (1 - time) + 1.7 * (billow - 0.5) + 0.55 - 0.85 * time * time;
            return edge < 0 || radius > 1 || heat < 0.03 ? CLEAR : heated(color, heat);
        });
    };
}

enum class Streaks { from_flash, into_flash, alone };

Animation sparks(Color color, int size, int count, Streaks streaks = Streaks::from_flash) {
    return [=](double time) {
        // Running the age backward is all it takes for streaks to gather into a growing flash.
        const double age = streaks == Streaks::into_flash ? 1 - time : time, middle = size / 2.0;
        Painting picture(size, size);
        for (int i = 0; i < count; ++i) {
            // Each streak has its own slice of the circle and a random place within it, so none of
            // the circle is left bare. The random values depend only on the streak's number, which
            // keeps it on one path from frame to frame.
            const double angle = (i + random_at(i, 1)) / count * TURN, speed = middle * (0.5 + 0.5 * random_at(i, 2));
            const auto at = [&](double t) {
                return Point{middle + std::cos(angle) * speed * t, middle + std::sin(angle) * speed * t};
            };
            // The tail travels faster than the head, so a streak shrinks from 0.35 of its reach to
            // 0.1. The head stops at 0.95, which keeps it inside the picture.
            picture.line(at(age * 0.85), at(0.35 + age * 0.6), heated(color, 1 - 0.6 * age - 0.2 * random_at(i, 3)),
                         1.3);
        }
        // Doubling a whole number keeps the width even, so the flash can sit exactly in the
        // middle. It goes negative once the age passes about 0.71, hence the test below.
        const int flash = 2 * static_cast<int>(middle * 0.6 * (1 - 1.4 * age));
        if (flash > 0 && streaks != Streaks::alone)
            picture.paste(paint_glow(color, flash, time), (size - flash) / 2, (size - flash) / 2);
        return picture;
    };
}

Animation glow(Color color, int size) {
    return [=](double time) { return paint_glow(color, size, time); };
}

// A rim with bands that turn about it, and in the middle an emblem.
Animation orb(Color color, const std::vector<Point>& emblem) {
    // The value capture copies the emblem too, which is needed because callers pass a temporary
    // list.
    return [=](double time) {
        Painting picture(POWERUP_SIZE, POWERUP_SIZE, [&](double u, double v) {
            const Polar p(u, v);
            // The factor 3 must be whole for the bands to join up where the angle jumps. Time
            // enters once per turn, so the last frame leads back into the first.
            const double shimmer = 0.5 + 0.5 * std::sin((3 * p.angle + 1.5 * p.radius - time) * TURN);
            return p.radius > 0.85 ? CLEAR
                                   : heated(color, 0.12 + std::pow(p.radius / 0.85, 3) * (0.35 + 0.5 * shimmer));
        });
        std::vector<Point> corners;
        // The emblem breathes by about one pixel around a scale of 12. Its farthest points, at
        // 1.1, reach about 14 pixels from the middle, well inside the rim at 20.
        const double size = POWERUP_SIZE * (0.25 + 0.02 * std::sin(time * TURN));
        for (const Point& p : emblem)
            corners.push_back({POWERUP_SIZE / 2.0 + p.x * size, POWERUP_SIZE / 2.0 + p.y * size});
        picture.polygon(corners, heated(color, 0.92));
        return picture;
    };
}

Animation spinning(const Mesh& mesh, int size, double half_width) {
    // Time adds one full turn over the clip, so the spin closes on itself.
    return [=](double time) { return photograph(mesh.yawed(0.2 + time).pitched(-0.04), size, size, half_width); };
}

// Four powerups are drawn as orbs and the others as spinning models. A number without a model has
// a mesh with no faces and gives an empty Animation, which add_powerups tests for.
Animation powerup_animation(Powerup powerup) {
    switch (powerup) {
    case POWERUP_ENERGY:
        return orb(rgb(0xF8B010), {{0.4, -1.1}, {0.15, -0.2}, {0.7, -0.2}, {-0.4, 1.1}, {-0.15, 0.2}, {-0.7, 0.2}});
    case POWERUP_SHIELDS:
        return orb(BLUE, {{0, -0.95}, {0.8, -0.65}, {0.7, 0.35}, {0, 1}, {-0.7, 0.35}, {-0.8, -0.65}});
    case POWERUP_CLOAK:
        return orb(VIOLET, {{0.4, -0.9}, {-0.5, -0.7}, {-0.85, 0}, {-0.5, 0.7}, {0.4, 0.9}, {-0.1, 0.4}, {-0.1, -0.4}});
    case POWERUP_INVULNERABILITY:
        return orb(GREEN,
                   {{0, -1.1}, {0.3, -0.3}, {1.1, 0}, {0.3, 0.3}, {0, 1.1}, {-0.3, 0.3}, {-1.1, 0}, {-0.3, -0.3}});
    default: {
        const Mesh mesh = powerup_mesh(powerup);
        return mesh.faces.empty() ? Animation() : spinning(mesh, POWERUP_SIZE, 1.3);
    }
    }
}

Sound pickup_sound(Powerup powerup) {
    switch (powerup) {
    case POWERUP_LIFE: return SND_EXTRA_LIFE;
    case POWERUP_ENERGY: return SND_ENERGY;
    case POWERUP_SHIELDS: return SND_SHIELDS;
    case POWERUP_BLUE_KEY:
    case POWERUP_RED_KEY:
    case POWERUP_GOLD_KEY: return SND_KEY;
    case POWERUP_LASER:
    case POWERUP_QUAD:
    case POWERUP_VULCAN:
    case POWERUP_SPREADFIRE:
    case POWERUP_PLASMA:
    case POWERUP_FUSION: return SND_WEAPON;
    case POWERUP_CLOAK: return SND_CLOAK;
    case POWERUP_INVULNERABILITY: return SND_INVULNERABLE;
    default: return SND_AMMO;
    }
}

// Takes info by value because the frames are added to this copy before it is stored. The slot must
// already exist.
void add_clip(GameData& data, int number, int frames, ClipInfo info, const Animation& animation) {
    // A rod's frames are stored as textures instead of sprites, which is why the hostage is drawn
    // at TEXTURE_SIZE.
    const auto add = info.rod ? add_texture : add_sprite;
    // Time stops short of 1, so a looping clip does not show its first picture twice: with 4
    // frames it is 0, 0.25, 0.5 and 0.75. The factor 1.0 below prevents whole-number division.
    for (int frame = 0; frame < frames; ++frame)
        info.frames.push_back(
            add(data, "clip" + std::to_string(number), to_image(animation(1.0 * frame / frames)), frame));
    data.clips[number] = info;
}

void add_explosions(GameData& data) {
    // Each explosion has its own seed, so that clips of the same colour do not share a shape.
    add_clip(data, CLIP_FIREBALL, 14, {.duration = 0.9, .light = 4}, explosion(FIRE, 64, 1));
    add_clip(data, CLIP_EXIT_EXPLOSION, 14, {.duration = 1.6, .light = 4}, explosion(FIRE, 80, 2));
    add_clip(data, CLIP_SMALL_EXPLOSION, 10, {.duration = 0.55, .light = 2}, explosion(FIRE, 48, 3));
    add_clip(data, CLIP_LAVA_BURST, 10, {.duration = 0.7, .light = 3}, explosion(rgb(0xF83808), 48, 4));
    add_clip(data, CLIP_BLUE_BURST, 7, {.duration = 0.35, .light = 1}, explosion(BLUE, 32, 5));
    add_clip(data, CLIP_GREEN_BURST, 7, {.duration = 0.35, .light = 1}, explosion(GREEN, 32, 6));
    add_clip(data, CLIP_VIOLET_BURST, 8, {.duration = 0.45, .light = 2}, explosion(VIOLET, 40, 7));
    add_clip(data, CLIP_SHIP_HIT, 6, {.duration = 0.3, .light = 1}, sparks(BLUE, 64, 14, Streaks::alone));
    add_clip(data, CLIP_SPARKS, 6, {.duration = 0.3, .light = 1}, sparks(FIRE, 64, 14));
    add_clip(data, CLIP_MUZZLE_FLASH, 3, {.duration = 0.1, .light = 1}, sparks(FIRE, 24, 7));
    add_clip(data, CLIP_MATERIALISE, 14, {.duration = 1.4, .sound = SND_MATERIALISE, .light = 2},
             sparks(VIOLET, 64, 26, Streaks::into_flash));
    add_clip(data, CLIP_SHIP_APPEARS, 10, {.duration = 0.7, .sound = SND_SHIP_APPEARS, .light = 2},
             sparks(BLUE, 128, 40, Streaks::alone));
    add_clip(data, CLIP_POWERUP_FADES, 8, {.duration = 0.5, .sound = SND_POWERUP_FADES, .light = 1},
             sparks(GREEN, 40, 12));
}

void add_weapon_bodies(GameData& data) {
    add_clip(data, CLIP_PLASMA_BALL, 4, {.duration = 0.25}, glow(GREEN, 24));
    add_clip(data, CLIP_FIRE_BALL, 4, {.duration = 0.25}, glow(FIRE, 32));
    add_clip(data, CLIP_FUSION_BALL, 4, {.duration = 0.2}, glow(VIOLET, 40));
    add_clip(data, CLIP_FLARE, 4, {.duration = 0.3}, glow(rgb(0xF8E890), 16));
    // Time is below 0.25 for frames 0 and 1 of the 8, so the bomb is in its other state for a
    // quarter of each loop.
    add_clip(data, CLIP_BOMB, 8, {.duration = 1}, [](double time) {
        return photograph(bomb_mesh(time < 0.25).yawed(time / 4).pitched(-0.06), 32, 32, 1.15);
    });
}

void add_powerups(GameData& data) {
    // Every number gets an entry, with or without a meaning, because the position in data.powerups
    // has to equal the powerup number.
    for (int number = 0; number < NUM_POWERUPS; ++number) {
        const auto powerup = static_cast<Powerup>(number);
        const Animation animation = powerup_animation(powerup);
        if (animation)
            add_clip(data, powerup_clip(powerup), POWERUP_FRAMES, {.duration = 1.4}, animation);
        // The numbers that mean nothing look like energy, should a level ever hold one.
        data.powerups.push_back(
            {powerup_clip(animation ? powerup : POWERUP_ENERGY), pickup_sound(powerup), POWERUP_RADIUS, 0.6});
    }
    add_clip(data, CLIP_HOSTAGE, 8, {.duration = 0.8, .rod = true},
             [](double time) { return photograph(hostage_mesh(time).yawed(0.5), TEXTURE_SIZE, TEXTURE_SIZE, 1); });
}

// A briefing plays frames 0 to 14 back and forth, or loops frames 0 to 10.
void add_briefing_animations(GameData& data) {
    // LOOP counts the frames of the looping playback, 0 to 10; FRAMES covers the longer one.
    constexpr int FRAMES = 15, LOOP = 11;
    const Mesh reactor = reactor_shape().body;
    // Each frame is drawn over the one before, so none may be see-through.
    const auto on_black = [](const Painting& painting) {
        Image image = to_image(painting);
        std::ranges::replace(image.pixels, TRANSPARENT, nearest_color(BLACK));
        return image;
    };
    for (int frame = 0; frame < FRAMES; ++frame) {
        // Half a turn is spread over LOOP frames, so frame 11 would stand at exactly half a turn.
        // A loop that returns to frame 0 after frame 10 therefore keeps an even step if the two
        // sides look alike.
        const Mesh turned = reactor.yawed(0.5 * frame / LOOP).pitched(-0.04);
        add_texture(data, "reactor", on_black(photograph(turned, TEXTURE_SIZE, TEXTURE_SIZE, REACTOR_RADIUS)), frame);
        // Divides by 14.0, so the door goes from 0 to exactly 1. Unlike in a loop, the end
        // position is wanted here, since playback turns round there.
        add_texture(data, "door", on_black(paint_wall_clip(DOOR_BLUE, frame / (FRAMES - 1.0))), frame);
    }
}

} // namespace

Painting paint_glow(Color color, int size, double phase) {
    return {size, size, [&](double u, double v) {
                const Polar p(u, v);
                // The edge lies between 0.8 and 1 depending on direction and phase, which gives
                // the light a ragged rim that changes from frame to frame.
                const double reach = 0.8 + 0.2 * noise(p.angle, phase, 10, 4, 11);
                // Heat is 1.25 in the middle and stays above 1 out to a quarter of the reach,
                // which makes the white core. It ends at 0.25 at the rim, so the light stops while
                // still coloured.
                return p.radius > reach ? CLEAR : heated(color, 1.25 - p.radius / reach);
            }};
}

void add_sprites(GameData& data) {
    // Must come first, because add_clip writes to slots by number and does not grow the table.
    data.clips.resize(NUM_CLIPS);
    add_explosions(data);
    add_weapon_bodies(data);
    add_powerups(data);
    add_briefing_animations(data);
}

} // namespace datagen::starter
