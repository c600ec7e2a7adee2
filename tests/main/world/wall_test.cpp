/*
 * Checks what walls let through and how they open, shut and break, in a corridor where a wall
 * normally has a twin on the neighbouring segment's side. A door set going by wall_open_door gets
 * an entry in ActiveDoors, counted by Num_open_doors, and wall_frame_process moves it on by
 * FrameTime until it comes to rest and the entry goes. Tests start doors by direct calls or by
 * flying the ship into them, then run frames and compare state, picture and passage.
 */
#include "main/cockpit/hud_message.h"
#include "main/data/piggy.h"
#include "main/data/text.h"
#include "main/demo/demo_state.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"
#include "support/corridor.h"
#include "support/process.h"

#include <gtest/gtest.h>

namespace {

struct WallsAndDoors : testing::Test {
    WallsAndDoors() {
        build_corridor();
        FrameTime = 0x1000;
    }

    static void run_doors(int frames) {
        for (int frame = 0; frame < frames; ++frame)
            wall_frame_process();
    }

    // Both ways through the front side of a segment, which must agree.
    static bool passable(int segnum) {
        const bool forwards = side_passability(Segments[segnum], SIDE_FRONT) & DOORWAY_FLY;
        EXPECT_EQ(forwards, bool(side_passability(Segments[segnum + 1], SIDE_BACK) & DOORWAY_FLY));
        return forwards;
    }

    // Counts pictures from 0, the shut door, and makes sense only while both sides carry a texture
    // of the corridor's wall clip.
    static int frame_shown(int segnum) {
        const int texture = Segments[segnum].sides[SIDE_FRONT].tmap_num;
        EXPECT_EQ(texture, Segments[segnum + 1].sides[SIDE_BACK].tmap_num);
        return texture - CORRIDOR_WALL_TEXTURE;
    }

    void ram_door() {
        move_to(ship, at(0, 0, 7));
        // In one frame this would carry the ship from 7 to 8.875, but the door at 10 stops its
        // centre at 8.
        ship.physics.velocity = at(0, 0, 30);
        move_objects();
    }

    object& ship = Objects[0];
};

TEST_F(WallsAndDoors, LetThroughWhatTheirTypeAndStateSay) {
    struct Case {
        WallType type;
        int flags;
        DoorState state;
        // The passability expected under a solid overlay and with a transparent base texture.
        // Transparency adds 4 where that is not set already, so 2 becomes 6 while 5 stays 5.
        int opaque, see_through;
    };
    wall& w = add_wall(0, SIDE_FRONT, WALL_TYPE_NORMAL);
    for (const Case c : {Case{WALL_TYPE_OPEN, 0, DOOR_STATE_CLOSED, 5, 5},
                         {WALL_TYPE_ILLUSION, 0, DOOR_STATE_CLOSED, 3, 7},
                         {WALL_TYPE_ILLUSION, WALL_FLAG_ILLUSION_OFF, DOOR_STATE_CLOSED, 5, 5},
                         {WALL_TYPE_BLASTABLE, 0, DOOR_STATE_CLOSED, 2, 6},
                         {WALL_TYPE_BLASTABLE, WALL_FLAG_BLASTED, DOOR_STATE_CLOSED, 7, 7},
                         {WALL_TYPE_DOOR, 0, DOOR_STATE_CLOSING, 2, 6},
                         {WALL_TYPE_DOOR, 0, DOOR_STATE_OPENING, 6, 6},
                         {WALL_TYPE_DOOR, WALL_FLAG_DOOR_OPENED, DOOR_STATE_CLOSING, 7, 7},
                         {WALL_TYPE_CLOSED, 0, DOOR_STATE_OPENING, 2, 6}}) {
        w.type = c.type;
        w.flags = static_cast<uint8_t>(c.flags);
        w.state = c.state;
        GameBitmaps[CORRIDOR_WALL_TEXTURE].flags = BMF_TRANSPARENT;
        Segments[0].sides[SIDE_FRONT].tmap_num2 = 0;
        EXPECT_EQ(side_passability(Segments[0], SIDE_FRONT), c.see_through);
        Segments[0].sides[SIDE_FRONT].tmap_num2 = 0x4001; // an overlay without a hole decides alone
        EXPECT_EQ(side_passability(Segments[0], SIDE_FRONT), c.opaque);
    }
    // The exit decides before the closed wall that the last case left on this side.
    Segments[0].children[SIDE_FRONT] = SEGMENT_EXIT;
    EXPECT_EQ(side_passability(Segments[0], SIDE_FRONT), DOORWAY_EXTERNAL);
}

TEST_F(WallsAndDoors, AKeyDoorOpensWaitsAndCloses) {
    Text_string[TXT_BLUE] = "blue";
    Text_string[TXT_KEY_REQUIRED] = "needed";
    const wall& door = add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR, WALL_FLAG_DOOR_AUTO_CLOSE, KEY_BLUE);
    local_player().flags = PLAYER_FLAG_RED_KEY;

