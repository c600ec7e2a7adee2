/*
 * Lists the files that match a pattern and lets the user pick one, or delete a pilot or demo with
 * Ctrl+D. newmenu_get_filename reads the directory, builds a FileSelector on the first pass and
 * runs it; after an agreed deletion, run returns FILES_CHANGED, the directory is read again and
 * the same selector runs with the new list. The rows shown are pointers into the strings of a
 * FileList, so a list has to outlive the run that shows it. newmenu_filelist takes the same kind
 * of listing to a plain list box, without deletion.
 */
#include "main/menus/file_selector.h"

#include "core/format.h"
#include "core/safe_file.h"
#include "core/strings.h"
#include "graphics2d/screen.h"
#include "main/data/text.h"
#include "main/game/player.h"
#include "main/game/saved_game.h"
#include "main/menus/list_box.h"
#include "main/menus/menu_background.h"
#include "main/menus/message_box.h"
#include "main/menus/scrolling_list.h"
#include "main/render/game_fonts.h"
#include "platform/keys.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t MAX_FILES = 100;
constexpr size_t MAX_NAME_LENGTH = 13;
constexpr size_t SORTED_CHARS = 12;
constexpr int TITLE_MARGIN = 10; // in layout units

enum class FileKind { PILOTS, DEMOS, OTHER };

struct ListedFile {
    std::string name; // as shown and returned
    std::string path; // empty for the entry that creates a pilot
};

using FileList = std::vector<ListedFile>;

FileKind kind_of(const char* pattern) {
    if (stricmp(pattern, PILOT_PATTERN) == 0)
        return FileKind::PILOTS;
    return stricmp(pattern, DEMO_PATTERN) == 0 ? FileKind::DEMOS : FileKind::OTHER;
}

// Without the extension, and without the "$" that keeps a name apart from a device's.
std::string pilot_of(std::string name) {
    // Without a dot rfind returns npos and the whole name stays, as when the cut to 13 characters
    // has already taken the extension off.
    name = name.substr(0, name.rfind('.'));
    return name.starts_with('$') ? name.substr(1) : name;
}

FileList list_files(const char* pattern, FileKind kind) {
    std::vector<std::string> paths = find_files(pattern);
    // Only the first 12 characters count, and for pilots the extension does not; names equal that
    // far keep the order find_files gave them.
    std::ranges::stable_sort(paths, {}, [kind](const std::string& path) {
        return path.substr(0, std::min(SORTED_CHARS, kind == FileKind::PILOTS ? path.rfind('.') : path.size()));
    });

    FileList files;
    if (kind == FileKind::PILOTS)
        files.push_back({std::string(txt(TXT_CREATE_NEW)).substr(0, MAX_NAME_LENGTH), ""});
    for (const std::string& path : paths) {
        // Only the name is cut; path stays whole for deletion. "ABCDEFGHIJ.plr" becomes
        // "ABCDEFGHIJ.pl" and is shown as "ABCDEFGHIJ".
        const std::string name = path.substr(0, MAX_NAME_LENGTH);
        // The limit includes the entry for a new pilot, so at most 99 pilots are listed. As the
        // cut follows the sorting, the last names in order are dropped.
        if (files.size() < MAX_FILES)
            files.push_back({kind == FileKind::PILOTS ? pilot_of(name) : name, path});
    }
    return files;
}

// The pointers hold only until the list is changed or destroyed.
std::vector<const char*> names_of(const FileList& files) {
    std::vector<const char*> names;
    for (const ListedFile& file : files)
        names.push_back(file.name.c_str());
    return names;
}

// PILOTS does not get here, as its list holds at least the entry for a new pilot.
void report_no_files(const char* pattern, FileKind kind) {
    if (kind == FileKind::DEMOS)
        nm_messagebox(nullptr, {txt(TXT_OK)}, "%s %s\n%s", txt(TXT_NO_DEMOS), txt(TXT_NO_DEMOS_HINT),
                      txt(TXT_NO_DEMOS_HINT_END));
    else
        nm_messagebox(nullptr, {"Ok"}, "%s\n '%s' %s", txt(TXT_NO_FILES_MATCHING), pattern, txt(TXT_WERE_FOUND));
}

