/*
 * Supplies every wall texture with a picture, including animated surfaces and doors. Effects are
 * painted as loops and their first frame becomes the texture's bitmap, door clips put each frame
 * into a texture slot of its own, and paint_surface fills whatever is still empty. That order
 * matters, because add_walls recognises a finished texture only by its bitmap no longer being 0.
 * The painters are plain functions of a phase, so animate can sample any of them at even steps.
 */
#include "datagen/starter/walls.h"

#include "datagen/art/noise.h"
#include "datagen/starter/palette.h"
#include "datagen/starter/sound_numbers.h"
#include "datagen/starter/surfaces.h"

#include <cmath>

namespace datagen::starter {

namespace {

constexpr int SIZE = TEXTURE_SIZE;

// The values are positions in data.effects. The boss gate is fixed at 53, so the table has 54
// entries and those from 10 to 52 stay at their defaults.
enum Effect {
    EFFECT_LAVA,
    EFFECT_FUEL_STATION,
    EFFECT_ROBOT_MAKER,
    EFFECT_REACTOR_WALL,
    EFFECT_ENERGY_FIELD,
    EFFECT_ALARM_AT_REST,
    EFFECT_ALARM,
    EFFECT_GRAPH,
    EFFECT_RADAR,
    EFFECT_MONITOR_FAILING,
    EFFECT_BOSS_GATE = 53,
    NUM_EFFECTS
};

// Each painter takes the phase of its loop, from 0 to 1.

double pulse(double phase) { return 0.5 + 0.5 * std::sin(phase * TURN); }

Painting lava(double phase) {
    return {SIZE, SIZE, [&](double u, double v) {
                // The position sways with the phase, so the crust seems to float. The factor 2 is
                // whole, which makes the sway match at opposite edges of the wall.
                const Cell crust = cell_at(u + 0.03 * pulse(2 * v + phase), v + 0.03 * pulse(2 * u + phase), 4, 7);
                // Hottest at the joints between plates, where to_edge is 0. Adding the tint to the
                // phase lets each plate glow in its own time instead of all together.
                const double heat = 0.25 + 0.6 * smoothstep(0.4, 0, crust.to_edge) + 0.12 * pulse(phase + crust.tint);
                return gradient({rgb(0x300400), rgb(0xB01808), rgb(0xF87008), rgb(0xFCE860)},
                                heat + 0.6 * (fractal(u, v, 8, 7, 3) - 0.55));
            }};
}

Painting fuel_station(double phase) {
    Painting wall = paint_metal(rgb(0x887848), 60);
    for (int x = 3; x < SIZE; x += 16) {
        wall.shade({x, 0, 10, SIZE}, [&](double u, double v) {
            // Here u and v run over one tube and not the whole wall, so the sine is 0 at both
            // sides of it. Tubes are 16 apart, which puts each a quarter of a loop ahead of the
            // one to its left.
            const double charge = std::sin(u * TURN / 2) * (0.55 + 0.45 * pulse(2 * v + phase + x / 64.0));
            return gradient({rgb(0x583000), rgb(0xF0B010), rgb(0xFCFCC0)}, charge);
        });
        wall.bevel({x - 1, -1, 12, SIZE + 2}, -0.3);
    }
    return wall;
}

// Rings that sink toward the middle of a frame.
Painting vortex(Color color, double phase, int arms) {
    Painting wall = paint_panels(rgb(0x686878), 3);
    wall.shade(wall.bounds().inset(5), [&](double u, double v) {
        const double radius = 2 * std::hypot(u - 0.5, v - 0.5), angle = std::atan2(v - 0.5, u - 0.5) / TURN;
        // As the phase grows, a ring has to move to a smaller radius to keep its value, hence the
        // sinking. The number of arms must be whole for the pattern to close where the angle
        // jumps: 0 gives plain rings and 3 a spiral.
        const double glow = 0.55 * pulse(3 * radius + arms * angle + phase) + 0.5 * (1 - radius);
        // Clear outside the circle leaves the panels painted beneath visible in the corners.
        return radius > 1 ? CLEAR : gradient({color * 0.1, color * 0.6, color, WHITE}, glow);
    });
    wall.ring({32, 32}, 29, 3, rgb(0xA8ACB8));
    return wall;
}

Painting robot_maker(double phase) { return vortex(rgb(0xD040F0), phase, 0); }
Painting boss_gate(double phase) { return vortex(rgb(0xF83018), phase, 3); }

Painting reactor_wall(double phase) {
    Painting wall = paint_panels(rgb(0x7880A0), 4);
    paint_pipe(wall, {0, 23, SIZE, 18}, rgb(0x606878));
    // Each light trails its left neighbour by a quarter of the loop. With the 4 frames that
    // add_effects asks for, the brightest light moves one place to the right per frame.
    for (int cell = 0; cell < 4; ++cell)
        paint_light(wall, {cell * 16 + 1, 26, 14, 12}, rgb(0x40C8F8), 0.5 + 0.7 * pulse(phase - cell / 4.0));
    return wall;
}

Painting energy_field(double phase) {
    return {SIZE, SIZE, [&](double u, double v) {
                // The noise drifts sideways by one whole wall per loop and bends the six bands,
                // while the phase also moves them along v.
                const double wave = pulse(6 * v + 1.6 * noise(u + phase, v, 4, 3, 9) + phase);
                // Only the crests are painted and the rest stays see-through. A full crest gives
                // 0.22 / 0.26, or 0.85, so the bands come close to white without reaching it.
                return wave < 0.78 ? CLEAR : gradient({rgb(0x2850F8), rgb(0x58C8F0), WHITE}, (wave - 0.78) / 0.26);
            }};
}

Painting alarm_lamp(Color color, double brightness) {
    Painting overlay(SIZE, SIZE);
    paint_light(overlay, {20, 22, 24, 20}, color, brightness);
    overlay.fill({31, 22, 2, 20}, rgb(0x404048));
    overlay.fill({20, 31, 24, 2}, rgb(0x404048));
    return overlay;
}

// Ignores the phase but takes it all the same, to fit the function type that animate expects.
Painting alarm_at_rest(double) { return alarm_lamp(rgb(0xF0D8A0), 1); }
Painting alarm(double phase) { return alarm_lamp(rgb(0xFC1810), 0.25 + 0.85 * pulse(phase)); }

Painting monitor(const Painting::Shader& screen) {
    constexpr Rect CASING{8, 12, 48, 40};
    Painting overlay(SIZE, SIZE);
    overlay.paste(paint_metal(rgb(0x787C84), 61, CASING.width, CASING.height), CASING.x, CASING.y);
    overlay.bevel(CASING);
    // The screen is 40 by 32 pixels, the casing less 4 on each side. The screen painters use these
    // two numbers to turn u and v into pixels.
    overlay.shade(CASING.inset(4), screen);
    overlay.bevel(CASING.inset(3), -0.3);
    return overlay;
}

Painting graph_monitor(double phase) {
    return monitor([&](double u, double v) {
        // Two waves drift in opposite directions, so the curve changes its shape and does not
        // merely scroll. It stays between 0.15 and 0.85, clear of the screen's edges.
        const double trace = 0.15 + 0.45 * pulse(2 * u + phase) + 0.25 * pulse(5 * u - phase);
        const bool grid = static_cast<int>(u * 40) % 8 == 0 || static_cast<int>(v * 32) % 8 == 0;
        return std::abs(v - trace) < 0.05 ? rgb(0x70FC70) : grid ? rgb(0x085018) : rgb(0x041C08);
    });
}

Painting radar_monitor(double phase) {
    return monitor([&](double u, double v) {
        // The factors 2.5 and 2 have the same ratio as 40 to 32 pixels, which keeps the rings
        // round.
        const double x = (u - 0.5) * 2.5, y = (v - 0.5) * 2, radius = std::hypot(x, y);
        // How far, in turns, a point lies behind the beam. Adding 1.5 keeps the value positive
        // before fmod, which would otherwise return negative remainders.
        const double behind_sweep = std::fmod(phase + 1.5 - std::atan2(y, x) / TURN, 1);
        const double glow = 0.2 + 0.8 * smoothstep(0.35, 0, behind_sweep) + 0.3 * (pulse(radius * 3) > 0.9);
        return rgb(0xF8A020) * (radius < 0.95 ? glow : 0.06);
    });
}

Painting failing_monitor(double phase) {
    return monitor([&](double u, double v) {
        // The phase shifts the rows by a large amount, so each frame shows different static. It
        // also fades: the last of 5 frames has a phase of 0.8 and a fifth of the brightness.
        return WHITE * ((1 - phase) * random_at(static_cast<int>(u * 20), static_cast<int>(v * 32 + phase * 999)));
    });
}

// The borders between random cells serve as cracks in a dark screen.
Painting broken_monitor() {
    return monitor([](double u, double v) { return WHITE * (cell_at(u, v, 4, 62).to_edge < 0.08 ? 0.35 : 0.04); });
}

// Paints the loop, attaches it to a texture and returns the stored entry for further settings. The
// reference points into data.effects, so that table must not be resized while it is in use.
EffectInfo& animate(GameData& data, Effect effect, Texture texture, Painting (*paint)(double), int frames = 8,
                    double duration = 0.8) {
    EffectInfo& info = data.effects[effect];
    for (int frame = 0; frame < frames; ++frame)
        info.clip.frames.push_back(
            add_texture(data, "effect" + std::to_string(effect), to_image(paint(1.0 * frame / frames)), frame));
    info.clip.duration = duration;
    info.wall_texture = texture;
    // Replaces the whole texture entry, so other properties of the texture have to be set after
    // this call.
    data.textures[texture] = {.bitmap = info.clip.frames.front(), .effect = effect};
    return info;
}

// Both monitors break in the same way. The texture and effect named here are filled in by
// add_effects, and the explosion clip by add_sprites.
void make_destructible(EffectInfo& monitor) {
    monitor.destroyed_texture = TEX_MONITOR_BROKEN;
    monitor.destroyed_effect = EFFECT_MONITOR_FAILING;
    monitor.destroyed_clip = CLIP_SMALL_EXPLOSION;
    monitor.destroyed_size = 7;
    monitor.sound = SND_MONITOR_HUM;
}

void add_effects(GameData& data) {
    data.effects.resize(NUM_EFFECTS);
    animate(data, EFFECT_LAVA, TEX_LAVA, lava, 8, 1.4);
    // Must follow animate, which would reset these two fields.
    data.textures[TEX_LAVA].is_volatile = true;
    data.textures[TEX_LAVA].damage = 8;
    animate(data, EFFECT_FUEL_STATION, TEX_FUEL_STATION, fuel_station);
    animate(data, EFFECT_ROBOT_MAKER, TEX_ROBOT_MAKER, robot_maker, 6);
    animate(data, EFFECT_BOSS_GATE, TEX_BOSS_GATE, boss_gate, 6, 0.5);
    animate(data, EFFECT_REACTOR_WALL, TEX_REACTOR_WALL, reactor_wall, 4);
    animate(data, EFFECT_ENERGY_FIELD, TEX_ENERGY_FIELD, energy_field);
    // The lamp at rest needs only one frame. It names the flashing alarm as its critical clip, and
    // that effect is given a spare texture so that it does not take over the lamp's own.
    animate(data, EFFECT_ALARM_AT_REST, TEX_LAMP_ALARM, alarm_at_rest, 1).critical_clip = EFFECT_ALARM;
    animate(data, EFFECT_ALARM, TEX_ALARM_SPARE, alarm, 4, 0.65).is_critical = true;
    make_destructible(animate(data, EFFECT_GRAPH, TEX_MONITOR_GRAPH, graph_monitor, 6, 1));
    make_destructible(animate(data, EFFECT_RADAR, TEX_MONITOR_RADAR, radar_monitor, 6, 1.2));
    animate(data, EFFECT_MONITOR_FAILING, TEX_MONITOR_FAILING, failing_monitor, 5);
    // A still picture without an effect. It has to be set here, because paint_surface has no case
    // for it and would fail.
    data.textures[TEX_MONITOR_BROKEN].bitmap = add_texture(data, "broken", to_image(broken_monitor()));
}

void add_wall_clip(GameData& data, WallClip clip) {
    WallClipInfo info{.duration = 0.8, .open_sound = SND_DOOR_OPENS, .close_sound = SND_DOOR_CLOSES};
    info.flags = WallClipInfo::BASE_TEXTURE;
    // The special cases assign a whole new value, so duration, sounds and flags not named in them
    // fall back to the defaults of WallClipInfo.
    if (clip == DOOR_HIDDEN)
        info = {.open_sound = SND_ROCK_SLIDES, .close_sound = SND_ROCK_SLIDES, .flags = WallClipInfo::HIDDEN};
    if (clip == WALL_BLASTABLE)
        info = {.flags = WallClipInfo::BASE_TEXTURE | WallClipInfo::EXPLODES};
    // Dividing by one less than the number of frames takes the last frame to exactly 1, the end of
    // the movement.
    for (int frame = 0; frame < WALL_CLIP_FRAMES; ++frame) {
        const Image image = to_image(paint_wall_clip(clip, frame / (WALL_CLIP_FRAMES - 1.0)));
        // These frames are texture numbers, unlike those of an effect, which are the bitmap
        // numbers returned by add_texture.
        info.frames.push_back(wall_clip_texture(clip, frame));
        data.textures[info.frames.back()].bitmap = add_texture(data, "door" + std::to_string(clip), image, frame);
    }
    data.wall_clips.push_back(info);
}

} // namespace

void add_walls(GameData& data) {
    data.textures.resize(NUM_TEXTURES);
    add_effects(data);
    // Clips are appended, so going through them in order is what makes a clip's number its
    // position in data.wall_clips.
    for (int clip = 0; clip < NUM_WALL_CLIPS; ++clip)
        add_wall_clip(data, static_cast<WallClip>(clip));
    for (int texture = 0; texture < NUM_TEXTURES; ++texture)
        if (int& bitmap = data.textures[texture].bitmap; bitmap == 0)
            bitmap = add_texture(data, "wall" + std::to_string(texture),
                                 to_image(paint_surface(static_cast<Texture>(texture))));
}

} // namespace datagen::starter
