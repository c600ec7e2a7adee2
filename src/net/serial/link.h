// The link between the two machines of a serial or modem game: what is sent in each game frame, where received
// messages go, and what happens when the other side falls silent or the carrier drops.
#pragma once

#include "main/multi/messages.h"

struct menu_item;

// Where received messages go.
enum LinkMode {
    LINK_PLAYING,
    LINK_BETWEEN_LEVELS, // to the game, as during the exit sequence
    LINK_SYNCHRONISING,
    LINK_IN_MENUS,
};

// What one side's menu tells the other's.
enum MenuChoice : uint8_t {
    CHOICE_NONE,
    CHOICE_ASK_TO_START,
    CHOICE_REFUSE_TO_START,
    CHOICE_AGREE_TO_START,
    CHOICE_WITHDRAW,
    CHOICE_HANG_UP,
};

extern bool com_open; // the link may use the port
extern LinkMode com_process_mode;
extern MenuChoice other_menu_choice; // received in the last menu poll
extern int OtherPlayer;

void com_enable();  // opens the link, if the port is open
void com_disable(); // hangs up
void com_flush();

// Sends the frame 1 + `priority` times. False when the link is not open.
bool com_send_data(MessageBytes message, int priority);
void com_send_choice(MenuChoice choice);

// Handles what has arrived. It stops early when that changes the mode or brings a menu choice.
void com_process_input();

void com_do_frame();
void com_heard_from_peer(); // starts the ten seconds after which silence is reported

// The poll of the serial menus: closes them when the other side has done something.
void com_menu_poll(std::span<menu_item> items, int& key, int current);

void serial_leave_game(); // the game ends, the link stays
void com_abort();         // the link ends too
void com_hangup();        // the same, after telling the other side
