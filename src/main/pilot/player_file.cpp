/*
 * Loads and stores the pilot's binary file, along with the options beside it. read_player_file
 * takes the parts in stored order: header, levels, saved positions, macros, bindings and control
 * type; write_player_file puts them back in the current layout. The tables of levels and positions
 * in memory are shared by the whole file. Functions that change them read the file again first, so
 * a change is made to what is on disk, and a file that cannot be read is not overwritten.
 */
#include "main/pilot/player_file.h"

#include "core/byte_stream.h"
#include "core/safe_file.h"
#include "core/strings.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/saved_game.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/menus/bindings.h"
#include "main/menus/message_box.h"
#include "main/multi/chat.h"
#include "main/pilot/config.h"
#include "main/pilot/option_file.h"
#include "main/pilot/pilot.h"
#include "main/pilot/weapon_order.h"
#include "main/weapons/weapon_select.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

int Player_default_difficulty = 1;
// This default is stored in the pilot file's header. Auto_leveling_on is the setting in use, which
// only saved positions store.
bool Default_leveling_on = true;
bool Auto_leveling_on = true;

namespace {

constexpr uint32_t SIGNATURE = 0x4B504C52; // "RLPK"
constexpr int POSITION_VERSION = 16;

enum FileVersion {
    VERSION_OLDEST = 4,       // short macros
    VERSION_MISSIONS = 6,     // the first with a level for each mission
    VERSION_NO_POSITIONS = 7, // macros of either length
    VERSION_CURRENT = 8,
};

// File sizes, less the table of levels, by which the variants of a version are told apart.
constexpr int V4_SIZE = 2212;    // short macros
// Long macros take 40 bytes more than short ones: 2252 - 2212, 512 - 472 and 2260 - 2220. Version
// 7 is smaller by the saved positions, 2252 - 512 = 1740 bytes, and the padded sizes are 2212 + 8
// and 2252 + 8.
constexpr int PLAIN_SIZE = 2252; // versions 5 and 6, and the current one as written
constexpr int V7_SHORT_MACROS_SIZE = 472;
constexpr int V7_LONG_MACROS_SIZE = 512;
constexpr int V8_PADDED_SHORT_MACROS_SIZE = 2220;
constexpr int V8_PADDED_LONG_MACROS_SIZE = 2260;
constexpr int V8_PADDING = 8;

constexpr int SHORT_MACRO_SIZE = 25;
constexpr int STORED_BINDINGS = 50; // of each row
// Has to equal the bytes that fields() stores for a highest_level, as the size check subtracts
// this much for each entry.
constexpr int LEVEL_ENTRY_SIZE = 10;
// Both the limit for reading and the cap in find_hli_entry, so the game does not write a table
// that it would refuse to read.
constexpr int MAX_HIGHEST_LEVELS = 5000;
constexpr int TRUNCATED = EIO; // must differ from ENOENT, which lets callers write a new file
constexpr int NEW_PILOT_DIFFICULTY = 1;
constexpr int OLD_LAST_LEVEL = 7; // in a file from before VERSION_MISSIONS, reaching it also opens the next

// The built-in mission, as some older files name it.
constexpr const char* BUILT_IN_ALIAS = "KELMORN";

struct file_header {
    uint32_t signature;
    int16_t version, position_version;
    int32_t level_count; // before VERSION_MISSIONS: the level reached in the built-in mission
    int32_t difficulty, leveling;
};

// The order here is the layout in the file, for reading and writing alike: 4 + 2 + 2 + 4 + 4 + 4 =
// 20 bytes.
template <class Stream> void fields(Stream& s, file_header& h) {
    s(h.signature, h.version, h.position_version, h.level_count, h.difficulty, h.leveling);
}

struct highest_level {
    char mission[MISSION_FILE_NAME_SIZE];
    uint8_t level;
};

template <class Stream> void fields(Stream& s, highest_level& h) { s(h.mission, h.level); }

struct saved_position {
    char description[SAVED_POSITION_NAME_LEN + 1]; // empty: free
    player record;
    int32_t difficulty, primary, secondary, cockpit_mode, window_w, window_h, next_level, leveling;
};

template <class Stream> void fields(Stream& s, saved_position& p) {
    s(p.description, p.record, p.difficulty, p.primary, p.secondary, p.cockpit_mode, p.window_w, p.window_h,
      p.next_level, p.leveling);
}

std::vector<highest_level> highest_levels;
std::array<saved_position, NUM_SAVED_POSITIONS> saved_games;

std::string own_file(const char* extension) { return pilot_file_name(pilot_name(), extension); }

// Stored text may fill its field without a closing null, which later string calls depend on.
template <size_t Size> void terminate(char (&text)[Size]) { text[Size - 1] = '\0'; }

// Before VERSION_MISSIONS the count is a level, and no table follows the header.
int64_t size_without_levels(const file_header& header, const ByteReader& file) {
    // For example, a current file of 2282 bytes with 3 levels gives 2282 - 30 = 2252, PLAIN_SIZE.
    // The count is still unchecked here; 64 bits keep even an absurd one from overflowing.
    const int64_t levels = header.version >= VERSION_MISSIONS ? header.level_count : 0;
    return int64_t(file.size()) - levels * LEVEL_ENTRY_SIZE;
}

// A byte inserted or lost anywhere would shift the bindings and the control type.
bool size_fits_version(int version, int64_t size) {
    switch (version) {
    case VERSION_OLDEST: return size == V4_SIZE;
    case VERSION_NO_POSITIONS: return size == V7_SHORT_MACROS_SIZE || size == V7_LONG_MACROS_SIZE;
    case VERSION_CURRENT:
        return size == PLAIN_SIZE || size == V8_PADDED_SHORT_MACROS_SIZE || size == V8_PADDED_LONG_MACROS_SIZE;
    // Versions 5 and 6, since refusal_for has turned away those below VERSION_OLDEST and above
    // VERSION_CURRENT.
    default: return size == PLAIN_SIZE;
    }
}

constexpr const char* WRONG_SIZE = "Error invalid or unknown\nplayerfile-size";

// What to tell the user, or null for a header that can be read.
const char* refusal_for(const file_header& header, int64_t size) {
    constexpr const char* INVALID = "Invalid player file";
    // The signature comes first, because the other fields mean nothing in a file of another kind.
    if (header.signature != SIGNATURE)
        return INVALID;
    if (header.version < VERSION_OLDEST || header.position_version < POSITION_VERSION)
        return txt(TXT_PILOT_FILE_TOO_OLD);
    if (header.version > VERSION_CURRENT || !size_fits_version(header.version, size))
        return WRONG_SIZE;
    // The size check alone does not catch this: with a count of -1, a file of 2242 bytes comes to
    // 2242 + 10 = 2252 and fits.
    if (header.version >= VERSION_MISSIONS && (header.level_count < 0 || header.level_count > MAX_HIGHEST_LEVELS))
        return INVALID;
    return nullptr;
}

bool has_short_macros(int version, int64_t size) {
    return version == VERSION_OLDEST || (version == VERSION_NO_POSITIONS && size == V7_SHORT_MACROS_SIZE) ||
           (version == VERSION_CURRENT && size == V8_PADDED_SHORT_MACROS_SIZE);
}

bool read_highest_levels(ByteReader& file, const file_header& header) {
    if (header.version < VERSION_MISSIONS) {
        // A stored 7 becomes 8; other levels are taken as they are.
        const int level = header.level_count == OLD_LAST_LEVEL ? OLD_LAST_LEVEL + 1 : header.level_count;
        highest_levels = {{"", uint8_t(level)}};
        return true;
    }
    // Filled apart from the shared table, so a file that ends within the levels leaves the earlier
    // table whole. refusal_for has already limited the count to 0 to 5000.
    std::vector<highest_level> levels(header.level_count);
    file(levels);
    if (!file.ok())
        return false;
    for (highest_level& entry : levels)
        terminate(entry.mission);
    highest_levels = std::move(levels);
    return true;
}

// The positions of a damaged file count as free.
bool read_saved_positions(ByteReader& file, int version) {
    if (version != VERSION_NO_POSITIONS)
        file(saved_games);
    // A failed read may have filled some of the positions, so all are cleared rather than leaving
    // half of one in use.
    if (version == VERSION_NO_POSITIONS || !file.ok())
        init_game_list();
    for (saved_position& position : saved_games) {
        terminate(position.description);
        terminate(position.record.name);
    }
    return file.ok();
}

// Unknown controls still count as a successful load, but the file is not rewritten for conversion,
// so its own control type survives there. A file cut short is reported as TRUNCATED.
enum class Ending { sound, unknown_controls, cut_short };

// Whatever the file ends before keeps its value. Controls of a type that the game lacks become the keyboard.
Ending read_macros_and_controls(ByteReader& file, size_t macro_size) {
    for (auto& macro : Network_message_macro) {
        // The stored macro may be shorter than the one in memory and may lack a closing null,
        // hence field_text on exactly the bytes taken.
        const auto stored = file.take(macro_size);
        if (file.ok())
            copy_text(macro, field_text({reinterpret_cast<const char*>(stored.data()), stored.size()}));
    }
    for (BindingRow& row : kconfig_settings)
        std::ranges::copy(file.take(STORED_BINDINGS), row.begin());
    if (file.remaining() < 2)
        return Ending::cut_short;
    // Read into a local first, so that a value such as 7, which is no InputDevice, never reaches
    // Config_control_type.
    uint8_t control_type = 0;
    file(control_type, Config_joystick_sensitivity);
    const bool known = is_control_type(control_type);
    Config_control_type = known ? control_type : uint8_t(CONTROL_KEYBOARD);
    return known ? Ending::sound : Ending::unknown_controls;
}

void apply_display_options(const DisplayOptions& display) {
    const int mode = make_screen_mode(display.render_width, display.render_height);
    // A resolution counts only if both sides were given. The render buffers are set up again only
    // when the mode really changes.
    if (display.render_width != 0 && display.render_height != 0 && mode != Game_screen_mode) {
        Game_screen_mode = mode;
        game_init_render_buffers(mode, display.render_width, display.render_height, VR_render_mode);
    }
    Game_window_w = display.window_w;
    Game_window_h = display.window_h;
}

// A position stays in the pilot file until it is safely a saved game, and never displaces one.
void convert_saved_positions() {
    bool converted = false;
    for (int slot = 0; slot < NUM_SAVED_POSITIONS; ++slot) {
        saved_position& p = saved_games[slot];
        // The conditions run in this order so that a saved game is written only for an occupied
        // position whose slot has no file yet. The position is freed only once that has succeeded.
        if (p.description[0] && !file_exists(save_slot_file(slot)) &&
            state_save_old_game(slot, p.description, p.record, p.difficulty, p.primary, p.secondary, p.next_level)) {
            p.description[0] = '\0';
            converted = true;
        }
    }
    // One write after the loop covers all converted slots. It does not lead back here, as
    // write_player_file reads no pilot file.
    if (converted)
        write_player_file();
}

// Reads the file ahead of a change. A missing one is no obstacle: the change creates it.
int read_before_writing() {
    // Only ENOENT is forgiven, which also stands for no chosen pilot. A refused or truncated file
    // is still an error, so the callers stop before writing over it.
    const int result = read_player_file();
    return result == ENOENT ? 0 : result;
}

// For these errors write_player_file shows no box, but still returns the error.
bool means_cannot_create(int error) {
    return error == EACCES || error == EROFS || error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG;
}

// The current mission's entry. When the table is full, its last entry is given up.
highest_level& find_hli_entry() {
    for (highest_level& entry : highest_levels) {
        if (stricmp(entry.mission, Current_mission_filename) == 0)
            return entry;
    }
    if (highest_levels.size() < MAX_HIGHEST_LEVELS)
        highest_levels.emplace_back();
    highest_level& entry = highest_levels.back();
    copy_text(entry.mission, Current_mission_filename);
    entry.level = 0;
    return entry;
}

} // namespace

