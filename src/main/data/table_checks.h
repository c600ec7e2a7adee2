// The numbers inside the game-data tables come from files and index other tables. They are checked here, once, against
// the capacities of those tables, and trusted from then on.
#pragma once

struct polymodel;
struct robot_info;

// The name of the first table with a bad record in use, or null. A bad record beyond its table's count is blanked
// instead, since a level or a peer may still name it.
const char* check_game_tables();

bool is_valid_robot(const robot_info& robot);
bool has_valid_textures(const polymodel& model);
bool is_model_or_none(int model_num);
