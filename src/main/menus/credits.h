// The scrolling credits.
#pragma once

void credits_show();