// These go by the whole name: a name cut short could be another pilot's.
void delete_player_saved_games(const std::string& pilot) {
    for (int slot = 0; slot < NUM_SAVE_SLOTS; ++slot)
        std::remove(format_string("%s.sg%d", pilot.c_str(), slot).c_str());
}

// Takes the file's path, not the name shown, so a leading "$" stays in the names removed.
// Companions that do not exist are no error: the results of remove are ignored.
void delete_pilot_companions(const std::string& pilot_file) {
    const std::string pilot = pilot_file.substr(0, pilot_file.rfind('.'));
    delete_player_saved_games(pilot);
    std::remove((pilot + ".svt").c_str());
}

// True when the user agreed, whether or not the file then went.
bool offer_to_delete(const ListedFile& file, FileKind kind) {
    if (kind == FileKind::OTHER || file.path.empty())
        return false;
    const char* action = txt(kind == FileKind::PILOTS ? TXT_DELETE_PILOT : TXT_DELETE_DEMO);
    // Button 0 is Yes; whatever else the box returns counts as No.
    if (nm_messagebox(nullptr, {txt(TXT_YES), txt(TXT_NO)}, "%s %s?", action, file.name.c_str()) != 0)
        return false;
    // The companions go only once the pilot file is gone, so a failed deletion leaves the saved
    // games in place.
    if (std::remove(file.path.c_str()) != 0)
        nm_messagebox(nullptr, {txt(TXT_OK)}, "%s %s %s", txt(TXT_FAILED), action, file.name.c_str());
    else if (kind == FileKind::PILOTS)
        delete_pilot_companions(file.path);
    return true;
}

struct SelectorFrame {
    Rect first_row;
    Rect close_box;
};

SelectorFrame draw_frame(const char* title, const FileList& files) {
    const int scale_x = screen_scale_x(), scale_y = screen_scale_y();
    const int row_width = width_of_rows(names_of(files));
    use_font(GFONT_MEDIUM_3);
    const raster_font& font = *grd_curcanv->font;
    const string_size title_size = gr_get_string_size(title);
    const int list_width = std::max(title_size.width, row_width);

    const int side = fixedfont ? font.width * scale_x : 2 * font.width;
    // With a font and title 12 high and no fixedfont, the rows start 12 + 24 = 36 below the top of
    // the box, 14 apart.
    const int title_block = title_size.height + 2 * font.height + (fixedfont ? TITLE_MARGIN * scale_y : 0);
    const int pitch = font.height + 2;
    Rect box{0, 0, list_width + 2 * side, title_block + LIST_ROWS * pitch + 2 * font.height + 5 * scale_y};
    box.x = std::max((grd_curscreen->width - box.w) / 2, 0);
    box.y = std::max((grd_curscreen->height - box.h) / 2, 0);

    nm_draw_background(box.x, box.y, box.x + box.w - 1, box.y + box.h - 1);
    use_text_color(LIST_TEXT_COLOR);
    gr_string(TEXT_CENTERED, box.y + TITLE_MARGIN * scale_y, title ? title : "");
    const Rect close_box = close_box_area(box.x + CLOSE_BOX_INSET * scale_x, box.y + CLOSE_BOX_INSET * scale_y);
    draw_close_box(close_box.x, close_box.y);
    return {{box.x + side, box.y + title_block, list_width, pitch}, close_box};
}

// The frame is drawn once, on construction, and keeps the width of the first list through later
// runs.
class FileSelector {
public:
    FileSelector(const char* title, const FileList& files, FileKind kind, bool allow_abort)
        : frame_(draw_frame(title, files)), list_(frame_.first_row, true), kind_(kind), allow_abort_(allow_abort) {}

