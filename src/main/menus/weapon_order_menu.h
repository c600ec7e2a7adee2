// The menus that rank the weapons for automatic selection.
#pragma once

void reorder_primary();
void reorder_secondary();
