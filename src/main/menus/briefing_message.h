// Types one message of a briefing over its picture, page by page.
#pragma once

#include "main/menus/modal_screen.h"

#include <string_view>

// The picture is already on the screen, and its palette on display. Returns true when the user pressed Esc.
bool show_briefing_message(const raster_bitmap& picture, Rect text_area, std::string_view message);