    // FILES_CHANGED also covers a deletion that was agreed to but failed.
    enum Outcome { CHOSEN, LEFT, FILES_CHANGED };

    Outcome run(const FileList& files) {
        const std::vector<const char*> names = names_of(files);
        if (kind_ == FileKind::PILOTS)
            go_to_current_pilot(files);
        list_.invalidate();
        for (int key = 0;;) {
            // Takes the key read in the previous pass; the first pass has 0, so the list is drawn
            // before a key is read.
            list_.navigate(names, key);
            list_.draw(names);
            gr_update();
            fade_in_if_dark();

            pointer_.read();
            key = key_inkey_press();
            if (is_choosing_key(key) || clicked_again(names))
                return CHOSEN;
            // The close box works even when allow_abort is false, so callers must expect an empty
            // result either way.
            if ((key == KEY_ESC && allow_abort_) || (pointer_.released && pointer_.over(frame_.close_box)))
                return LEFT;
            if (key == (KEY_D | KEY_CTRLED)) {
                if (offer_to_delete(files[list_.current], kind_))
                    return FILES_CHANGED;
                key = 0;
            }
        }
    }

    // An index into the list given to the last run, and meaningless for another one.
    int current() const { return list_.current; }

private:
    // Arms the row as well, so that a single click on the current pilot chooses it.
    void go_to_current_pilot(const FileList& files) {
        for (int i = 0; i < int(files.size()); ++i) {
            if (stricmp(files[i].name, local_player().name) == 0)
                list_.current = armed_ = i;
        }
    }

    // One click makes a row current; a second chooses it.
    bool clicked_again(ScrollingList::Items names) {
        const int row = list_.item_at(names, pointer_);
        if (row >= 0 && pointer_.held)
            list_.current = row;
        // From armed_ -1, a first click on row 3 arms it and returns false; the next finds 3
        // already armed and returns true. A click on row 5 in between arms 5 instead.
        return row == list_.current && pointer_.released && std::exchange(armed_, row) == row;
    }

    // The order of these members matters: screen_ has to be constructed before frame_, whose
    // initializer already draws, and list_ takes its first row from frame_.
    const ScreenKept screen_;
    const ModalInput input_;
    const SelectorFrame frame_;
    ScrollingList list_;
    const FileKind kind_;
    const bool allow_abort_;
    Pointer pointer_;
    int armed_ = -1;
};

} // namespace

std::optional<std::string> newmenu_get_filename(const char* title, const char* pattern, bool allow_abort) {
    const FileKind kind = kind_of(pattern);
    for (std::optional<FileSelector> selector;;) {
        const FileList files = list_files(pattern, kind);
        if (files.empty()) {
            // Once a selector exists, the list became empty while the user was deleting, and no
            // message is needed.
            if (!selector)
                report_no_files(pattern, kind);
            return std::nullopt;
        }
        // Only the entry for a new pilot is left, so it is returned without asking, also after the
        // last pilot was deleted.
        if (kind == FileKind::PILOTS && files.size() == 1)
            return files[0].name;

        if (!selector)
            selector.emplace(title, files, kind, allow_abort);
        const FileSelector::Outcome outcome = selector->run(files);
        if (outcome == FileSelector::CHOSEN)
            return files[selector->current()].name;
        if (outcome == FileSelector::LEFT)
            return std::nullopt;
    }
}

std::optional<std::string> newmenu_filelist(const char* title, const char* pattern) {
    // OTHER keeps the extensions and adds no entry for a new pilot, even for PILOT_PATTERN.
    const FileList files = list_files(pattern, FileKind::OTHER);
    std::vector<const char*> names = names_of(files);
    const int chosen = newmenu_listbox(title, names, true);
    return chosen >= 0 ? std::optional(files[chosen].name) : std::nullopt;
}
