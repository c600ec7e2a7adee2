/*
 * Reads and writes the pilot's options as text sections of key=value lines, each closed by a line
 * holding END, with one more such line closing the file. Reading first resets the weapon orders
 * and key bindings, then overwrites the globals item by item, and hands sizes back to the caller
 * instead of applying them. Writing starts from the file on disk: known sections are replaced from
 * the globals, foreign ones are copied and missing ones appended. The nested loops share one Lines
 * cursor, so a section must be consumed whole before the outer loop goes on.
 */
#include "main/pilot/option_file.h"

#include "core/format.h"
#include "core/safe_file.h"
#include "core/strings.h"
#include "main/game/screen.h"
#include "main/menus/bindings.h"
#include "main/pilot/config.h"
#include "main/pilot/settings_text.h"
#include "main/pilot/statistics.h"
#include "main/pilot/weapon_order.h"
#include "platform/joystick.h"

#include <algorithm>
#include <bitset>
#include <cerrno>

namespace {

// In the order of a new file.
enum Section {
    // Missing sections are appended by rising value, so a new one belongs before VERSION to keep
    // the version last.
    NEW_KEYS,
    JOYSTICK,
    WEAPON_ORDER, // written for older programs, never read
    ADVANCED_ORDERING,
    NEWER_KEYS,
    WEAPON_KEYS,
    WINDOW_SIZE,
    RESOLUTION,
    MOUSE,
    VERSION,
    NUM_SECTIONS
};

// A line opens the first of these whose word it holds anywhere.
constexpr std::pair<const char*, Section> SECTION_WORDS[] = {{"SVT VERSION", VERSION},
                                                             {"ADVANCED ORDERING", ADVANCED_ORDERING},
                                                             {"WEAPON ORDER", WEAPON_ORDER},
                                                             {"NEWER KEYS", NEWER_KEYS},
                                                             {"CYCLE KEYS", NEW_KEYS},
                                                             {"NEW KEYS", NEW_KEYS},
                                                             {"WEAPON KEYS", WEAPON_KEYS},
                                                             {"JOYSTICK", JOYSTICK},
                                                             {"WINDOWSIZE", WINDOW_SIZE},
                                                             {"RESOLUTION", RESOLUTION},
                                                             {"MOUSE", MOUSE}};

constexpr const char* FILE_VERSION = "v0.50";
constexpr const char* END_LINE = "[end]\n";
constexpr int NUM_WEAPON_KEYS = 10;
constexpr size_t PLAIN_PRIMARIES = 5; // the rest of the primary order are the laser levels
constexpr int MAX_SCREEN_SIZE = 32767;

bool has(std::string_view line, std::string_view word) { return line.find(word) != line.npos; }
// Expects upper case, as Lines supplies it; a lower-case "[end]" would not match.
bool is_end(std::string_view line) { return has(line, "END"); }
// The title line is excepted because it opens no section of its own. Taken for a foreign one, it
// would swallow everything up to the first end line, and with it the first real section.
bool opens_foreign_section(std::string_view line) { return line.starts_with('[') && !has(line, "Q3V OPTIONS"); }

// Both "[cycle keys]" and "[new keys]" give NEW_KEYS, so rewriting a file turns the first heading
// into the second.
std::optional<Section> section_opened_by(std::string_view line) {
    for (const auto& [word, section] : SECTION_WORDS) {
        if (has(line, word))
            return section;
    }
    return std::nullopt;
}

// Hands out the lines of a file in upper case.
class Lines {
public:
    explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // Past the last line it keeps returning nullopt. The change of case lets headings and keys
    // match however they were typed, and is also why copied foreign sections come out in upper
    // case.
    std::optional<std::string> next() {
        return position_ < lines_.size() ? std::optional(upper_case(lines_[position_++])) : std::nullopt;
    }

