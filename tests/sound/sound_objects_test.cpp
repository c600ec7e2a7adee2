/*
 * Checks sounds tied to an object or a place by mixing a single frame and comparing its left and
 * right levels, where 128 is silence. The viewer is the ship at the origin, facing +z. Tests
 * change the scene and listen again through heard_after_sync(), since a linked sound follows such
 * changes when digi_sync_sounds() runs; plain heard() shows the state without a sync.
 */
#include "sound/sound_objects.h"

#include "main/pilot/config.h"
#include "main/render/render.h"
#include "support/corridor.h"
#include "test_sounds.h"

#include <algorithm>

namespace {

class LinkedSounds : public WithMixer {
protected:
    void SetUp() override {
        build_corridor();
        WithMixer::SetUp();
        Viewer = ConsoleObject;
        source = &add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 0));
        source->pos = at(80, 0, 0); // still counted to the viewer's segment, so the way there is straight
    }

    int link_loop() { return digi_link_sound_to_object(HUM, object_number(*source), true, FIX_ONE); }

    static Frame heard_after_sync() {
        digi_sync_sounds();
        return heard();
    }

    static int links_in_use() { return MAX_SOUND_OBJECTS - std::ranges::count(SoundObjects, 0, &sound_object::flags); }

    object* source = nullptr;
};

TEST_F(LinkedSounds, FollowTheirObjectUntilItIsGone) {
    link_loop();
    // The expected levels fit a loudness that falls evenly to nothing at distance 320. The source
    // is 80 to the right, so the right level is 128 + 32 * (1 - 80 / 320) = 152 and the left one
    // is silent.
    EXPECT_EQ(heard(), Frame(128, 152));

    Viewer->orient = vm_angles_2_matrix({0, 0, QUARTER_TURN});
    EXPECT_EQ(heard_after_sync(), Frame(152, 152));

    source->pos = at(320, 0, 0);
    EXPECT_EQ(heard_after_sync(), SILENT);
    // Out of earshot the sound gives up its channel but keeps its link, so it can come back when
    // the source does.
    EXPECT_EQ(links_in_use(), 1);
    EXPECT_EQ(N_active_sound_objects, 0);

    source->pos = at(160, 0, 0);
    EXPECT_EQ(heard_after_sync(), Frame(144, 144));

    obj_delete(object_number(*source));
    EXPECT_EQ(heard_after_sync(), SILENT);
    EXPECT_EQ(links_in_use(), 0);
    EXPECT_EQ(N_active_sound_objects, 0);
}

TEST_F(LinkedSounds, ThatDoNotLoopArePlacedOnce) {
    Config_channels_reversed = true;
    // A sound that does not loop plays without taking a link, so NO_SOUND_LINK is no failure here.
    EXPECT_EQ(digi_link_sound_to_object(HUM, object_number(*source), false, FIX_ONE), NO_SOUND_LINK);
    EXPECT_EQ(links_in_use(), 0);
    EXPECT_EQ(heard(), Frame(152, 128));
}

TEST_F(LinkedSounds, AreNotHeardThroughAClosedDoor) {
    wall& door = add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR);
    digi_link_sound_to_pos(HUM, 2, 0, at(0, 0, 40), true, FIX_ONE);
    EXPECT_EQ(heard(), SILENT);
    // Only the wall on the viewer's side is marked open; its twin in segment 1 stays as it was.
    door.flags |= WALL_FLAG_DOOR_OPENED;
    EXPECT_EQ(heard_after_sync(), Frame(156, 156));

    // Side and sound both have to match: neither of these two calls may remove the link.
    digi_kill_sound_linked_to_segment(2, 1, ANY_SOUND);
    digi_kill_sound_linked_to_segment(2, 0, HUM + 1);
    EXPECT_EQ(links_in_use(), 1);
    digi_kill_sound_linked_to_segment(2, 0, HUM);
    EXPECT_EQ(heard(), SILENT);
}

TEST_F(LinkedSounds, ReturnAfterAPauseOnlyWhenSomethingMoves) {
    link_loop();
    digi_pause_all();
    digi_resume_all();
    EXPECT_EQ(heard_after_sync(), SILENT);
    source->pos = at(160, 0, 0);
    EXPECT_EQ(heard_after_sync(), Frame(128, 144));
}

TEST_F(LinkedSounds, AreCountedOnlyWhileTheyHoldAChannel) {
    source->pos = at(400, 0, 0);
    link_loop();
    // At 400 the link never got a channel, so removing it must not take the count to -1.
    digi_kill_sound_linked_to_object(object_number(*source));
    link_loop();
    digi_stop_all();
    EXPECT_EQ(N_active_sound_objects, 0);
    EXPECT_EQ(links_in_use(), 0);
}

TEST_F(LinkedSounds, ThatWereHeldBackTakeAQuarterOfTheChannelsAtMost) {
    Dont_start_sound_objects = true;
    for (int link = 0; link < 6; link++)
        link_loop();
    EXPECT_EQ(heard(), SILENT);
    Dont_start_sound_objects = false;
    digi_sync_sounds();
    // All six links exist, but two of them are still without a channel after the sync.
    EXPECT_EQ(N_active_sound_objects, 4);
}

TEST_F(LinkedSounds, AreRefusedForWhatDoesNotExist) {
    EXPECT_EQ(digi_link_sound_to_object(HUM, Highest_object_index + 1, true, FIX_ONE), NO_SOUND_LINK);
    EXPECT_EQ(digi_link_sound_to_object(HUM, 0, true, -1), NO_SOUND_LINK);
    EXPECT_EQ(digi_link_sound_to_object(HUM + 1, 0, true, FIX_ONE), NO_SOUND_LINK);
    EXPECT_EQ(digi_link_sound_to_pos(HUM, -1, 0, {}, true, FIX_ONE), NO_SOUND_LINK);
    // Getting link 0 first shows that the refused calls took no slot.
    for (int link = 0; link < MAX_SOUND_OBJECTS; link++)
        ASSERT_EQ(link_loop(), link);
    EXPECT_EQ(link_loop(), NO_SOUND_LINK);
    EXPECT_EQ(N_active_sound_objects, digi_get_max_channels());
}

} // namespace
