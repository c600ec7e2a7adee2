// Pages in, at the start of a level, every bitmap it can be expected to show, so that play does not stall later.
#pragma once

void paging_touch_all();
