// The colours on display: loading, tinting and fading them.
#include "graphics2d/palette.h"

#include "core/fix.h"
#include "graphics2d/screen.h"

#include <SDL.h>
#include <algorithm>
#include <span>

Palette gr_current_pal;
// Starts true, so until a palette is loaded, tints are ignored and a fade-out returns 0 at once.
bool gr_palette_faded_out = true;

namespace {

constexpr int HARDWARE_SCALE = 4; // from our six bits to its eight

int gr_palette_gamma = 0;
std::array<int, 3> last_step_up{};

const SDL_Palette* display_palette() {
    const SDL_Surface* surface = gr_screen_surface();
    return surface ? surface->format->palette : nullptr;
}

// Shows level(i) as the i-th component of the palette.
template <class Level> void show_colors(Level level) {
    // Clamping comes before scaling, so a tint or gamma that pushes a component out of range stops
    // at the limit instead of wrapping round in the Uint8.
    const auto hardware = [&](int i) { return Uint8(std::clamp(level(i), 0, MAX_COLOR_COMPONENT) * HARDWARE_SCALE); };
    std::array<SDL_Color, PALETTE_COLORS> colors;
    for (int i = 0; i < PALETTE_COLORS; ++i)
        colors[i] = {hardware(3 * i), hardware(3 * i + 1), hardware(3 * i + 2), 0};
    SDL_SetColors(gr_screen_surface(), colors.data(), 0, PALETTE_COLORS);
}

enum class Fade { In, Out };

// Shows the palette at evenly spaced strengths. With a level of 30 and 10 steps the change is 3 a
// step, so step 4 shows 12 on the way in and 18 on the way out. At least one step is taken, which
// also keeps the division below from dividing by zero.
void fade(const Palette& palette, int steps, Fade direction) {
    gr_current_pal = palette;
    steps = std::max(steps, 1);
    std::array<fix, std::tuple_size_v<Palette>> change;
    std::ranges::transform(gr_current_pal, change.begin(), [steps](int level) { return i2f(level) / steps; });
    for (int step = 1; step <= steps; ++step) {
        show_colors([&](int i) {
            return f2i(direction == Fade::In ? step * change[i] : i2f(gr_current_pal[i]) - step * change[i]);
        });
    }
}

} // namespace

int gr_palette_get_gamma() { return gr_palette_gamma; }

void gr_palette_set_gamma(int gamma) {
    gamma = std::clamp(gamma, 0, MAX_GAMMA);
    if (gamma == gr_palette_gamma)
        return;
    gr_palette_gamma = gamma;
    // While the screen is faded out the new gamma is just stored; the next load applies it.
    if (!gr_palette_faded_out)
        gr_palette_load(gr_palette);
}

void gr_palette_load(const Palette& palette) {
    // The clamped copy is kept even when there is no display palette to show it on. Gamma is added
    // for display and not stored here.
    std::ranges::transform(palette, gr_current_pal.begin(),
                           [](int level) { return uint8_t(std::min(level, MAX_COLOR_COMPONENT)); });
    if (!display_palette())
        return;
    show_colors([](int i) { return gr_current_pal[i] + gr_palette_gamma; });
    gr_palette_faded_out = false;
    init_computed_colors();
}

void gr_palette_read(Palette& palette) {
    const SDL_Palette* shown = display_palette();
    if (!shown)
        return;
    auto out = palette.begin();
    // Undoes the hardware scale, so a shown 252 reads back as 63, with gamma or tint still
    // included.
    for (const SDL_Color& color : std::span(shown->colors, PALETTE_COLORS))
        for (const Uint8 level : {color.r, color.g, color.b})
            *out++ = level / HARDWARE_SCALE;
}

void gr_palette_clear() {
    if (!display_palette())
        return;
    show_colors([](int) { return 0; });
    gr_palette_faded_out = true;
}

void gr_palette_step_up(int red, int green, int blue) {
    const std::array tint{red, green, blue};
    if (gr_palette_faded_out || tint == last_step_up)
        return;
    last_step_up = tint;
    // Each tint starts from gr_palette, so successive tints do not add up. Component 7 is the
    // green of colour 2, and 7 % 3 picks the green tint.
    if (display_palette())
        show_colors([&](int i) { return gr_palette[i] + tint[i % 3] + gr_palette_gamma; });
}

int gr_palette_fade_out(const Palette& palette, int steps) {
    if (gr_palette_faded_out)
        return 0;
    if (!display_palette())
        return -1;
    fade(palette, steps, Fade::Out);
    gr_palette_faded_out = true;
    return 0;
}

int gr_palette_fade_in(const Palette& palette, int steps) {
    if (!gr_palette_faded_out)
        return 0;
    if (!display_palette())
        return -1;
    fade(palette, steps, Fade::In);
    // The fade steps leave gamma out; this load adds it, clears the faded-out flag and sets up the
    // computed colours again.
    gr_palette_load(palette);
    return 0;
}
