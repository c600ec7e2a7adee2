// The tables that the game data fills at start-up.
#include "main/weapons/powerup.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"

std::array<weapon_info, MAX_WEAPON_TYPES> Weapon_info;
int N_weapon_types;

std::array<vclip, MAX_VCLIPS> Vclip;
int Num_vclips;

std::array<powerup_type_info, MAX_POWERUP_TYPES> Powerup_info;
int N_powerup_types;
