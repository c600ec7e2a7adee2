// Whether a demo is being recorded or played, and how.
#pragma once

// Values of Newdemo_state.
constexpr int DEMO_STATE_NONE = 0;
constexpr int DEMO_STATE_RECORDING = 1;
constexpr int DEMO_STATE_PLAYBACK = 2;
constexpr int DEMO_STATE_PAUSED = 3; // recording, but suspended until the next level starts

// Values of Newdemo_vcr_state.
constexpr int VCR_PLAY = 2;
constexpr int VCR_PAUSED = 3;
constexpr int VCR_REWIND = 4;
constexpr int VCR_FAST_FORWARD = 5;
constexpr int VCR_FRAME_FORWARD = 6;
constexpr int VCR_FRAME_BACK = 7;
constexpr int VCR_PRINT_SCREEN = 8;

extern int Newdemo_state;
extern int Newdemo_vcr_state;
extern int Newdemo_game_mode; // Game_mode of the recording; Game_mode itself is 0 during playback
extern bool zoph_demo_paused; // the user has paused the recording

inline bool demo_recording() { return Newdemo_state == DEMO_STATE_RECORDING; }
inline bool demo_playing() { return Newdemo_state == DEMO_STATE_PLAYBACK; }
// Recording, or suspended between levels.
inline bool demo_recording_open() { return demo_recording() || Newdemo_state == DEMO_STATE_PAUSED; }

// During playback, gives Game_mode the recording's value for as long as it lives.
class RecordedGameMode {
public:
    RecordedGameMode();
    ~RecordedGameMode();
    RecordedGameMode(const RecordedGameMode&) = delete;
    RecordedGameMode& operator=(const RecordedGameMode&) = delete;
};
