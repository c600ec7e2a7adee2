// Which entry of the Gauges table holds which picture. Where a name starts a run, the comment says what follows it.
#pragma once

enum GaugeId : int {
    GAUGE_SHIELDS = 0,       // ten levels, full first
    GAUGE_INVULNERABLE = 10, // ten frames
    GAUGE_ENERGY_LEFT = 21,
    GAUGE_ENERGY_RIGHT = 22,
    GAUGE_NUMBER_PANEL = 23,
    GAUGE_COCKPIT_KEYS = 24,    // blue, gold, red; then the three unlit
    GAUGE_STATUS_BAR_KEYS = 30, // likewise
    GAUGE_STATUS_BAR_ENERGY = 36,
    GAUGE_LIVES = 37,
    GAUGE_SHIPS = 38,             // one for each player colour
    GAUGE_RETICLE_CROSS = 46,     // unlit, lit
    GAUGE_RETICLE_PRIMARY = 48,   // not ready, ready, quad
    GAUGE_RETICLE_SECONDARY = 51, // not ready, either wing ready; not ready, centre ready
    GAUGE_HOMING_LIGHT_ON = 56,
    GAUGE_HOMING_LIGHT_OFF = 57,
    GAUGE_SMALL_RETICLE_CROSS = 58,
    GAUGE_SMALL_RETICLE_PRIMARY = 60,
    GAUGE_SMALL_RETICLE_SECONDARY = 63,
    GAUGE_HUD_KEYS = 68, // blue, gold, red
    GAUGE_COUNT = 71,
};

constexpr int SHIELD_GAUGE_LEVELS = 10;
constexpr int INVULNERABLE_GAUGE_FRAMES = 10;
constexpr int KEY_GAUGE_COLORS = 3;
