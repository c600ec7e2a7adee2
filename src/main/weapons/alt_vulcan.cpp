/*
 * Keeps a firing state for each player and turns it into shots on this machine. do_vulcan_fire
 * sets the local state from the fire control, and got_vulcan_info sets the others' from their
 * messages. Each frame vulcanframe fires the cannons that are on and due, then repeats the local
 * announcement while firing lasts. Only local shots are paid for in ammunition.
 */
#include "main/weapons/alt_vulcan.h"

#include "main/game/game_clock.h"
#include "main/multi/delivery.h"
#include "main/multi/events.h"
#include "main/multi/version_exchange.h"
#include "main/weapons/net_drops.h"
#include "main/weapons/powerup.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_select.h"

std::array<vulcan_player, MAX_PLAYERS> VulcanPlayers;
bool use_alt_vulcanfire;
bool Laser_drop_vulcan_ammo;

namespace {

constexpr fix SHOT_INTERVAL = 3 * FIX_ONE / 64;
constexpr fix ANNOUNCEMENT_INTERVAL = FIX_ONE / 10;
constexpr fix SILENCE_TIMEOUT = FIX_ONE / 5; // all that a lost stop message can cost

fix LastVulcanSent;
int vulcan_ammo_used; // since rounds were last offered back as a powerup

int rounds_per_shot() { return Weapon_info[WEAPON_VULCAN].ammo_cost; }

void pay_for_local_shot() {
    uint16_t& ammo = local_player().primary_ammo[PRIMARY_VULCAN];
    if (ammo < rounds_per_shot()) {
        VulcanPlayers[Player_num].vulcan_firing = false;
        ammo = 0;
        auto_select_weapon(WeaponKind::primary);
        return;
    }

    ammo = static_cast<uint16_t>(ammo - rounds_per_shot());
    if (!Laser_drop_vulcan_ammo)
        return;
    vulcan_ammo_used += rounds_per_shot();
    // The count restarts even if the player has too few rounds left for a drop, so that batch is
    // not offered again later.
    if (vulcan_ammo_used >= VULCAN_AMMO_IN_CANNON) {
        vulcan_ammo_used = 0;
        if (ammo >= VULCAN_AMMO_IN_CANNON)
            maybe_drop_net_powerup(POWERUP_VULCAN_AMMO);
    }
}

void keep_firing(int player_num) {
    vulcan_player& cannon = VulcanPlayers[player_num];
    const bool is_local = player_num == Player_num;
    // The local cannon is exempt because got_vulcan_info ignores the player's own number, so its
    // last_vulcan_info is never refreshed.
    if (!is_local && GameTime >= cannon.last_vulcan_info + SILENCE_TIMEOUT) {
        cannon.vulcan_firing = false;
        return;
    }
    if (GameTime < cannon.last_vulcan_shot + SHOT_INTERVAL)
        return;

    // Taken from the clock, not advanced by the interval: a frame longer than SHOT_INTERVAL still
    // gives one shot, with no catching up.
    cannon.last_vulcan_shot = GameTime;
    do_laser_firing(Players[player_num].object_num, PRIMARY_VULCAN, 0, 0, 1);
    if (is_local) {
        pay_for_local_shot();
        Network_laser_fired = 0; // the others make this shot themselves
    }
}

} // namespace

void vulcan_init() {
    use_alt_vulcanfire = false;
    LastVulcanSent = 0;
    vulcan_ammo_used = 0;
    VulcanPlayers.fill({});
}

void send_vulcan_info(int message_type) {
    const uint8_t message[] = {static_cast<uint8_t>(message_type), static_cast<uint8_t>(Player_num)};
    for (int peer = 0; peer < MAX_PLAYERS; ++peer) {
        if (peer != Player_num && Players[peer].connected != CONNECT_GONE &&
            Net_Q3vPlayer[peer].version_number >= PEER_VERSION_VULCAN_NOTICES)
            zoph_send_direct_packet(message, peer);
    }
}

void got_vulcan_info(bool firing, int player_num) {
    // The number comes from a message and is used as an index below. The player's own number is
    // refused so that no message can switch the local cannon.
    if (player_num < 0 || player_num >= MAX_PLAYERS || player_num == Player_num)
        return;
    VulcanPlayers[player_num].vulcan_firing = firing;
    VulcanPlayers[player_num].last_vulcan_info = GameTime;
}

void do_vulcan_fire(bool pressed) {
    vulcan_player& cannon = VulcanPlayers[Player_num];
    if (pressed && Primary_weapon == PRIMARY_VULCAN &&
        local_player().primary_ammo[PRIMARY_VULCAN] >= rounds_per_shot()) {
        cannon.vulcan_firing = true;
        return;
    }
    if (cannon.vulcan_firing)
        send_vulcan_info(NETMSG_VULCAN_OFF);
    cannon.vulcan_firing = false;
    // Lets the next press fire without waiting out the interval since the last shot.
    cannon.last_vulcan_shot = 0;
}

void vulcanframe() {
    for (int player_num = 0; player_num < MAX_PLAYERS; ++player_num) {
        if (Players[player_num].connected != CONNECT_GONE && VulcanPlayers[player_num].vulcan_firing)
            keep_firing(player_num);
    }
    // Tested after the loop, as keep_firing may just have stopped the local cannon for want of
    // ammunition.
    if (VulcanPlayers[Player_num].vulcan_firing && GameTime >= LastVulcanSent + ANNOUNCEMENT_INTERVAL) {
        LastVulcanSent = GameTime;
        send_vulcan_info(NETMSG_VULCAN_ON);
    }
}
