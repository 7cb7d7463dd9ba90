#pragma once
// Loopback sockets through Winsock for the Windows backend's tests, each owned once.

#include <cstdint>
#include <string>

#include "platform/sockettables/SocketTables.h"

namespace winsock {

// Winsock started for the lifetime of the object.
class Session final {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

class Socket final {
public:
    Socket() = default;
    explicit Socket(SOCKET s) : s_(s) { }
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool valid() const { return s_ != INVALID_SOCKET; }
    SOCKET get() const { return s_; }
    // The port the socket is bound to, in host order; 0 when unknown.
    uint16_t port() const;

private:
    SOCKET s_ = INVALID_SOCKET;
};

// Port 0 binds an ephemeral port.
Socket TcpListen(const char* address, uint16_t port);
Socket UdpBind(const char* address, uint16_t port);
// Connects from address:localPort to address:remotePort.
Socket TcpConnect(const char* address, uint16_t localPort, uint16_t remotePort);
Socket Accept(const Socket& listener);

// The last Winsock error, as a number.
std::string LastError();

}  // namespace winsock