    // The lines up to and including the end of the section.
    std::string rest_of_section() {
        std::string text;
        while (const auto line = next()) {
            text += *line + '\n';
            if (is_end(*line))
                return text;
        }
        // The file ended inside the section. Supplying the end line keeps whatever is appended
        // next from becoming part of it.
        return text + upper_case(END_LINE);
    }

private:
    std::vector<std::string> lines_;
    size_t position_ = 0;
};

// ---- Writing

// The middle value is a second key that this program does not have.
std::string binding_line(const char* name, int item) {
    // A binding takes two neighbouring places, the key at `item` and the button at `item + 1`,
    // which read_binding fills the same way.
    return format_string("%s=0x%x,0xff,0x%x\n", name, kconfig_q3v_settings[item], kconfig_q3v_settings[item + 1]);
}

// Places 0 and 1 belong to digit 1, and places 18 and 19 to digit 0: for the last key, (9 + 1) %
// 10 is 0.
std::string weapon_key_lines() {
    std::string text;
    for (int key = 0; key < NUM_WEAPON_KEYS; ++key)
        text += format_string("%d=0x%x,0x%x\n", (key + 1) % NUM_WEAPON_KEYS, kconfig_q3v_settings[2 * key],
                              kconfig_q3v_settings[2 * key + 1]);
    return text;
}

std::string size_lines(int width, int height) { return format_string("width=%d\nheight=%d\n", width, height); }

// `appended` is for a section added to a file that lacked it.
std::string section_body(Section section, bool appended) {
    const std::span<const int> primaries = primary_order;
    const std::string secondaries = "secondary=" + join_numbers(secondary_order) + '\n';
    switch (section) {
    case NEW_KEYS:
        return "[new keys]\n" + binding_line("cycle primary", KC_CYCLE_PRIMARY) +
               binding_line("cycle secondary", KC_CYCLE_SECONDARY) +
               binding_line("autoselect toggle", KC_TOGGLE_PRIMARY_AUTOSELECT);
    case JOYSTICK: return format_string("[joystick]\ndeadzone=%i\n", joy_deadzone);
    // The fixed primary line goes into a new file or one that already had this section, but not
    // into a section added to an existing file.
    case WEAPON_ORDER: return (appended ? "[weapon order]\n" : "[weapon order]\nprimary=1,2,3,4,5\n") + secondaries;
    case ADVANCED_ORDERING:
        // The primary order is split over two lines, five weapons and then the rest; read_item
        // puts the halves back in the same places.
        return "[advanced ordering]\nprimary=" + join_numbers(primaries.first(PLAIN_PRIMARIES)) +
               "\nprimary+=" + join_numbers(primaries.subspan(PLAIN_PRIMARIES)) + '\n' + secondaries;
    case NEWER_KEYS:
        return "[newer keys]\n" + binding_line("primary autoselect toggle", KC_TOGGLE_PRIMARY_AUTOSELECT) +
               binding_line("secondary autoselect toggle", KC_TOGGLE_SECONDARY_AUTOSELECT);
    case WEAPON_KEYS: return "[weapon keys]\n" + weapon_key_lines();
    case WINDOW_SIZE: return "[windowsize]\n" + size_lines(Game_window_w, Game_window_h);
    case RESOLUTION: return "[resolution]\n" + size_lines(VR_render_width, VR_render_height);
    case MOUSE: return format_string("[mouse]\nsensitivity=%d\n", Config_mouse_sensitivity);
    default: return format_string("[svt version]\nsvt version=%s\n", FILE_VERSION);
    }
}

using SectionSet = std::bitset<NUM_SECTIONS>;

// The old file with our sections brought up to date. The version is left out, since it always goes last.
std::string refreshed_text(Lines old, SectionSet& written) {
    std::string text;
    while (const auto line = old.next()) {
        if (const auto section = section_opened_by(*line)) {
            // The old contents are skipped unused, since section_body takes the current values
            // from the globals. So the options must have been read before they are written, or the
            // file loses its settings.
            old.rest_of_section();
            // Leaving VERSION unmarked in `written` makes write_player_q3v append it again after
            // the other sections.
            if (section != VERSION) {
                text += section_body(*section, false) + END_LINE;
                written.set(*section);
            }
        } else if (is_end(*line)) {
            // This is the end of the whole file, as the ends of sections are consumed with them.
            // Lines after it are not carried over, and the caller adds a new end line.
            break;
        } else {
            // A foreign section is copied together with its end line. Left to this loop, that line
            // would pass for the end of the file and cut off the sections behind it.
            text += *line + '\n' + (opens_foreign_section(*line) ? old.rest_of_section() : "");
        }
    }
    return text;
}

// ---- Reading

void read_binding(int item, const std::string& value) {
    std::array<int, 3> numbers;
    // Unless exactly three numbers are read, the binding keeps its default.
    if (parse_numbers(value, numbers, 16) != int(numbers.size()))
        return;
    const auto [key, second_key, button] = numbers;
    // The second key counts only when the first is unbound, so a binding made by a program with
    // two keys is not lost.
    kconfig_q3v_settings[item] = uint8_t(key != KC_UNBOUND ? key : second_key);
    // With keyboard controls the stored button is ignored. Config_control_type must therefore be
    // loaded before the options, an order that read_player_file keeps.
    if (Config_control_type != CONTROL_KEYBOARD)
        kconfig_q3v_settings[item + 1] = uint8_t(button);
}

void read_weapon_key(int digit, const std::string& value) {
    std::array<int, 2> numbers;
    if (digit < 0 || digit >= NUM_WEAPON_KEYS || parse_numbers(value, numbers, 16) != int(numbers.size()))
        return;
    // The reverse of weapon_key_lines: digit 1 gives (1 + 9) % 10 = 0 and so places 0 and 1, while
    // digit 0 gives 9 and so places 18 and 19.
    const int item = 2 * ((digit + NUM_WEAPON_KEYS - 1) % NUM_WEAPON_KEYS);
    kconfig_q3v_settings[item] = uint8_t(numbers[0]);
    kconfig_q3v_settings[item + 1] = uint8_t(numbers[1]);
}

// A size out of range is not given. The range runs from one screen mode to another.
void read_size(std::string_view key, int size, int& width, int& height, uint32_t smallest = 0,
               uint32_t largest = make_screen_mode(MAX_SCREEN_SIZE, MAX_SCREEN_SIZE)) {
    // Width and height are judged separately, so one may be accepted while the other keeps its
    // earlier value, 0 at the start. apply_display_options therefore asks for both before it
    // changes the resolution.
    if (key == "WIDTH" && size >= screen_mode_width(smallest) && size <= screen_mode_width(largest))
        width = size;
    else if (key == "HEIGHT" && size >= screen_mode_height(smallest) && size <= screen_mode_height(largest))
        height = size;
}

void read_item(Section section, const std::string& key, const std::string& value, DisplayOptions& display) {
    // A key counts only in its own section, so PRIMARY under the older weapon order matches
    // nothing and is ignored.
    const auto is = [&](Section in, std::string_view name) { return section == in && key == name; };
    // The halves are stored unchecked as they come, because one new half may clash with the
    // default other half until both are in. read_player_q3v judges the whole order at the end.
    if (is(ADVANCED_ORDERING, "PRIMARY"))
        parse_numbers(value, std::span(primary_order).first(PLAIN_PRIMARIES));
    else if (is(ADVANCED_ORDERING, "PRIMARY+"))
        parse_numbers(value, std::span(primary_order).subspan(PLAIN_PRIMARIES));
    else if (is(ADVANCED_ORDERING, "SECONDARY"))
        parse_numbers(value, secondary_order);
    else if (is(NEW_KEYS, "CYCLE PRIMARY"))
        read_binding(KC_CYCLE_PRIMARY, value);
    else if (is(NEW_KEYS, "CYCLE SECONDARY"))
        read_binding(KC_CYCLE_SECONDARY, value);
    else if (is(NEW_KEYS, "AUTOSELECT TOGGLE") || is(NEWER_KEYS, "PRIMARY AUTOSELECT TOGGLE"))
        read_binding(KC_TOGGLE_PRIMARY_AUTOSELECT, value);
    else if (is(NEWER_KEYS, "SECONDARY AUTOSELECT TOGGLE"))
        read_binding(KC_TOGGLE_SECONDARY_AUTOSELECT, value);
    else if (is(JOYSTICK, "DEADZONE"))
        joy_deadzone = parse_number(value, BASE_BY_PREFIX);
    else if (is(MOUSE, "SENSITIVITY"))
        Config_mouse_sensitivity = uint8_t(parse_number(value, BASE_BY_PREFIX));
    else if (section == WEAPON_KEYS)
        read_weapon_key(parse_number(key), value);
    else if (section == WINDOW_SIZE)
        read_size(key, parse_number(value), display.window_w, display.window_h);
    else if (section == RESOLUTION)
        read_size(key, parse_number(value), display.render_width, display.render_height, SMALLEST_RESOLUTION,
                  LARGEST_RESOLUTION);
}

void read_section(Section section, Lines& lines, DisplayOptions& display) {
    while (auto line = lines.next()) {
        const std::string key = splitword(*line, '=');
        // Only the part before '=' is tested, so END inside a value does not close the section. In
        // the advanced ordering, any line that starts with a bracket closes it too.
        if (is_end(key) || (section == ADVANCED_ORDERING && key.starts_with('[')))
            return;
        read_item(section, key, *line, display);
    }
}

// Has to run after the pilot file's bindings are loaded, since it also overwrites three places in
// the stick rows, 1 to 4, of kconfig_settings.
void set_option_defaults() {
    reset_weapon_orders();
    kconfig_q3v_settings = default_kconfig_q3v_settings;
    // Nothing uses the three places after a stick's own bindings.
    for (int type = CONTROL_JOYSTICK; type <= CONTROL_GAMEPAD; ++type)
        std::fill_n(kconfig_settings[type].begin() + NUM_ALL_OTHER_CONTROLS, 3, KC_UNBOUND);
}

} // namespace

