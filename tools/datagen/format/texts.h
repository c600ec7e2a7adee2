// The text table "korvane.tex", and the scrambled ".txb" form of any text file.
#pragma once

#include "datagen/format/bytes.h"

#include <string_view>

namespace datagen {

// From lines of an entry's number, one space and its wording, as in assets/texts.txt; "#" starts a comment line.
// Entries that are not listed are empty. A line of any other shape fails.
Bytes write_text_table(std::string_view numbered_lines);

Bytes encode_text(const Bytes& plain);

} // namespace datagen
