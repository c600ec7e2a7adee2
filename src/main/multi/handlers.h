// The handlers of received messages, for the dispatcher alone. A message arrives whole. Where it names its sender,
// that byte has been read and is known to be another player of the game; every other field is the handler's to check.
#pragma once

#include "main/multi/message_io.h"

// delivery.cpp
void zoph_process_packet(int sender, MessageReader& in);
void zoph_gotack(MessageReader& in);

// ship_events.cpp
void multi_do_position(MessageReader& in);
void multi_do_reappear(MessageReader& in);
void multi_do_play_sound(int sender, MessageReader& in);
void multi_do_cloak(int sender);
void multi_do_decloak(int sender);
void multi_do_create_explosion(int sender);
void multi_do_fire(int sender, MessageReader& in);
void multi_do_player_explode(int sender, MessageReader& in);
void multi_do_kill(int sender, MessageReader& in);
void multi_do_score(int sender, MessageReader& in);
void multi_do_req_player(MessageReader& in);

// level_events.cpp
void multi_do_escape(int sender, MessageReader& in);
void multi_do_controlcen_destroy(MessageReader& in);
void multi_do_controlcen_fire(MessageReader& in);
void multi_do_trigger(int sender, MessageReader& in);
void multi_do_door_open(MessageReader& in);
void multi_do_hostage_door_status(MessageReader& in);

// powerup_events.cpp
void multi_do_remobj(MessageReader& in);
void multi_do_create_powerup(int sender, MessageReader& in);
void multi_do_powerup_count(int sender, MessageReader& in);

// robot_control.cpp
void multi_do_claim_robot(int sender, MessageReader& in);
void multi_do_release_robot(int sender, MessageReader& in);
void multi_do_robot_position(int sender, MessageReader& in);
void multi_do_robot_fire(MessageReader& in);

// robot_events.cpp
void multi_do_robot_explode(MessageReader& in);
void multi_do_create_robot(int sender, MessageReader& in);
void multi_do_boss_actions(int sender, MessageReader& in);
void multi_do_create_robot_powerups(int sender, MessageReader& in);

void multi_do_quit(int sender);                       // multi_game.cpp
void multi_do_save_game(MessageReader& in);           // shared_saves.cpp
void multi_do_restore_game(MessageReader& in);        // shared_saves.cpp
void multi_do_message(int sender, MessageReader& in); // chat_receiver.cpp
void multi_do_ping(int sender, MessageReader& in);    // ping.cpp
void multi_do_q3v_ver(int sender, MessageReader& in); // version_exchange.cpp
void reconfig_receive(int sender, MessageReader& in); // host_menu.cpp