int read_player_file() {
    // Done before anything can fail, so the orders are at their defaults even with no pilot or no
    // file.
    reset_weapon_orders();
    if (!*pilot_name())
        return ENOENT;
    const auto bytes = read_file(own_file(".plr"));
    if (!bytes)
        return errno;

    ByteReader file(*bytes);
    const auto header = file.read<file_header>();
    const int64_t size = file.ok() ? size_without_levels(header, file) : 0;
    // If the file ends within the header, refusal_for is not asked, since the fields may be
    // incomplete. A refused file has changed nothing but the weapon orders.
    if (const char* refusal = file.ok() ? refusal_for(header, size) : WRONG_SIZE) {
        nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "%s", refusal);
        return PLAYER_FILE_REFUSED;
    }
    if (header.version == VERSION_CURRENT &&
        (size == V8_PADDED_SHORT_MACROS_SIZE || size == V8_PADDED_LONG_MACROS_SIZE))
        file.pad(V8_PADDING);

    if (!read_highest_levels(file, header))
        return TRUNCATED;
    // Clamped because the stored number could lie outside the difficulty levels.
    Player_default_difficulty = std::clamp(header.difficulty, 0, NUM_DIFFICULTY_LEVELS - 1);
    Default_leveling_on = header.leveling != 0;
    if (!read_saved_positions(file, header.version))
        return TRUNCATED;
    const Ending ending =
        read_macros_and_controls(file, has_short_macros(header.version, size) ? SHORT_MACRO_SIZE : CHAT_LINE_SIZE);

    // Follows the bindings and control type, since reading the options consults the control type
    // and resets some of the stick bindings. It also runs when the pilot file was cut short after
    // the saved positions.
    apply_display_options(read_player_q3v(own_file(".svt")));
    if (ending == Ending::cut_short)
        return TRUNCATED;
    kc_set_controls();
    // Last, since it writes all the pilot's files again; and never from a damaged file, which stays as it is.
    if (ending == Ending::sound)
        convert_saved_positions();
    return 0;
}

