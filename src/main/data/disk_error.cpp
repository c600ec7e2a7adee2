/*
 * Tells the player which drive failed and how, from the global error code and drive number, and
 * either returns for another try or ends the program.
 */
#include "main/data/disk_error.h"

#include "graphics2d/font.h"
#include "graphics2d/palette.h"
#include "main/menus/message_box.h"

#include <algorithm>
#include <cstdlib>

bool korvane_critical_error;
int korvane_critical_errcode;
int korvane_critical_deverror;

namespace {

constexpr std::array crit_errors{"Write Protected",  "Unknown Unit",         "Drive Not Ready", "Unknown Command",
                                 "CRC Error",        "Bad struct length",    "Seek Error",      "Unknown media type",
                                 "Sector not found", "Printer out of paper", "Write Fault",     "Read fault",
                                 "General Failure"};
constexpr int CODE_MASK = 15;
constexpr int CHOICE_EXIT = 1;

} // namespace

void piggy_critical_error() {
    // Kept because the message box may select another canvas and font; both are put back for the
    // interrupted drawing.
    raster_canvas* const canvas = grd_curcanv;
    const raster_font* const font = canvas->font;
    // The mask leaves 0 to 15 but there are 13 texts, so codes 13 to 15 show the last one.
    const size_t code = std::min<size_t>(korvane_critical_errcode & CODE_MASK, crit_errors.size() - 1);

    gr_palette_load(gr_palette);
    if (nm_messagebox("Disk Error", {"Retry", "Exit"}, "%s\non drive %c:", crit_errors[code],
                      'A' + (korvane_critical_deverror & CODE_MASK)) == CHOICE_EXIT)
        std::exit(1);
    gr_set_current_canvas(canvas);
    gr_set_curfont(font);
}
