// The synchronisations that both machines of a serial or modem game pass through together: at connection, at the
// start of a game, and at the start and the end of each level. Each side repeats its record once a second until the
// other has confirmed it.
#pragma once

#include "main/game/player.h"
#include "main/multi/messages.h"

#include <optional>

// One record serves every occasion, so some fields have more than one meaning.
struct com_sync_pack {
    uint8_t link_format;
    int32_t lot_or_reactor_life; // connecting: a random number, the larger makes the master; game start: seconds
    int8_t level;                // at a level's end: the FirstExit
    uint8_t start_or_difficulty; // level start: the start position; game start: the difficulty
    uint8_t game_mode;
    char callsign[CALLSIGN_LEN + 1];
    std::array<int16_t, 2> kills; // of players 0 and 1
    uint16_t level_checksum;
    uint8_t sync_id; // at a level's start the low byte of its number
    char mission_name[9];
    int16_t times_killed;
    uint8_t game_flags;
};

template <class Stream> void fields(Stream& s, com_sync_pack& p) {
    s(p.link_format, p.lot_or_reactor_life, p.level, p.start_or_difficulty, p.game_mode, p.callsign, p.kills,
      p.level_checksum, p.sync_id, p.mission_name, p.times_killed, p.game_flags);
}

constexpr uint8_t SYNC_ID_GAME_START = 0;
constexpr uint8_t SYNC_ID_LEVEL_END = 253;
constexpr uint8_t SYNC_ID_CONNECTION = 255;

extern com_sync_pack my_sync;
extern com_sync_pack other_sync; // its texts are terminated; its numbers are the reader's to check

// Exchanges the records behind a waiting menu. False when either side gave up.
bool com_sync(uint8_t id);
void com_process_sync(MessageBytes message);

enum SyncStatus : uint8_t { SYNC_ABORTED, SYNC_RECORD_RECEIVED };
void serial_sync_abort(SyncStatus status);

// The first exchange over a new link. The master is player 0 and sets up the games: the side that dialled, or on a
// cable (no value) the side with the luckier draw.
bool com_connect(std::optional<bool> master);

// On failure both show a message and leave through LeaveGame.
int com_level_sync(); // always 0
void com_endlevel(bool& secret);