int write_player_file() {
    WriteConfigFile();
    // With no pilot only the machine-wide settings are written, and that counts as success.
    if (!*pilot_name())
        return 0;
    write_player_q3v(own_file(".svt"));

    ByteWriter file;
    // Whatever version was read, the current one without padding is written, so the result has
    // PLAIN_SIZE plus its levels.
    file(file_header{SIGNATURE, VERSION_CURRENT, POSITION_VERSION, int32_t(highest_levels.size()),
                     Player_default_difficulty, Default_leveling_on});
    file(highest_levels, saved_games, Network_message_macro);
    // Rows may be longer in memory than in the file; only the first 50 bindings are stored.
    for (const BindingRow& row : kconfig_settings)
        file(std::span(row).first(STORED_BINDINGS));
    file(Config_control_type, Config_joystick_sensitivity);
    if (replace_file(own_file(".plr"), file.bytes()))
        return 0;

    // On a read-only medium the box would come up at the start of every level.
    const int error = errno;
    if (!means_cannot_create(error))
        nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "%s\n\n%s", txt(TXT_PILOT_WRITE_FAILED), std::strerror(error));
    return error;
}

int update_player_file() {
    const int error = read_before_writing();
    return error ? error : write_player_file();
}

// Whether the file can be opened is all that counts, not whether it holds a readable pilot.
bool player_exists(const char* name) { return open_file(pilot_file_name(name, ".plr"), "rb") != nullptr; }

