/*
 * Talks to the daemon over loopback UDP in messages whose first byte is their type. Opening,
 * closing and asking for the node send a request again until a reply of the matching type comes
 * in; game data goes out without an acknowledgement. All reading passes through
 * knix_ReceivePacket, which drops what does not come from the daemon's port and stores a node
 * reply in g_mynodenum, where KaliGetNodeNum finds its result.
 */
#include "net/drivers/kali_client.h"

#include "core/byte_stream.h"
#include "net/drivers/big_endian.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace {

enum MessageType : uint8_t {
    KALI_OPEN_SOCKET = 1,
    KALI_CLOSE_SOCKET = 2,
    KALI_DATA = 3,
    KALI_NODE = 4,
    KALI_GET_NODE = 5,
    KALI_SOCKET_OPENED = 6,
    KALI_SOCKET_CLOSED = 7,
};

constexpr uint16_t DAEMON_PORT = 4213;
constexpr char PROGRAM_ID[] = "Q3V050";
constexpr size_t MAX_PAYLOAD = 1500;
// One byte of type, six of node, two of socket number and two of padding: 1 + 6 + 2 + 2 = 11.
constexpr size_t DATA_HEADER_SIZE = 11;
constexpr int SEND_TRIES = 11;
constexpr int REPLY_WAITS = 5;
constexpr std::chrono::milliseconds REPLY_WAIT{100};

using Bytes = std::span<const uint8_t>;
using MessageBuffer = std::array<uint8_t, DATA_HEADER_SIZE + MAX_PAYLOAD>;

Socket query_socket; // stays open after a query that got no answer
NodeAddress g_mynodenum{};

sockaddr_in loopback_address(uint16_t port) {
    return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
}

bool is_daemon(const sockaddr_in& address) {
    return address.sin_addr.s_addr == htonl(INADDR_LOOPBACK) && address.sin_port == htons(DAEMON_PORT);
}

Socket knix_newSock() {
    Socket client(AF_INET, 0);
    // Port 0 lets the system choose a free port, so several of these sockets can exist side by
    // side.
    if (!client || !client.bind(loopback_address(0)))
        return {};
    fcntl(client.descriptor(), F_SETFL, O_NONBLOCK);
    return client;
}

bool knix_Send(const Socket& client, Bytes message) {
    for (int tries = 0; tries < SEND_TRIES; ++tries)
        if (client.send(message, loopback_address(DAEMON_PORT)) > 0)
            return true;
    return false;
}

// Nothing when no datagram is waiting; an empty message for one that must be passed over.
std::optional<Bytes> knix_ReceivePacket(const Socket& client, MessageBuffer& buffer) {
    sockaddr_in from{};
    const int length = client.receive(buffer, from);
    if (length < 0)
        return {};
    // receive reports the full length of a datagram, so more than the buffer's 1511 bytes means it
    // was cut. Ruling out 0 here makes message[0] below valid.
    if (length == 0 || length > std::ssize(buffer) || !is_daemon(from))
        return Bytes{};

    const Bytes message = std::span(buffer).first(length);
    if (message[0] == KALI_NODE) {
        // A node reply needs its type byte and six more; a shorter one leaves the stored node
        // alone.
        if (message.size() <= g_mynodenum.size())
            return Bytes{};
        ByteReader(message.subspan(1))(g_mynodenum);
    }
    return message;
}

bool wait_for_reply(const Socket& client, MessageType reply) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + REPLY_WAIT;
    // Rounded up, so that 0.4 ms left still waits 1 ms and the wait does not end before the
    // deadline. Other messages that arrive do not extend it.
    for (auto left = REPLY_WAIT; left.count() > 0; left = std::chrono::ceil<decltype(left)>(deadline - Clock::now())) {
        if (!client.is_readable(int(left.count())))
            continue;
        MessageBuffer buffer;
        const Bytes message = knix_ReceivePacket(client, buffer).value_or(Bytes{});
        if (!message.empty() && message[0] == reply)
            return true;
    }
    return false;
}

// For a request that has been sent once.
bool repeat_until_answered(const Socket& client, Bytes request, MessageType reply) {
    for (int waits = 0; waits < REPLY_WAITS; ++waits) {
        if (wait_for_reply(client, reply))
            return true;
        // Sent after each failed wait, the fifth too; the next KaliGetNodeNum can still find an
        // answer to that last one, as its socket is kept.
        knix_Send(client, request);
    }
    return false;
}

bool ask(const Socket& client, Bytes request, MessageType reply) {
    knix_Send(client, request);
    return repeat_until_answered(client, request, reply);
}

} // namespace

std::optional<NodeAddress> KaliGetNodeNum() {
    constexpr uint8_t request[] = {KALI_GET_NODE};
    if (!query_socket) {
        query_socket = knix_newSock();
        // Only a new socket needs this first request; on one kept from an earlier call it is
        // already out, so the wait comes first.
        knix_Send(query_socket, request);
    }
    if (!query_socket || !repeat_until_answered(query_socket, request, KALI_NODE))
        return {};
    query_socket.close();
    return g_mynodenum;
}

Socket KaliOpenSocket(uint16_t game_socket) {
    const auto process = static_cast<uint32_t>(getpid());
    ByteWriter request;
    request(KALI_OPEN_SOCKET, big_endian(game_socket), big_endian(process), PROGRAM_ID);
    request.pad(2);

    Socket connection = knix_newSock();
    if (!connection || !ask(connection, request.bytes(), KALI_SOCKET_OPENED))
        return {};
    return connection;
}

void KaliCloseSocket(Socket& connection) {
    constexpr uint8_t request[] = {KALI_CLOSE_SOCKET, 0, 0};
    ask(connection, request, KALI_SOCKET_CLOSED);
    connection.close();
}

int KaliSendPacket(const Socket& connection, Bytes data, const NodeAddress& node, uint16_t game_socket) {
    // A longer payload is cut, not refused: of 1600 bytes 1500 go out, and 1500 is returned.
    const Bytes payload = data.first(std::min(data.size(), MAX_PAYLOAD));
    MessageBuffer buffer;
    ByteWriter message(buffer);
    message(KALI_DATA, node, big_endian(game_socket));
    message.pad(2);
    message(payload);
    return knix_Send(connection, message.bytes()) ? int(payload.size()) : -1;
}

int KaliReceivePacket(const Socket& connection, std::span<uint8_t> buffer, NodeAddress& source) {
    MessageBuffer storage;
    while (const std::optional<Bytes> message = knix_ReceivePacket(connection, storage)) {
        // A message to be passed over is empty and fails the size test first, so front is not
        // called on it.
        if (message->size() < DATA_HEADER_SIZE || message->front() != KALI_DATA)
            continue;
        const Bytes payload = message->subspan(DATA_HEADER_SIZE);
        if (payload.size() > buffer.size())
            continue;
        // Written only now, so source keeps its old value when nothing is delivered.
        ByteReader(message->subspan(1))(source);
        std::ranges::copy(payload, buffer.begin());
        return int(payload.size());
    }
    return -1;
}
