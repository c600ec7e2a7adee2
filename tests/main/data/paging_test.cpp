/*
 * Builds game data and a level in which the added bitmaps have a use and a flag saying whether the
 * level can show them, then checks which are resident after piggy_load_level_data. The lambdas
 * bitmap, clip, texture and model add the data and enter the expectation in one step. The use
 * serves as the message when a check fails.
 */
#include "fixtures.h"

#include "datagen/format/font.h"
#include "datagen/format/picture.h"
#include "main/data/piggy.h"
#include "main/game/screen.h"
#include "main/render/game_fonts.h"
#include "support/test_screen.h"

#include <map>

using namespace datagen;

namespace {

// What the loading box needs.
void open_game_screen() {
    open_test_screen();
    write_file("box.fnt", write_font({.width = 4, .glyphs = {Image(4, 5, 1)}}));
    write_file("SCORES.PCX", write_pcx(Image(320, 200), test_palette()));
    Gamefonts.fill(gr_init_font("box.fnt"));
}

TEST(Paging, BringsInWhatTheLevelCanShowAndNothingElse) {
    GameData data = test_game_data();
    std::map<int, std::pair<std::string, bool>> expectations;
    const auto bitmap = [&](const char* use, bool wanted = true) {
        const int index = data.add_bitmap(plain_bitmap("b", Image(64, 64)));
        expectations[index] = {use, wanted};
        return index;
    };
    // type_identity_t keeps the record out of template deduction, so the type comes from the table
    // alone and a braced list can be passed.
    const auto add = [](auto& table, std::type_identity_t<std::ranges::range_value_t<decltype(table)>> record) {
        table.push_back(record);
        return int(table.size()) - 1;
    };
    int next_clip = 20;
    const auto clip = [&](const char* use, bool wanted = true) {
        // Clips are written over existing entries from 20 upwards rather than added, so their
        // number has to stay within the table.
        data.clips[next_clip].frames = {bitmap(use, wanted), bitmap(use, wanted)};
        return next_clip++;
    };
    const auto texture = [&](const char* use, bool wanted = true) { return add(data.textures, {bitmap(use, wanted)}); };
    const auto model = [&](const char* use, bool wanted = true) {
        return add(data.models, {.textures = {add(data.object_bitmaps, bitmap(use, wanted))}});
    };

    Level level = corridor(4);
    level.side({0, TOP}).texture = texture("wall");
    level.side({1, TOP}).overlay = texture("monitor");
    // Effects refer to each other by position: 1 is the alarm and 2 the failing one. The last
    // belongs to a texture on no side, so it stays out.
    data.effects = {{.clip = {{bitmap("effect")}},
                     .wall_texture = level.side({1, TOP}).overlay,
                     .critical_clip = 1,
                     .destroyed_texture = texture("broken"),
                     .destroyed_clip = clip("burst"),
                     .destroyed_effect = 2},
                    {.clip = {{bitmap("alarm")}}},
                    {.clip = {{bitmap("failing")}}},
                    {.clip = {{bitmap("effect of no side", false)}}, .wall_texture = texture("unused texture", false)}};
    add_wall(level, {0, FRONT}, door(add(data.wall_clips, {{texture("door"), texture("door")}})));
    add_wall(level, {1, FRONT}, {.type = WallKind::open}, texture("invisible wall", false));

    data.robots[2] = {.model = model("placed robot"), .hit_clip = clip("hit"), .death_clip = clip("death")};
    // The index must be taken while the placed robot's bitmap is still the last one in
    // object_bitmaps; another model added in between would tie the effect to the wrong picture.
    data.effects.push_back(
        {.clip = {{bitmap("robot's effect")}}, .object_texture = int(data.object_bitmaps.size()) - 1});
    add_object(level, 1, robot(2));
    data.robots[3].model = model("absent robot", false);
    data.robots[4] = {.model = model("made super boss"), .boss_kind = 2};
    // Robot 22 is neither placed nor made. It is wanted because robot 4, which the maker produces,
    // is a boss of kind 2.
    data.robots[22] = {.model = model("gated super boss"), .boss_kind = 2};
    add_robot_maker(level, 2, {4, 30, 31});
    data.models[TEST_REACTOR_MODEL].dead_model = model("wreck");
    add_object(level, 3, reactor());
    add_object(level, 0, hostage(clip("hostage")));

    // From here on nothing is placed in the level: the ship, powerups, weapons and gauges are
    // wanted regardless. The exception is the blast clip of a weapon that is given no blast
    // radius.
    data.ship.explosion_clip = clip("ship's explosion");
    data.powerups[28].clip = clip("powerup");
    data.weapons[1] = {.blob_bitmap = bitmap("blob"),
                       .muzzle_clip = clip("muzzle"),
                       .wall_hit_clip = clip("wall hit"),
                       .blast_clip = clip("blast without radius", false),
                       .gauge_picture = bitmap("weapon picture")};
    data.weapons[2] = {
        .look = WeaponLook::model, .model = model("missile"), .blast_clip = clip("blast"), .blast_radius = 5};
    data.weapons[29] = {.look = WeaponLook::clip, .body_clip = clip("weapon's body")};
    data.gauges = {0, bitmap("gauge")};
    for (int fixed : {10, 61, 62})
        data.clips[fixed].frames = {bitmap("clip with a fixed number")};
    const int stale = bitmap("of the level before", false);

    open_game_screen();
    load_game_tables(data);
    load_mine(level);
    // The stale bitmap is brought in by hand first, so that loading the level has to throw it out.
    piggy_bitmap_page_in(stale);
    piggy_load_level_data();
    for (const auto& [index, expected] : expectations)
        EXPECT_EQ(is_resident(index), expected.second) << expected.first;
}

} // namespace
