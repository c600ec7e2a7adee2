/*
 * Builds the prompt for the first level and reads the answer, with secret levels as negative
 * numbers: "S2" becomes -2, and the mission decides whether it exists.
 */
#include "main/multi/level_choice.h"

#include "core/format.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/multi/chat_line.h"

std::string level_range_label() {
    const std::string label = format_string("%s (1-%d", txt(TXT_LEVEL_LABEL), Last_level);
    // A Last_secret_level of -3 gives 3 and the ending ", S1-S3)".
    const int secret_levels = -Last_secret_level;
    if (secret_levels > 1)
        return label + format_string(", S1-S%d)", secret_levels);
    return label + (secret_levels == 1 ? ", S1)" : ")");
}

std::optional<int> parse_level_choice(std::string_view text) {
    const int level = begins_with(text, "S") ? -leading_number(text.substr(1)) : leading_number(text);
    return mission_has_level(level) ? std::optional(level) : std::nullopt;
}
