// Writes the starter data, korvane.hog and korvane.pig, into the folder named on the command line.
#include "datagen/format/texts.h"
#include "datagen/starter/audio.h"
#include "datagen/starter/cockpit.h"
#include "datagen/starter/combat.h"
#include "datagen/starter/fonts.h"
#include "datagen/starter/levels.h"
#include "datagen/starter/models.h"
#include "datagen/starter/pictures.h"
#include "datagen/starter/sprites.h"
#include "datagen/starter/walls.h"

#include <filesystem>

namespace datagen::starter {
namespace {

// The builders fill one GameData in turn, and write_pig reads it once they are done.
Bytes bitmaps_sounds_and_tables() {
    GameData data;
    add_walls(data);
    add_sprites(data);
    add_models(data);
    add_weapons(data);
    add_robots(data);
    add_cockpit(data);
    add_sounds(data);
    return write_pig(data);
}

Bytes main_archive() {
    Archive archive;
    archive.add("korvane.tex", write_text_table(read_asset("texts.txt")));
    // Unlike the numbered texts above, these go in just as read_asset returns them.
    for (const char* script : {"briefing.tex", "endreg.tex", "credits.tex"})
        archive.add(script, read_asset(script));
    add_fonts(archive);
    add_pictures(archive);
    add_songs(archive);
    add_levels(archive);
    return archive.bytes();
}

} // namespace
} // namespace datagen::starter

// The try covers the whole body, so an exception from any builder ends at the one handler below.
int main(int argc, char** argv) try {
    using namespace datagen;
    if (argc != 2)
        fail("usage: datagen FOLDER");
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    // The archive is complete in memory before write_file runs. A failure while the second one is
    // built comes after this file has been written.
    write_file(folder + "/korvane.hog", starter::main_archive());
    write_file(folder + "/korvane.pig", starter::bitmaps_sounds_and_tables());
} catch (const std::exception& problem) {
    datagen::fail(problem.what());
}
