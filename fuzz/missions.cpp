// The texts that come with a mission: its description, briefings, credits and the list of songs.
#include "core/strings.h"
#include "datagen/format/texts.h"
#include "main/data/mission.h"
#include "main/game/sequence.h"
#include "main/menus/briefing.h"
#include "main/menus/credits.h"
#include "main/multi/level_choice.h"
#include "play.h"
#include "samples.h"
#include "sound/songs.h"

namespace {

// One level file stands for both normal levels and for the secret one, so the mission needs no
// others.
constexpr const char* MISSION = "name = Sample ; a comment\ntype = normal\nhog = korvane.hog\n"
                                "briefing = sample.tex\nending = sample.tex\n"
                                "num_levels = 2\nlevel01.rkl\nlevel01.rkl\nnum_secrets = 1\nlevel01.rkl,1\n";

// Used twice: as plain text for briefing.tex and encoded for sample.txb.
constexpr const char* BRIEFING = "; a comment\n$S1\n$C2\n$T40\nA\ttab\n$F\n$S2\n$R3\nRobot\n$P\n$N door\nDoor\n"
                                 "$S3\n$O reactor\nCore\n$P\n$B ship\nShip\n$S4\nEnd\n$S5\n";

constexpr const char* CREDITS = "$Title\n*Heading\nName\tPart\n\n!Other\n; a comment\n%Last\n";

void use_mission(Input) {
    reset_game();
    if (!load_mission_by_name("sample"))
        return;
    level_range_label();
    const ReadingGameData levels_and_texts;
    do_briefing_screens(1);
    // Secret levels have negative numbers, so a value below zero means that the mission has one,
    // and it is started in preference to the last normal level.
    start_level(Last_secret_level < 0 ? Last_secret_level : Last_level);
    play_frames(1);
    PlayerFinishedLevel(false);
}

void use_briefing(Input) {
    load_mission(BUILT_IN_MISSION);
    do_briefing_screens(1);
}

void use_song_list(Input) {
    // Without this the song list read for an earlier input would stay in use, and the new one
    // would not be read.
    Songs_initialized = false;
    songs_play_song(SONG_CREDITS, false);
    // An early level, a late one and a negative one, as secret levels are numbered.
    for (const int level : {1, 27, -3})
        songs_play_level_song(level);
}

} // namespace

std::vector<Format> mission_formats() {
    // The sample mission names this text as both its briefing and its ending, so it must exist
    // before that mission is tried.
    put("sample.tex", text("$S1\nHello\n$S2\n"));
    return {{"sample.msn", {text(MISSION)}, use_mission},
            {"briefing.tex", {text(BRIEFING)}, use_briefing},
            {"sample.txb",
             {datagen::encode_text(text(BRIEFING))},
             [](Input) {
                 // With the plain text gone, the briefing named below has to come from the encoded
                 // sample.txb.
                 std::remove("sample.tex");
                 load_mission(BUILT_IN_MISSION);
                 copy_text(Briefing_text_filename, "sample.tex");
                 do_briefing_screens(1);
             }},
            {"credits.tex", {text(CREDITS)}, [](Input) { credits_show(); }},
            {"korvane.sng", {contents_of("korvane.sng")}, use_song_list}};
}
