// The view out of the back of the ship: a short press toggles it, a long one shows it while held.
#pragma once

void check_rear_view();
void reset_rear_view();
