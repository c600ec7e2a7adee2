/*
 * Reads and writes the settings file, one "Key=value" on each line. ReadConfigFile sets defaults,
 * passes each line through read_line to read_setting, and then settles the volumes and applies the
 * joystick calibration. Most values go straight into the Config globals, while the calibration is
 * gathered in a local record until the end. WriteConfigFile builds the whole text from the same
 * globals and replaces the file in one step.
 */
#include "main/pilot/config.h"

#include "core/args.h"
#include "core/format.h"
#include "core/safe_file.h"
#include "core/strings.h"
#include "graphics2d/palette.h"
#include "main/menus/detail.h"
#include "main/pilot/pilot.h"
#include "main/pilot/settings_text.h"
#include "platform/joystick.h"
#include "sound/mixer.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

constexpr uint8_t DEFAULT_VOLUME = MAX_VOLUME_SETTING / 2;

uint8_t Config_digi_volume = DEFAULT_VOLUME, Config_midi_volume = DEFAULT_VOLUME;
bool Config_channels_reversed = false;
int Config_digi_type = 0, Config_vr_type = 0, Config_vr_tracking = 0;
char config_last_player[9];
char config_last_mission[22];

uint8_t Config_control_type = CONTROL_KEYBOARD;
uint8_t Config_mouse_sensitivity = DEFAULT_SENSITIVITY, Config_joystick_sensitivity = DEFAULT_SENSITIVITY;

namespace {

constexpr const char* CONFIG_FILE = "korvane.cfg";
constexpr int MAX_LINE_SIZE = 80;

// Gathers three separate lines of the file, since the joystick takes all its values in one call. A
// line that is absent leaves its four axes at zero.
struct Calibration {
    using Axes = std::array<int, 4>;
    Axes minimum{}, center{}, maximum{};

    void apply() const { joy_set_cal_vals(minimum, center, maximum); }
};

// The value is a level, followed by the single details if the level is the custom one. A level out
// of range becomes the highest.
void read_detail_level(const std::string& value) {
    std::array<int, 1 + CUSTOM_DETAIL_VALUES.size()> numbers{};
    const bool complete = parse_numbers(value, numbers) == int(numbers.size());
    Detail_level = numbers[0] >= 0 && numbers[0] <= DETAIL_CUSTOM ? numbers[0] : DETAIL_HIGHEST;
    if (Detail_level != DETAIL_CUSTOM)
        return;
    // With too few numbers the details keep their present values, rather than taking the zeros
    // that fill the gaps.
    for (size_t i = 0; complete && i < CUSTOM_DETAIL_VALUES.size(); ++i)
        *CUSTOM_DETAIL_VALUES[i] = uint8_t(std::clamp(numbers[i + 1], 0, DETAIL_HIGHEST));
    set_custom_detail_vars();
}

// An unknown key is ignored. The number is worked out for every value, but the text settings do
// not use it.
void read_setting(std::string_view key, const std::string& value, Calibration& calibration) {
    const int number = parse_number(value);
    if (key == "DigiVolume")
        Config_digi_volume = uint8_t(number);
    else if (key == "MidiVolume")
        Config_midi_volume = uint8_t(number);
    else if (key == "StereoReverse")
        Config_channels_reversed = number != 0;
    else if (key == "GammaLevel")
        gr_palette_set_gamma(uint8_t(number));
    else if (key == "DetailLevel")
        read_detail_level(value);
    else if (key == "JoystickMin")
        parse_numbers(value, calibration.minimum);
    else if (key == "JoystickCen")
        parse_numbers(value, calibration.center);
    else if (key == "JoystickMax")
        parse_numbers(value, calibration.maximum);
    else if (key == "LastPlayer")
        copy_text(config_last_player, value);
    else if (key == "LastMission")
        copy_text(config_last_mission, value);
    else if (key == "VR_type")
        Config_vr_type = number;
    else if (key == "VR_tracking")
        Config_vr_tracking = number;
}

void read_line(std::string line, Calibration& calibration) {
    // On a blank line nothing is found, so the whole text is erased and the test for '=' below
    // ends the work.
    line.erase(0, line.find_first_not_of(" \t\v\f"));
    line = line.substr(0, line.find_first_of("\r\n"));
    if (line.find('=') == line.npos)
        return;
    // Takes the key off the front, which leaves only the value in the line.
    const std::string key = splitword(line, '=');
    read_setting(key, line, calibration);
}

void settle_volumes() {
    // The option overrides both volumes from the file. It multiplies before it divides, because in
    // whole numbers 50 / 100 would be 0.
    if (const std::optional<int> percent = arg_number("-volume"))
        Config_digi_volume = Config_midi_volume = uint8_t(std::clamp(*percent, 0, 100) * MAX_VOLUME_SETTING / 100);
    // A byte from the file can be as high as 255, above the top setting.
    Config_digi_volume = std::min<uint8_t>(Config_digi_volume, MAX_VOLUME_SETTING);
    Config_midi_volume = std::min<uint8_t>(Config_midi_volume, MAX_VOLUME_SETTING);
}

std::string detail_level_text() {
    std::string text = std::to_string(Detail_level);
    if (Detail_level == DETAIL_CUSTOM) {
        for (const uint8_t* value : CUSTOM_DETAIL_VALUES)
            text += ',' + std::to_string(*value);
    }
    return text;
}

} // namespace

