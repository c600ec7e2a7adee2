// The program's entry: brings every subsystem up, then alternates between the menu and the game.
#pragma once

// Values of Auto_demo.
constexpr int AUTO_DEMO_STOPPED = -1; // the user has just stopped it
constexpr int AUTO_DEMO_OFF = 0;
constexpr int AUTO_DEMO_ON = 1;

// Values of start_net_immediately.
constexpr int START_NET_NONE = 0;
constexpr int START_NET_HOST = 1;
constexpr int START_NET_JOIN = 2;

extern int Auto_demo;
extern int start_net_immediately;

// Returns the program's exit status.
int korvane_main(int argc, char** argv);
