/*
 * Settles what becomes of a finished recording, which already lies on disk under a temporary name.
 * The prompt is repeated until it yields a name or a refusal, and the file is then renamed or
 * deleted. The last name typed stays in a static buffer, from which the next suggestion is counted
 * up.
 */
#include "main/demo/demo_naming.h"

#include "core/format.h"
#include "core/strings.h"
#include "main/data/text.h"
#include "main/menus/menu.h"
#include "main/menus/message_box.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr int DEMO_NAME_LENGTH = 8;

char demo_name[DEMO_NAME_LENGTH + 1]; // kept for the next suggestion
uint8_t unnamed_demos = 0;

int prompt(const char* trouble) {
    const AllowedChars allowed(FILE_NAME_CHARS);
    if (trouble) {
        // The trouble stands where the title would otherwise be.
        std::array items{menu_text(trouble), menu_input(demo_name)};
        return newmenu_do(nullptr, nullptr, items);
    }
    std::array items{menu_input(demo_name)};
    return newmenu_do(nullptr, txt(TXT_SAVE_DEMO_AS), items);
}

bool is_acceptable(std::string_view name) {
    return std::ranges::all_of(name, [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Nothing when the demo is not wanted.
std::optional<std::string> ask_for_name(const char* trouble) {
    for (;;) {
        const int result = prompt(trouble);
        if (result == MENU_LEFT)
            return std::nullopt;
        // A multiplayer game can close the menu before the user has decided, and the demo must not be lost for that.
        if (result == MENU_CLOSED)
            return demo_name[0] ? demo_name : format_string("tmp%d", unnamed_demos++);
        // An empty name passes this test, but it is not returned either: the prompt opens again
        // without a message.
        if (!is_acceptable(demo_name))
            nm_messagebox(nullptr, {txt(TXT_CONTINUE)}, "%s", txt(TXT_DEMO_BAD_NAME));
        else if (demo_name[0])
            return demo_name;
    }
}

} // namespace

void name_recorded_demo(const char* temporary_file, const char* trouble) {
    // Without this test the first prompt would suggest "1", because an empty name counts as number
    // 0.
    if (demo_name[0])
        copy_text(demo_name, next_demo_name(demo_name));

    const std::optional<std::string> name = ask_for_name(trouble);
    if (!name)
        std::remove(temporary_file);
    else if (std::rename(temporary_file, (*name + ".dem").c_str()) != 0)
        nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "The demo could not be renamed:\n%s\n\nIt was kept as %s.",
                      std::strerror(errno), temporary_file);
}

// "run9" splits into "run" and 9 and gives "run10". Without trailing digits the number is 0, so
// "demo" gives "demo1".
std::string next_demo_name(std::string_view name) {
    const size_t stem_length = name.find_last_not_of("0123456789") + 1; // 0 when there are only digits
    const int number = std::atoi(std::string(name.substr(stem_length)).c_str());
    return (std::string(name.substr(0, stem_length)) + std::to_string(number + 1)).substr(0, DEMO_NAME_LENGTH);
}
