/*
 * Prints the messages it is given on standard output, and in the log file while one is open, with
 * the time in front. HUD_init_message() hands them over, and the autostart options may close the
 * current log or open a new one before a message is written. Opening and closing put out messages
 * of their own, which come back through hud_log_message(), so recurse_flag is raised around them.
 * A log is open exactly while fhudlog is not null.
 */
#include "main/cockpit/hud_log.h"

#include "core/format.h"
#include "core/safe_file.h"
#include "main/cockpit/hud_message.h"
#include "main/game/game_mode.h"
#include "main/multi/kills.h"
#include "net/protocol/records.h"

#include <ctime>
#include <string>

bool HUD_log_autostart = false;
bool HUD_log_multi_autostart = false;

namespace {

constexpr size_t MAX_DIRECTORY_LENGTH = 127; // with its slash

// Codes up to the first limit take the next byte with them; those up to the second stand alone.
constexpr char LAST_COLOR_CODE_WITH_ARGUMENT = 3;
constexpr char LAST_COLOR_CODE = 6;

// A plain pointer, because the log is closed by an exit handler that may run after the statics are gone.
std::FILE* fhudlog = nullptr;
int fhudmulti = 0; // the link that was in use when the log was opened
char hudlogdir[MAX_DIRECTORY_LENGTH + 1];
int file_counter = 0;
int recurse_flag = 0; // the log's own messages must not open or close it

int current_link() { return Game_mode & GAME_MODE_MULTI; }

std::tm local_time() {
    const std::time_t now = std::time(nullptr);
    std::tm time{};
    localtime_r(&now, &time);
    return time;
}

void write_line(std::FILE* file, const std::tm& time, std::string_view message) {
    std::fprintf(file, "%02i:%02i:%02i ", time.tm_hour, time.tm_min, time.tm_sec);
    for (size_t i = 0; i < message.size(); ++i) {
        const auto code = static_cast<unsigned char>(message[i]);
        // Colour codes are left out of the text. Code 1 goes together with the byte after it, code
        // 5 goes alone, and a newline, 10, is kept.
        if (code <= LAST_COLOR_CODE_WITH_ARGUMENT)
            ++i;
        else if (code > LAST_COLOR_CODE)
            std::fputc(code, file);
    }
    std::fputc('\n', file);
    std::fflush(file);
}

void open_or_close_as_options_ask() {
    // A log begun under one link is closed once the link has changed; the test below may then open
    // a fresh one in the same call.
    if (fhudlog && HUD_log_multi_autostart && current_link() != fhudmulti)
        close_hud_log();
    if (!fhudlog && (HUD_log_autostart || (HUD_log_multi_autostart && is_multiplayer())))
        open_hud_log();
}

TextLine next_free_name() {
    const std::tm date = local_time();
    TextLine name;
    do {
        // The counter is not set back between logs, so a number tried once in this run is not
        // tried again: after .007 comes .008.
        name = format_line("%s%04d%02d%02d.%03d", hudlogdir, date.tm_year + 1900, date.tm_mon + 1, date.tm_mday,
                           file_counter++);
    } while (file_exists(name.c_str()));
    return name;
}

void kmatrix_print(std::FILE* file, std::span<const int> ranking) {
    const std::tm time = local_time();
    std::fprintf(file, "Mission: %s\n", Netgame.mission_title);
    std::fprintf(file, "%2i:%02i:%02i ", time.tm_hour, time.tm_min, time.tm_sec);
    for (int victim : ranking)
        std::fprintf(file, "%9s", Players[victim].name);
    std::fprintf(file, "%9s\n", "kills");

    for (int killer : ranking) {
        std::fprintf(file, "%9s", Players[killer].name);
        // Rows are killers and columns are victims. The diagonal, a player's kills of himself, is
        // shown negative: 2 is printed as -2.
        for (int victim : ranking)
            std::fprintf(file, "%9d", killer == victim ? -kill_matrix[killer][victim] : kill_matrix[killer][victim]);
        std::fprintf(file, "%9d\n", Players[killer].kills);
    }

    std::fprintf(file, "%9s", "deaths:");
    for (int victim : ranking)
        std::fprintf(file, "%9d", Players[victim].times_killed);
    std::fputc('\n', file);
    std::fflush(file);
}

} // namespace

void hud_log_setdir(std::string_view directory) {
    std::string path(directory);
    if (!path.empty() && path.back() != '/')
        path += '/';
    // A path that is too long leaves the earlier directory in force. An empty one puts the files
    // in the working directory.
    if (path.size() <= MAX_DIRECTORY_LENGTH)
        format_into(hudlogdir, "%s", path.c_str());
}

void hud_log_message(const char* message) {
    // The options are looked at before the message is written, so the message that causes a log to
    // open is also kept in it.
    if (recurse_flag++ == 0)
        open_or_close_as_options_ask();
    --recurse_flag;

    const std::tm time = local_time();
    write_line(stdout, time, message);
    if (fhudlog)
        write_line(fhudlog, time, message);
}

void open_hud_log() {
    close_hud_log();
    fhudmulti = current_link();
    const TextLine name = next_free_name();
    fhudlog = std::fopen(name.c_str(), "w");

    const TextLine report = format_line(fhudlog ? "logging messages to %s" : "error opening %s", name.c_str());
    ++recurse_flag;
    // The name may be long, so the report is cut to the length that HUD_init_message() accepts. If
    // the file could not be opened, the raised flag keeps autostart from trying again from inside
    // this very report, without end.
    hud_message(HUD_CLASS_GENERAL, "%.*s", HUD_MESSAGE_MAX_LENGTH, report.c_str());
    --recurse_flag;
}

void close_hud_log() {
    if (!fhudlog)
        return;
    ++recurse_flag;
    // The matrix and the closing message go to the log itself, so both must come before fclose().
    kmatrix_log(true);
    hud_message(HUD_CLASS_GENERAL, "closing hud log file");
    std::fclose(fhudlog);
    fhudlog = nullptr;
    --recurse_flag;
}

void toggle_hud_log() {
    if (fhudlog)
        close_hud_log();
    else
        open_hud_log();
}

void kmatrix_log(bool log_only) {
    if (!is_multiplayer())
        return;
    multi_sort_kill_list();
    if (fhudlog)
        kmatrix_print(fhudlog, multi_get_kill_list());
    if (!log_only)
        kmatrix_print(stdout, multi_get_kill_list());
}
