/*
 * Loads a level by reading its header and then following the header's two offsets, first to the
 * mine and then to the game data. Some faults end the program through Error. Others go through
 * refuse_level, which stores a reason for level_refusal and makes load_level return 1.
 */
#include "main/data/level.h"

#include "core/error.h"
#include "core/strings.h"
#include "main/data/file_reading.h"
#include "main/data/game_tables.h"
#include "main/data/level_parts.h"

char Current_level_name[LEVEL_NAME_SIZE];
char Level_palette[LEVEL_PALETTE_SIZE];
int Gamesave_num_players;
int Gamesave_num_org_robots;

namespace {

constexpr int FIRST_LEVEL_VERSION = 1;
constexpr int LEVEL_REFUSED = 1;
constexpr int32_t FIRST_FIXED_WORD = 0x1E, SECOND_FIXED_WORD = -1; // after the palette name

std::string refusal;

struct LevelHeader {
    int32_t version, mine_offset, game_data_offset;
};

void read_palette_name(CFILE& file) {
    std::string name;
    for (int c = cfgetc(file); c != EOF && c != '\n'; c = cfgetc(file))
        if (name.size() < LEVEL_PALETTE_SIZE)
            name += static_cast<char>(c);
    copy_text(Level_palette, name);
}

LevelHeader read_header(CFILE& file) {
    read_int(file); // the signature, which editors do not agree on
    const LevelHeader header{read_int(file), read_int(file), read_int(file)};
    // The first version has one more word here, in place of the palette name and the two fixed
    // words.
    if (header.version == FIRST_LEVEL_VERSION) {
        read_int(file);
        return header;
    }
    read_palette_name(file);
    if (read_int(file) != FIRST_FIXED_WORD)
        Error("rl2 int 1 != 0x1e");
    if (read_int(file) != SECOND_FIXED_WORD)
        Error("rl2 int 2 != -1");
    return header;
}

// The block has no length of its own: it ends where the game data begins, or else with the file.
bool load_mine(CFILE& file, const LevelHeader& header) {
    if (!seek_within(file, header.mine_offset))
        return refuse_level("the mine data would start outside the file");
    int32_t length = bytes_left(file);
    // With the mine at 100, the game data at 5000 and a file of 9000 bytes, the length is the
    // smaller of 8900 and 4900. Game data placed before the mine sets no limit.
    if (header.game_data_offset > header.mine_offset)
        length = std::min(length, header.game_data_offset - header.mine_offset);
    const auto block = read_bytes(file, length);
    return block ? load_mine_data_compiled_new(*block, header.version) : refuse_level("the mine data is cut short");
}

} // namespace

// Negative numbers pass through unchanged.
int convert_tmap(int texture) { return texture < 0 ? texture : wrapped(texture, NumTextures); }

// Returns false so that a check can refuse and leave in one statement. The first reason stands;
// later ones in the same load are ignored.
bool refuse_level(std::string reason) {
    if (refusal.empty())
        refusal = std::move(reason);
    return false;
}

bool refuse_level_count(const char* things, int count, int capacity) {
    return refuse_level("too many " + std::string(things) + " (" + std::to_string(count) + "; at most " +
                        std::to_string(capacity) + ")");
}

const char* level_refusal() { return refusal.c_str(); }

int load_level(const char* file_name) {
    // Needed because refuse_level never overwrites a reason, and an old one would otherwise
    // remain.
    refusal.clear();
    const CFileHandle file = cfopen(file_name);
    if (!file)
        Error("Can't open file <%s>\n", file_name);

    const LevelHeader header = read_header(*file);
    if (!load_mine(*file, header))
        return LEVEL_REFUSED;
    if (!seek_within(*file, header.game_data_offset))
        Error("Error seeking in gamesave.c");
    // Old and current game data both count as success.
    return load_game_data(*file) == GAME_DATA_REFUSED ? LEVEL_REFUSED : 0;
}
