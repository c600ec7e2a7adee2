/*
 * Holds the demo state and lends Game_mode the recording's value during playback; afterwards
 * Game_mode becomes GAME_MODE_NORMAL, not its earlier value.
 */
#include "main/demo/demo_state.h"

#include "main/game/game_mode.h"

int Newdemo_state = DEMO_STATE_NONE;
int Newdemo_vcr_state = VCR_PLAY;
int Newdemo_game_mode = GAME_MODE_NORMAL;
bool zoph_demo_paused = false;

RecordedGameMode::RecordedGameMode() {
    if (demo_playing())
        Game_mode = Newdemo_game_mode;
}

RecordedGameMode::~RecordedGameMode() {
    if (demo_playing())
        Game_mode = GAME_MODE_NORMAL;
}
