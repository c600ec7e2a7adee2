/*
 * Checks that a peer's save request is announced on one line, with the newline and the control
 * character in its description shown as blanks.
 */
#include "main/multi/shared_saves.h"

#include "main/game/saved_game.h"
#include "scripted_peers.h"

namespace {

using SharedSaves = ScriptedPeers;

TEST_F(SharedSaves, APeersDescriptionIsShownOnOneLine) {
    start();
    const Bytes request = Bytes().u8(NETMSG_SAVE_GAME).u8(3).u32(7).text("two\nlines\001a", SAVE_DESCRIPTION_SIZE);
    EXPECT_EQ(hud_of([&] { receive(request); }), "Saving game #3, 'two lines a'");
}

} // namespace