// The defaults come first, so they stand when there is no file or a key is absent. Without a file
// it returns before the volumes are passed to the mixer, even if the caller asked for that.
void ReadConfigFile(bool apply_volumes) {
    Calibration calibration;
    calibration.apply();
    config_last_player[0] = '\0';
    Config_control_type = CONTROL_KEYBOARD;
    Config_channels_reversed = false;
    Config_digi_volume = Config_midi_volume = DEFAULT_VOLUME;

    const FileHandle file = open_file(CONFIG_FILE, "rt");
    if (!file)
        return;
    // A line of 80 characters or more arrives in pieces, and each piece is treated as a line of
    // its own.
    for (char line[MAX_LINE_SIZE]; std::fgets(line, sizeof line, file.get());)
        read_line(line, calibration);

    settle_volumes();
    calibration.apply();
    if (apply_volumes)
        digi_set_volume(Config_digi_volume * DIGI_VOLUME_STEP, Config_midi_volume * MIDI_VOLUME_STEP);
}

void WriteConfigFile() {
    // Before a pilot is chosen the name is empty, and the last one read from the file is written
    // back so that it is not lost. The calibration is always written as zeros.
    const std::string text =
        format_string("DigiDeviceID=0x%x\nDigiVolume=%d\nMidiVolume=%d\nStereoReverse=%d\n", Config_digi_type,
                      Config_digi_volume, Config_midi_volume, Config_channels_reversed) +
        format_string("GammaLevel=%d\nDetailLevel=%s\n", gr_palette_get_gamma(), detail_level_text().c_str()) +
        "JoystickMin=0,0,0,0\nJoystickCen=0,0,0,0\nJoystickMax=0,0,0,0\n" +
        format_string("LastPlayer=%s\nLastMission=%s\n", *pilot_name() ? pilot_name() : config_last_player,
                      config_last_mission) +
        format_string("VR_type=%d\nVR_tracking=%d\n", Config_vr_type, Config_vr_tracking);
    (void)replace_file(CONFIG_FILE, text); // written at every level start, too often for a complaint
}

// Returns 0 if the directory exists or could be made, and -1 after printing the reason. The parent
// must exist, as only the last part of the path is created.
int check_and_create_dir(const char* path) {
    struct stat status;
    if (stat(path, &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return 0;
        std::fprintf(stderr, "Error %s exists but isn't a dir\n", path);
        return -1;
    }
    // Only a path that does not exist leads to an attempt to create it; any other failure of stat
    // is reported as it is.
    const bool missing = errno == ENOENT;
    if (missing && mkdir(path, 0775) == 0)
        return 0;
    // Building the message may change errno, so the reason is kept and put back for perror.
    const int reason = errno;
    const std::string message =
        missing ? format_string("Error creating dir %s", path) : format_string("Error opening %s", path);
    errno = reason;
    std::perror(message.c_str());
    return -1;
}