    ship.orient.forward = at(0, 0, -1);
    ram_door();
    EXPECT_EQ(HUD_nmessages, 0) << "backing into a door";
    ship.orient = vmd_identity_matrix;
    ram_door();
    EXPECT_NEAR(ship.pos.z, 8_fx, 2);
    EXPECT_STREQ(hud_shown_message(0), "blue needed");
    EXPECT_EQ(Num_open_doors, 0);

    local_player().flags = PLAYER_FLAG_BLUE_KEY;
    ram_door();
    move_to(ship, {});
    // The clip's five pictures take 0.2 s each. The fourth clears the way at frame 10 (0.625 s)
    // and the fifth ends the opening at frame 13 (0.8125 s). The wait ends once more than 5 s have
    // passed since the start, at frame 81, and closing takes the same 10 and 13 frames, to 91 and
    // 94.
    for (int frame = 1; frame <= 94; ++frame) {
        wall_frame_process();
        const DoorState state = frame < 13   ? DOOR_STATE_OPENING
                                : frame < 81 ? DOOR_STATE_WAITING
                                : frame < 94 ? DOOR_STATE_CLOSING
                                             : DOOR_STATE_CLOSED;
        ASSERT_EQ(door.state, state) << frame;
        ASSERT_EQ(passable(0), frame >= 10 && frame < 91) << frame;
        ASSERT_EQ(Num_open_doors, frame < 94) << frame;
    }
    EXPECT_EQ(frame_shown(0), 0);
}

TEST_F(WallsAndDoors, AnythingInTheDoorwayHoldsADoorAndAHitTurnsItRound) {
    add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR, WALL_FLAG_DOOR_AUTO_CLOSE);
    // Centred in segment 1, it reaches back through the door's plane at 10; with size 0 it no
    // longer does.
    object& parked = add_object(OBJECT_TYPE_POWERUP, 0, at(0, 0, 10.5));
    wall_open_door(0, SIDE_FRONT);
    run_doors(300);
    EXPECT_EQ(frame_shown(0), 4);

    parked.size = 0;
    run_doors(12);
    EXPECT_FALSE(passable(0));
    EXPECT_EQ(wall_hit_process(1, SIDE_BACK, 0, Player_num, ship), WALL_HIT_DOOR);
    EXPECT_EQ(Num_open_doors, 1);
    // Twelve frames took the closing 0.75 s into its one-second clip, so the opening resumes at 1
    // - 0.75 = 0.25 in the same entry.
    EXPECT_EQ(ActiveDoors[0].time, 0.25_fx);
}

TEST_F(WallsAndDoors, OpenOnlyForTheLocalPlayerAndNotWhenLockedUnlessToggled) {
    wall& door = add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR);
    EXPECT_EQ(wall_hit_process(0, SIDE_FRONT, 0, 1, ship), WALL_HIT_NONE);
    door.flags = WALL_FLAG_DOOR_LOCKED;
    EXPECT_EQ(wall_hit_process(0, SIDE_FRONT, 0, Player_num, ship), WALL_HIT_NO_KEY);
    EXPECT_EQ(Num_open_doors, 0);

    wall_toggle(0, SIDE_FRONT);
    run_doors(13);
    EXPECT_EQ(Num_open_doors, 0);
    // A second toggle must not shut a door that stands open.
    wall_toggle(0, SIDE_FRONT);
    run_doors(200);
    EXPECT_TRUE(passable(0));
}

TEST_F(WallsAndDoors, BothPartsOfALinkedDoorEndUpOpenHoweverShortTheClipOrLongTheFrame) {
    // The clock of a linked pair advances once for each part, so by 2/16 s in a short frame. Five
    // pictures need 0.8 s and have 0.875 after 7 frames; two need 0.5 s and have it after 4.
    for (const auto& [frames, frame_time, needed] :
         {std::tuple{5, 0x1000, 7}, {5, FIX_ONE, 1}, {2, 0x1000, 4}, {1, 1, 1}}) {
        build_corridor();
        FrameTime = frame_time;
        WallAnims[CORRIDOR_WALL_CLIP].frame_count = static_cast<int16_t>(frames);
        // Each add_wall call fills two entries, front and twin, so the second door's front is wall
        // 2.
        add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR).linked_wall = 2;
        add_wall(2, SIDE_FRONT, WALL_TYPE_DOOR);
        wall_open_door(0, SIDE_FRONT);
        run_doors(needed);
        EXPECT_EQ(Num_open_doors, 0);
        EXPECT_TRUE(passable(0) && passable(2)) << frames;
        EXPECT_EQ(std::pair(frame_shown(0), frame_shown(2)), std::pair(frames - 1, frames - 1));
    }
}

