/*
 * Passes the command line straight on and returns the result as the exit status.
 */
#include "main/game/startup.h"

int main(int argc, char** argv) { return korvane_main(argc, argv); }
