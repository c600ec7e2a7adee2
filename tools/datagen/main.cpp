// Writes the starter data, korvane.hog and korvane.pig, into the folder named on the command line.
#include "datagen/format/archive.h"

#include <filesystem>

int main(int argc, char** argv) {
    using namespace datagen;
    if (argc != 2)
        fail("usage: datagen FOLDER");
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    write_file(folder + "/korvane.hog", Archive().bytes());
    write_file(folder + "/korvane.pig", Bytes());
}
