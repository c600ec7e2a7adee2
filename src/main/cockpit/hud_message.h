// Heads-up messages: the one way the game tells the player that something happened. The newest few show at the top of
// the 3D window; the rest stay in a ring from which they can be recalled.
#pragma once

#include <cstdarg>

// What a message is about. The classes are bits, so a message may be of several.
enum HudClass : int {
    HUD_CLASS_KEY_FEEDBACK = 0x1,
    HUD_CLASS_PICKUP_FULL = 0x2,  // a pick-up left lying because the ship can hold no more
    HUD_CLASS_PICKUP_OWNED = 0x4, // a pick-up left lying because the ship has it already
    HUD_CLASS_PICKUP = 0x8,
    HUD_CLASS_CHAT = 0x10,
    HUD_CLASS_KILL = 0x20,
    HUD_CLASS_MULTI = 0x40,
    HUD_CLASS_LEVEL = 0x80,
    HUD_CLASS_GENERAL = 0x100,
    HUD_CLASS_MINE = 0x200, // walls, doors and the reactor
    HUD_CLASS_WEAPON_AUTOSELECT = 0x400,
    HUD_CLASS_WEAPON_SELECT = 0x800,
    HUD_CLASS_DEMO = 0x1000,
    HUD_CLASS_ACKNOWLEDGED = 0x2000,
};

// A longer message is a fatal error: cut outside text to this before showing it.
constexpr int HUD_MESSAGE_MAX_LENGTH = 149;

extern bool MSG_Noredundancy;   // drop messages about pick-ups left lying
extern bool MSG_Playermessages; // in multiplayer games, drop all pick-up messages
extern bool hud_display_all;    // the recall display is on
extern int HUD_nmessages;       // messages on screen

[[gnu::format(printf, 2, 3)]] void hud_message(int message_class, const char* format, ...);

// Adds a message whatever the filters say.
[[gnu::format(printf, 1, 0)]] void HUD_init_message(const char* format, va_list args);

// The message on screen at `position`, 0 being the oldest; empty when there is none.
const char* hud_shown_message(int position);

// Ages the messages and draws them on the current canvas, the 3D window.
void HUD_render_message_frame();

// Prints the newest message above a reduced status-bar window. The cockpit would paint over it, so render_gauges()
// calls this after the cockpit has been drawn.
void HUD_render_background_message();

void HUD_clear_messages();

// Switches the recall display on or off.
void zoph_hud_recall_msgs();

// The prompt, and "game over" on the last life, once the ship has exploded.
void player_dead_message();