TEST_F(WallsAndDoors, TheFiftyFirstDoorStaysShut) {
    build_corridor(52);
    for (int segnum = 0; segnum <= MAX_ACTIVE_DOORS; ++segnum) {
        add_wall(segnum, SIDE_FRONT, WALL_TYPE_DOOR);
        wall_open_door(segnum, SIDE_FRONT);
    }
    EXPECT_EQ(Num_open_doors, MAX_ACTIVE_DOORS);
    // At two walls a door, the front of the one in segment 50 has index 100.
    EXPECT_EQ(Walls[100].state, DOOR_STATE_CLOSED);
}

TEST_F(WallsAndDoors, ABlastableWallShowsItsDamageAndThenGivesWay) {
    add_wall(0, SIDE_FRONT, WALL_TYPE_BLASTABLE);
    EXPECT_EQ(wall_hit_process(0, SIDE_FRONT, 50_fx, -1, ship), WALL_HIT_BLASTABLE);
    EXPECT_EQ(frame_shown(0), 2);
    wall_damage(1, SIDE_BACK, 30_fx);
    EXPECT_FALSE(passable(0));
    // A bare 1 is 1/65536. The 50 and 30 dealt from opposite sides add up to 80 and leave the wall
    // standing, and the smallest step beyond breaks it.
    wall_damage(0, SIDE_FRONT, 1);
    EXPECT_TRUE(passable(0));
    EXPECT_EQ(frame_shown(0), 4);

    add_wall(1, SIDE_FRONT, WALL_TYPE_DOOR);
    EXPECT_TRUE(contains(fatal_error_of([] { wall_destroy(1, SIDE_FRONT); }), "indestructable wall"));
}

TEST_F(WallsAndDoors, ClipsAnimateTheOverlayUnlessToldOtherwiseAndNotDuringPlayback) {
    WallAnims[CORRIDOR_WALL_CLIP].flags = 0;
    // With the clip's flags clear the picture goes to tmap_num2, not to the base texture. The
    // second call comes during playback and must leave picture 3 in place.
    wall_set_tmap_num(0, SIDE_FRONT, 1, SIDE_BACK, CORRIDOR_WALL_CLIP, 3);
    Newdemo_state = DEMO_STATE_PLAYBACK;
    wall_set_tmap_num(0, SIDE_FRONT, 1, SIDE_BACK, CORRIDOR_WALL_CLIP, 4);
    EXPECT_EQ(Segments[1].sides[SIDE_BACK].tmap_num2, CORRIDOR_WALL_TEXTURE + 3);
}

TEST_F(WallsAndDoors, DamagedLevelDataIsHarmless) {
    // No clip.
    add_wall(0, SIDE_FRONT, WALL_TYPE_BLASTABLE).clip = -1;
    wall_damage(0, SIDE_FRONT, 200_fx);
    wall_toggle(0, SIDE_FRONT);
    EXPECT_FALSE(passable(0));

    // No twin, no time to play, a link to nowhere, and closing without an entry.
    wall& lonely = add_wall(1, SIDE_FRONT, WALL_TYPE_DOOR);
    Segments[2].sides[SIDE_BACK].wall_num = -1;
    WallAnims[CORRIDOR_WALL_CLIP].play_time = 0;
    lonely.linked_wall = 9999;
    lonely.state = DOOR_STATE_CLOSING;
    wall_open_door(1, SIDE_FRONT);
    run_doors(1);
    EXPECT_TRUE(passable(1));

    // Entries that describe no door, and sides that do not exist.
    ActiveDoors[Num_open_doors++] = {.part_count = 7, .front_walls = {}, .back_walls = {}, .time = 0};
    ActiveDoors[Num_open_doors++] = {.part_count = 2, .front_walls = {2, -5}, .back_walls = {}, .time = -FIX_ONE};
    run_doors(2);
    EXPECT_EQ(Num_open_doors, 0);
    // The corridor has four segments of six sides, so 4 and 6 are the first numbers past the end.
    // The last pair is a real side without a wall.
    for (const auto& [segnum, sidenum] : {std::pair{-1, 0}, {4, 0}, {0, 6}, {0, -1}, {0, 0}}) {
        wall_open_door(segnum, sidenum);
        wall_destroy(segnum, sidenum);
        wall_illusion_off(segnum, sidenum);
        EXPECT_EQ(wall_hit_process(segnum, sidenum, FIX_ONE, Player_num, ship), WALL_HIT_NONE);
    }
}

} // namespace