DisplayOptions read_player_q3v(const std::string& path) {
    plyr_read_stats();
    set_option_defaults();

    DisplayOptions display;
    // A missing or unreadable file counts as an empty one: the loop does not run, the defaults
    // stand and the sizes come back as 0.
    Lines lines(read_lines(path).value_or(std::vector<std::string>()));
    while (auto line = lines.next()) {
        const std::string heading = splitword(*line, ':');
        if (const auto section = section_opened_by(heading))
            read_section(*section, lines, display);
        else if (is_end(heading))
            break;
        else if (opens_foreign_section(heading))
            lines.rest_of_section();
    }

    // An order that fails goes back to its default as a whole; the other order is not affected.
    if (!is_valid_weapon_order(primary_order))
        primary_order = default_primary_order;
    if (!is_valid_weapon_order(secondary_order))
        secondary_order = default_secondary_order;
    count_autoselect_weapons();
    return display;
}

int write_player_q3v(const std::string& path) {
    auto old = read_lines(path);
    SectionSet written;
    std::string text = old ? refreshed_text(Lines(std::move(*old)), written) : "[Q3V Options]\n";
    for (int section = 0; section < NUM_SECTIONS; ++section) {
        // A file that held just a mouse section keeps it first, followed by the new keys, the
        // joystick and so on in enum order, ending with the version.
        if (!written[section])
            text += section_body(Section(section), old.has_value()) + END_LINE;
    }
    // The last end line is the one that stops the outer loop of the reader.
    return replace_file(path, text + END_LINE) ? 0 : errno;
}
