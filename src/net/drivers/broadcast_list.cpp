/*
 * Keeps two fixed tables, networks and single machines, that broadcasts go out to, and fills them
 * from two text files. Both readers take a file line by line through next_line and parse_hex, pass
 * over lines that do not parse, and stop with a message when their table is full.
 * ipx_reset_networks has to run before the network file is read, since that reader appends to the
 * list, while the user reader starts its own anew.
 */
#include "net/drivers/broadcast_list.h"

#include "core/safe_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

namespace {

constexpr int MAX_LISTED = 64;
constexpr int LINE_SIZE = 132;
constexpr size_t NETWORK_DIGITS = 8;

std::array<NetworkNumber, MAX_LISTED> Ipx_networks;
std::array<MachineAddress, MAX_LISTED> Ipx_users;
int Ipx_num_networks = 0;
int Ipx_num_users = 0;

std::optional<std::string> next_line(std::FILE* file) {
    char line[LINE_SIZE];
    if (!std::fgets(line, LINE_SIZE, file))
        return {};
    // A blank or comment line gives an empty string, not an empty optional, so the callers' loops
    // do not end at it.
    return std::string(line, std::strcspn(line, "\n;"));
}

bool parse_hex(std::string_view text, std::span<uint8_t> bytes) {
    if (text.size() < 2 * bytes.size())
        return false;
    for (const char* pair = text.data(); uint8_t & byte : bytes) {
        // Both digits must be used up: "4G" stops after one and fails. Text behind the last pair
        // is not looked at.
        if (std::from_chars(pair, pair + 2, byte, 16).ptr != pair + 2)
            return false;
        pair += 2;
    }
    return true;
}

bool parse_user(std::string_view line, MachineAddress& user) {
    // The first parse proves eight characters and the slash a ninth, so neither substr can start
    // past the end and throw.
    return parse_hex(line, user.network) && line.substr(NETWORK_DIGITS).starts_with('/') &&
           parse_hex(line.substr(NETWORK_DIGITS + 1), user.node);
}

void print_user(const MachineAddress& user) {
    const auto& [network, node] = user;
    std::printf("%02X%02X%02X%02X/", network[0], network[1], network[2], network[3]);
    std::printf("%02X%02X%02X%02X%02X%02X\n", node[0], node[1], node[2], node[3], node[4], node[5]);
}

void print_network(char mark, const NetworkNumber& network) {
    std::printf("%c %02x%02x%02x%02x\n", mark, network[0], network[1], network[2], network[3]);
}

} // namespace

void ipx_reset_networks(const NetworkNumber& own_network) {
    Ipx_networks[0] = own_network;
    Ipx_num_networks = 1;
}

void ipx_read_user_file(const char* path) {
    Ipx_num_users = 0;
    const FileHandle file = open_file(path, "r");
    if (!file)
        return;
    std::puts("Broadcast Users:");
    while (const auto line = next_line(file.get())) {
        MachineAddress user;
        if (!parse_user(*line, user))
            continue;
        if (Ipx_num_users == MAX_LISTED) {
            std::printf("Too many addresses in %s! (Limit of %d)\n", path, MAX_LISTED);
            return;
        }
        Ipx_users[Ipx_num_users++] = user;
        print_user(user);
    }
}

void ipx_read_network_file(const char* path) {
    const FileHandle file = open_file(path, "r");
    if (!file)
        return;
    std::puts("Using Networks:");
    for (const NetworkNumber& network : ipx_listed_networks())
        print_network('*', network);
    while (const auto line = next_line(file.get())) {
        NetworkNumber network;
        if (!parse_hex(*line, network))
            continue;
        if (Ipx_num_networks == MAX_LISTED) {
            std::printf("Too many networks in %s! (Limit of %d)\n", path, MAX_LISTED);
            return;
        }
        // The list is fetched anew for each line, so a network repeated in the file, or equal to
        // the own one, is listed once.
        if (std::ranges::count(ipx_listed_networks(), network) == 0) {
            Ipx_networks[Ipx_num_networks++] = network;
            print_network(' ', network);
        }
    }
}

std::span<const NetworkNumber> ipx_listed_networks() { return std::span(Ipx_networks).first(Ipx_num_networks); }

std::span<const MachineAddress> ipx_listed_users() { return std::span(Ipx_users).first(Ipx_num_users); }
