// A Kali daemon that connects the games of this machine with each other. Its port is fixed: use a private network.
#pragma once

#include "loopback_socket.h"

#include <map>

class KaliStandIn {
public:
    int requests_to_drop = 0;
    std::vector<datagen::Bytes> received;

    int descriptor() const { return socket_.descriptor(); }

    // Handles one message, if one comes in time.
    void serve(int wait_milliseconds = 0);

    // To every open game socket, as it stands.
    void send_to_all(const datagen::Bytes& message) const;

private:
    struct Client {
        datagen::Bytes node, socket;
    };

    void tell_node(uint16_t port);
    void open(const Datagram& request);
    void forward(const Datagram& data) const;

    LoopbackSocket socket_{4213};
    std::map<uint16_t, Client> clients_; // by port

    // A node query names no process, so each new node goes to the process that next opens a socket.
    std::map<uint16_t, datagen::Bytes> node_of_query_;
    std::map<datagen::Bytes, datagen::Bytes> node_of_process_;
    std::optional<datagen::Bytes> unclaimed_node_;
};
