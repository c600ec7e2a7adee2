// The command-line options that set the game's globals at start-up, and the list that "-help" prints.
#pragma once

#include <string>

bool help_wanted();
void show_commandline_help();

// Everything but the resolutions, the devices and the pilot.
void read_game_options();

// Sets the game's, the automap's and the menus' resolution.
void choose_resolutions();

void read_external_controller_options();

// Each is empty when its option is absent; the pilot also when it names no readable pilot file.
std::string demo_option();
std::string pilot_option();
