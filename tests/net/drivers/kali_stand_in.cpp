/*
 * Answers the driver's requests from one UDP socket and relays data between the clients that have
 * opened a game socket. A client is known by its UDP port: the node query hands out a node, the
 * open request ties it to a process and a socket number, and only then can data be forwarded.
 */
#include "kali_stand_in.h"

using datagen::Bytes;

namespace {

// The tests spell these numbers out, so their order matters: DATA is 3 and OPENED is 6.
enum : uint8_t { OPEN = 1, CLOSE, DATA, NODE, GET_NODE, OPENED, CLOSED };

Bytes part(const Bytes& message, size_t from, size_t count) {
    return {message.begin() + from, message.begin() + from + count};
}

} // namespace

void KaliStandIn::serve(int wait_milliseconds) {
    const std::optional<Datagram> message = socket_.receive(wait_milliseconds);
    if (!message)
        return;
    // Logged before the drop, so that tests can also see requests that went unanswered.
    received.push_back(message->bytes);
    if (requests_to_drop > 0) {
        --requests_to_drop;
        return;
    }
    switch (message->bytes.at(0)) {
    case GET_NODE: return tell_node(message->port);
    case OPEN: return open(*message);
    case DATA: return forward(*message);
    case CLOSE: clients_.erase(message->port); return socket_.send(message->port, {CLOSED});
    }
}

void KaliStandIn::send_to_all(const Bytes& message) const {
    for (const auto& [port, client] : clients_)
        socket_.send(port, message);
}

void KaliStandIn::tell_node(uint16_t port) {
    // A repeated query from one port gets the same node again. The first port gets KALI 0 1, the
    // second KALI 0 2.
    if (!node_of_query_.contains(port)) {
        unclaimed_node_ = Bytes().text("KALI").u16_big(int(node_of_query_.size()) + 1);
        node_of_query_[port] = *unclaimed_node_;
    }
    socket_.send(port, Bytes{NODE}.append(node_of_query_[port]));
}

void KaliStandIn::open(const Datagram& request) {
    Bytes& node = node_of_process_.try_emplace(part(request.bytes, 3, 4), 6).first->second;
    // Takes the waiting node and leaves none for the next process. A process that opens again
    // without a new query keeps its node.
    node = std::exchange(unclaimed_node_, std::nullopt).value_or(node);
    clients_[request.port] = {node, part(request.bytes, 1, 2)};
    socket_.send(request.port, {OPENED});
}

void KaliStandIn::forward(const Datagram& data) const {
    // Throws for a port that has not opened a socket.
    const Client& sender = clients_.at(data.port);
    const Bytes node = part(data.bytes, 1, 6);
    const Bytes message =
        Bytes{DATA}.append(sender.node).zeros(2).append(sender.socket).append(std::span(data.bytes).subspan(11));
    for (const auto& [port, client] : clients_)
        if (client.socket == part(data.bytes, 7, 2) && (client.node == node || node == Bytes(6, 0xFF)))
            socket_.send(port, message);
}