void set_new_pilot_defaults() {
    reset_weapon_orders();
    Config_mouse_sensitivity = Config_joystick_sensitivity = DEFAULT_SENSITIVITY;
    Default_leveling_on = Auto_leveling_on = true;
    Player_default_difficulty = NEW_PILOT_DIFFICULTY;
    // Replaces the whole table, so a new pilot does not inherit the levels of the one loaded
    // before.
    highest_levels = {{"", 1}};
    for (int i = 0; i < CHAT_MACRO_COUNT; ++i)
        copy_text(Network_message_macro[i], txt(TXT_DEFAULT_MACRO_1, i));
}

int get_highest_level() {
    // The result is ignored: if the file cannot be read, the table in memory answers.
    read_player_file();
    int8_t under_alias = 0;
    for (const highest_level& entry : highest_levels) {
        if (!*Current_mission_filename && stricmp(entry.mission, BUILT_IN_ALIAS) == 0)
            under_alias = int8_t(entry.level);
    }
    // With 12 under the alias and a fresh entry at 0, the result is 12. Levels are compared as
    // signed bytes, so a stored value above 127 counts as negative.
    return std::max(under_alias, int8_t(find_hli_entry().level));
}

int set_highest_level(int level) {
    if (const int error = read_before_writing())
        return error;
    // Looked up only after the reading, which may replace the table that the reference points
    // into.
    highest_level& entry = find_hli_entry();
    // The stored level only rises; a lower one leaves it alone, though the file is still written.
    if (entry.level < level)
        entry.level = uint8_t(level);
    return write_player_file();
}

