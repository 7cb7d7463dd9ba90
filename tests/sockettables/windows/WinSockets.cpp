/*
 * Helpers for Windows tests that create loopback IPv4 sockets through Winsock. Session calls
 * WSAStartup for version 2.2 and calls WSACleanup only if startup succeeded, so a Session should
 * outlive the sockets made under it. Socket owns one handle, closes it on destruction and hands it
 * on when moved, leaving INVALID_SOCKET behind. The creating functions go through Bound and return
 * an invalid Socket on any failure, so callers test valid() and then read LastError().
 */
#include "tests/sockettables/windows/WinSockets.h"

#include <utility>

#include <ws2tcpip.h>

namespace winsock {

namespace {

sockaddr_in Endpoint(const char* address, uint16_t port)
{
    sockaddr_in endpoint {};
    endpoint.sin_family = AF_INET;
    // htons puts the port in network byte order; 40000 (0x9C40) is stored as the bytes 9C 40.
    endpoint.sin_port = htons(port);
    inet_pton(AF_INET, address, &endpoint.sin_addr);
    return endpoint;
}

Socket Bound(int type, const char* address, uint16_t port)
{
    Socket s(socket(AF_INET, type, 0));
    if (!s.valid()) {
        return s;
    }
    const sockaddr_in endpoint = Endpoint(address, port);
    // Returning an empty Socket here destroys s, which closes the handle just created.
    if (bind(s.get(), reinterpret_cast<const sockaddr*>(&endpoint), sizeof endpoint) != 0) {
        return Socket();
    }
    return s;
}

}  // namespace

Session::Session()
{
    WSADATA data;
    ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

Session::~Session()
{
    if (ok_) {
        WSACleanup();
    }
}

Socket::~Socket()
{
    if (valid()) {
        closesocket(s_);
    }
}

Socket::Socket(Socket&& other) noexcept : s_(std::exchange(other.s_, INVALID_SOCKET))
{
}

Socket& Socket::operator=(Socket&& other) noexcept
{
    // Without this check, a self-move would close the handle it is about to keep.
    if (this != &other) {
        if (valid()) {
            closesocket(s_);
        }
        s_ = std::exchange(other.s_, INVALID_SOCKET);
    }
    return *this;
}

uint16_t Socket::port() const
{
    sockaddr_in endpoint {};
    int length = sizeof endpoint;
    // A failed getsockname yields 0, the value the header gives for an unknown port.
    if (getsockname(s_, reinterpret_cast<sockaddr*>(&endpoint), &length) != 0) {
        return 0;
    }
    return ntohs(endpoint.sin_port);
}

Socket TcpListen(const char* address, uint16_t port)
{
    Socket s = Bound(SOCK_STREAM, address, port);
    // The backlog is 8; if listen fails, the bound socket is closed when s goes out of scope.
    if (s.valid() && listen(s.get(), 8) != 0) {
        return Socket();
    }
    return s;
}

Socket UdpBind(const char* address, uint16_t port)
{
    return Bound(SOCK_DGRAM, address, port);
}

Socket TcpConnect(const char* address, uint16_t localPort, uint16_t remotePort)
{
    // Both ends use the same address; a localPort of 0 lets the system pick the source port.
    Socket s = Bound(SOCK_STREAM, address, localPort);
    const sockaddr_in remote = Endpoint(address, remotePort);
    if (s.valid() && connect(s.get(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0) {
        return Socket();
    }
    return s;
}

Socket Accept(const Socket& listener)
{
    // A failed accept gives INVALID_SOCKET, which the Socket reports as not valid.
    return Socket(accept(listener.get(), nullptr, nullptr));
}

std::string LastError()
{
    return "Winsock error " + std::to_string(WSAGetLastError());
}

}  // namespace winsock
