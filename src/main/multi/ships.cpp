/*
 * Turns the ships of other players into ghosts and back, and dresses them in their colours. Both
 * changes set the type and the movement first and then call multi_reset_player_object, which
 * decides from the type whether the ship is drawn and then paints it. Painting fills a row of
 * multi_player_textures that all ships of that colour share. The text helpers give names the same
 * colour in HUD messages.
 */
#include "main/multi/ships.h"

#include "main/cockpit/player_colors.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/polymodel.h"
#include "main/multi/peers.h"
#include "main/multi/robots.h"
#include "main/world/physics.h"
#include "net/protocol/records.h"

std::array<std::array<uint16_t, PLAYER_SHIP_TEXTURES>, MAX_PLAYERS - 1> multi_player_textures;

namespace {

constexpr int COLORED_TEXTURES = 2; // the last two of the ship's
constexpr int FIRST_COLORED_TEXTURE = PLAYER_SHIP_TEXTURES - COLORED_TEXTURES;

uint16_t object_bitmap(int slot) { return is_index_of(slot, ObjBitmaps) ? ObjBitmaps[slot] : BOGUS_BITMAP; }

// Expects a colour of 1 or more. Texture 5 in colour 2 is the second coloured one of the second
// pair, First_multi_bitmap_num + 2 + 1. The other textures come from the model and are alike in
// all colours.
uint16_t ship_texture(int texture, int color) {
    if (texture >= FIRST_COLORED_TEXTURE)
        return object_bitmap(First_multi_bitmap_num + COLORED_TEXTURES * (color - 1) + texture - FIRST_COLORED_TEXTURE);
    const int pointer = Polygon_models[Player_ship->model_num].first_texture_slot + texture;
    return is_index_of(pointer, ObjBitmapPtrs) ? object_bitmap(ObjBitmapPtrs[pointer]) : BOGUS_BITMAP;
}

object* ship_of_another(int player) { return player == Player_num ? nullptr : ship_of(player); }

} // namespace

// One bit for each player: a vector of 6 puts players 1 and 2 in team 1 and the others in team 0.
int get_team(int player) { return in_range(player, MAX_PLAYERS) ? Netgame.team_vector >> player & 1 : 0; }

// The added one keeps colour 0 from becoming a zero byte, which would end a C string.
char hud_color_byte(int player) { return static_cast<char>(worn_color(player) + 1); }

std::string in_player_color(int player, std::string_view text) {
    constexpr char SET_COLOR = 2;
    constexpr char RESTORE_COLOR = 4;
    return std::string{SET_COLOR, hud_color_byte(player)}.append(text) + RESTORE_COLOR;
}

std::string colored_name(int player) { return in_player_color(player, Players[player].name); }

void multi_paint_ship(object& ship, int color) {
    // Colour 0 has no row in the table, so an unknown colour falls back to the model's own
    // textures.
    ship.polyobj.alt_textures = in_range(color, MAX_PLAYERS) ? color : 0;
    if (ship.polyobj.alt_textures == 0)
        return;
    for (int texture = 0; texture < PLAYER_SHIP_TEXTURES; texture++)
        multi_player_textures[color - 1][texture] = ship_texture(texture, color);
}

void multi_reset_player_object(object& ship) {
    physics_info& physics = ship.physics;
    physics.velocity = physics.thrust = physics.rotvel = physics.rotthrust = vmd_zero_vector;
    physics.turnroll = 0;
    physics.mass = Player_ship->mass;
    physics.drag = Player_ship->drag;
    physics.flags &= ~(PHYSICS_FLAG_TURNROLL | PHYSICS_FLAG_LEVELLING | PHYSICS_FLAG_WIGGLE);

    ship.render_type = ship.type == OBJECT_TYPE_GHOST ? RENDER_TYPE_NONE : RENDER_TYPE_POLYGON_MODEL;
    ship.polyobj.model_num = Player_ship->model_num;
    ship.polyobj.subobj_flags = 0;
    ship.polyobj.anim_angles = {};
    ship.polyobj.tmap_override = -1;
    multi_paint_ship(ship, worn_color_number(ship.id));
    // Also clears any mark for removal, so the object survives.
    ship.flags = 0;
}

void multi_make_player_ghost(int player) {
    object* ship = ship_of_another(player);
    if (!ship)
        return;
    ship->type = OBJECT_TYPE_GHOST;
    ship->movement_type = MOVEMENT_TYPE_NONE;
    multi_reset_player_object(*ship);
    multi_strip_robots(player);
}

void multi_make_ghost_player(int player) {
    object* ship = ship_of_another(player);
    if (!ship)
        return;
    ship->type = OBJECT_TYPE_PLAYER;
    ship->movement_type = MOVEMENT_TYPE_PHYSICS;
    multi_reset_player_object(*ship);
}
