/*
 * Turns the state of the selected weapons into picture numbers, adds each number to the first
 * gauge of its part and draws the parts at offsets from the middle of the canvas. In demos and in
 * team or cooperative games it then casts a ray ahead of the local ship and prints the name of a
 * player it hits. Both weapon pictures are worked out before anything is drawn, because the cross
 * depends on the two of them.
 */
#include "main/cockpit/reticle.h"

#include "graphics2d/font.h"
#include "main/cockpit/gauge_ids.h"
#include "main/cockpit/hud_message.h"
#include "main/cockpit/player_colors.h"
#include "main/cockpit/readout.h"
#include "main/demo/demo_state.h"
#include "main/game/player_fire.h"
#include "main/multi/ships.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_select.h"
#include "main/world/object.h"
#include "main/world/ray_cast.h"

#include <optional>

bool Show_reticle_name = true;

namespace {

constexpr int SMALL_RETICLE_MAX_WIDTH = 200;
constexpr int CENTER_LAUNCHER_PICTURES = 3; // offset within the secondary pictures
constexpr fix NAME_RANGE = 1024_fx;
constexpr int NAME_OFFSET_Y = 12;

struct ReticlePart {
    int first_gauge;
    Pixel offset; // from the centre
};

struct Reticle {
    ReticlePart cross, primary, secondary;
};

constexpr Reticle BIG_RETICLE{
    {GAUGE_RETICLE_CROSS, {-4, -2}}, {GAUGE_RETICLE_PRIMARY, {-15, 6}}, {GAUGE_RETICLE_SECONDARY, {-12, 1}}};
constexpr Reticle SMALL_RETICLE{{GAUGE_SMALL_RETICLE_CROSS, {-2, -1}},
                                {GAUGE_SMALL_RETICLE_PRIMARY, {-8, 2}},
                                {GAUGE_SMALL_RETICLE_SECONDARY, {-6, -2}}};

// 0 is not ready, 1 ready and 2 ready with quad lasers. The last needs the laser itself selected:
// the Vulcan gives 1 even with quad lasers on board.
int primary_picture() {
    if (!allowed_to_fire_laser() || player_has_weapon(Primary_weapon, WeaponKind::primary) != HAS_ALL)
        return 0;
    return Primary_weapon == PRIMARY_LASER && (local_player().flags & PLAYER_FLAG_QUAD_LASERS) ? 2 : 1;
}

int secondary_picture() {
    const bool ready =
        allowed_to_fire_missile() && player_has_weapon(Secondary_weapon, WeaponKind::secondary) == HAS_ALL;
    // The centre launcher has its own pair, 3 when not ready and 4 when ready, so this test has to
    // come before the early return of 0.
    if (Secondary_weapon >= SECONDARY_PROXIMITY)
        return CENTER_LAUNCHER_PICTURES + ready;
    if (!ready)
        return 0;
    return Missile_gun & 1 ? 1 : 2;
}

void draw_part(const ReticlePart& part, int picture) {
    // On a 320 by 200 canvas the big primary part lands at (145, 106), from 160 - 15 and 100 + 6.
    draw_gauge({canvas_width() / 2 + part.offset.x, canvas_height() / 2 + part.offset.y}, part.first_gauge + picture);
}

std::optional<int> player_in_sights() {
    const int own_ship = local_player().object_num;
    const object& ship = Objects[own_ship];
    const fvi_info hit = find_vector_intersection({
        .p0 = ship.pos,
        .p1 = ship.pos + ship.orient.forward * NAME_RANGE,
        .startseg = ship.segnum,
        .thisobjnum = own_ship,
        .flags = FVI_QUERY_CHECK_OBJECTS | FVI_QUERY_PASS_TRANSPARENT_WALLS,
    });
    if (hit.hit_type != HIT_TYPE_OBJECT)
        return {};
    const object& target = Objects[hit.hit_object];
    // The caller uses the id as an index into Players, hence the check against MAX_PLAYERS.
    if (target.type != OBJECT_TYPE_PLAYER || target.id >= MAX_PLAYERS)
        return {};
    return target.id;
}

void show_name_in_sights() {
    const std::optional<int> target = player_in_sights();
    // The empty case is tested first, since the rest reads the target. In a live team game an
    // opponent stays unnamed; a demo names both sides.
    if (!target || (is_team_game() && !demo_playing() && get_team(*target) != get_team(Player_num)))
        return;
    use_small_font();
    set_text_color(worn_color(*target));
    gr_string(TEXT_CENTERED, canvas_height() / 2 + NAME_OFFSET_Y, Players[*target].name);
}

} // namespace

void show_reticle(bool force_big) {
    if (hud_display_all)
        return;

    // A canvas 200 wide still gets the small reticle, one of 201 the big one.
    const Reticle& reticle = force_big || canvas_width() > SMALL_RETICLE_MAX_WIDTH ? BIG_RETICLE : SMALL_RETICLE;
    const int primary = primary_picture();
    const int secondary = secondary_picture();
    draw_part(reticle.cross, primary != 0 || secondary != 0);
    draw_part(reticle.primary, primary);
    draw_part(reticle.secondary, secondary);

    if (demo_playing() || (Show_reticle_name && (is_cooperative() || is_team_game())))
        show_name_in_sights();
}