void init_game_list() { saved_games = {}; }

int get_game_list(std::array<const char*, NUM_SAVED_POSITIONS>* descriptions) {
    // Reading may turn old positions into saved games, so only those left in the pilot file are
    // counted. A missing file gives -1, like a damaged one.
    const bool readable = read_player_file() == 0;
    for (int slot = 0; descriptions && slot < NUM_SAVED_POSITIONS; ++slot)
        (*descriptions)[slot] = saved_games[slot].description;
    return readable ? int(std::ranges::count_if(saved_games, [](const auto& p) { return p.description[0]; })) : -1;
}

int save_player_game(int slot, const char* description) {
    if (const int error = read_before_writing())
        return error;
    // The values follow the order of the members of saved_position. `slot` is not checked and must
    // lie from 0 to NUM_SAVED_POSITIONS - 1.
    saved_games[slot] = {"",           local_player(), Difficulty_level, Primary_weapon, Secondary_weapon,
                         Cockpit_mode, Game_window_w,  Game_window_h,    Next_level_num, Auto_leveling_on};
    // An empty description would mark the position as free.
    copy_text(saved_games[slot].description, description);
    return write_player_file();
}

int load_player_game(int slot) {
    if (const int error = read_player_file())
        return error;
    const saved_position& p = saved_games[slot];

    // A copy, so that the changes below do not alter the stored position.
    player loaded = p.record;
    // The current callsign is kept, whatever name the position was saved under.
    copy_text(loaded.name, local_player().name);
    loaded.level = int8_t(p.next_level);
    local_player() = loaded;
    Difficulty_level = std::clamp(p.difficulty, 0, NUM_DIFFICULTY_LEVELS - 1);
    Auto_leveling_on = p.leveling != 0;
    // Stored numbers are clamped to the ranges the game has, so a damaged position cannot select a
    // weapon that does not exist.
    Primary_weapon = int8_t(std::clamp(p.primary, 0, MAX_PRIMARY_WEAPONS - 1));
    Secondary_weapon = int8_t(std::clamp(p.secondary, 0, MAX_SECONDARY_WEAPONS - 1));
    Cockpit_mode = std::clamp(p.cockpit_mode, COCKPIT_FULL, COCKPIT_LETTERBOX);
    Game_window_w = p.window_w;
    Game_window_h = p.window_h;
    return 0;
}
