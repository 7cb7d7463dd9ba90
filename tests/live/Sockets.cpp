/*
 * Builds TCP and UDP sockets on given addresses and ports for the kernel tests, with Socket owning
 * the descriptor. Each builder opens a socket whose family is chosen from the address text and
 * sets its options. It then binds with SO_REUSEADDR and either listens or connects. A failing step
 * returns an invalid Socket and records the call and errno in a file-level text that
 * LastSocketError returns. Only failures write that text, so it describes the latest failure, not
 * the latest call.
 */
#include "tests/live/Sockets.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace live {
namespace {

// Never cleared, so after a success it still holds an earlier failure.
std::string lastError;

// An address with a colon is IPv6 ("::", "::1", "::ffff:127.0.0.1").
int FamilyOf(const char* address)
{
    return std::strchr(address, ':') ? AF_INET6 : AF_INET;
}

// Holds either address kind in sockaddr_storage, with size set to the length of the matching
// struct that bind and connect expect.
struct Endpoint {
    Endpoint(const char* address, uint16_t port)
    {
        if (FamilyOf(address) == AF_INET6) {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(storage);
            v6.sin6_family = AF_INET6;
            v6.sin6_port = htons(port);
            inet_pton(AF_INET6, address, &v6.sin6_addr);
            size = sizeof v6;
        } else {
            auto& v4 = reinterpret_cast<sockaddr_in&>(storage);
            v4.sin_family = AF_INET;
            v4.sin_port = htons(port);
            inet_pton(AF_INET, address, &v4.sin_addr);
            size = sizeof v4;
        }
    }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
    // Zero-initialized, so fields left unset, such as the IPv6 flow info and scope id, are zero.
    sockaddr_storage storage {};
    socklen_t size = 0;
};

Socket Open(const char* address, int type, SocketOptions options)
{
    Socket s(socket(FamilyOf(address), type | SOCK_CLOEXEC, 0));
    if (!s.valid())
        return s;
    const int one = 1;
    const int v6Only = options.v6Only ? 1 : 0;
    // Said either way, so the machine's default (net.ipv6.bindv6only) does not decide.
    if (FamilyOf(address) == AF_INET6)
        setsockopt(s.fd(), IPPROTO_IPV6, IPV6_V6ONLY, &v6Only, sizeof v6Only);
    // SO_REUSEPORT lets several sockets bind the very same address and port.
    if (options.reusePort)
        setsockopt(s.fd(), SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    return s;
}

Socket Fail(const char* what)
{
    lastError = std::string(what) + ": " + std::strerror(errno);
    return Socket();
}

bool Bind(const Socket& s, const char* address, uint16_t port)
{
    const int one = 1;
    // Set before bind so that a fixed test port can be bound again while an earlier connection on
    // it lingers in time_wait.
    setsockopt(s.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const Endpoint end(address, port);
    return bind(s.fd(), end.get(), end.size) == 0;
}

}  // namespace

Socket& Socket::operator=(Socket&& other) noexcept
{
    if (this != &other) {
        // Releases this socket's own descriptor first, then leaves the source at -1 so its Close
        // does nothing.
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void Socket::Close()
{
    if (fd_ >= 0)
        close(fd_);
    // Reset on every call, so closing twice is harmless.
    fd_ = -1;
}

Socket TcpListen(const char* address, uint16_t port, int backlog, SocketOptions options)
{
    Socket s = Open(address, SOCK_STREAM, options);
    if (!s.valid())
        return Fail("socket");
    if (!Bind(s, address, port))
        return Fail("bind");
    if (listen(s.fd(), backlog) != 0)
        return Fail("listen");
    return s;
}

Socket TcpConnect(const char* fromAddress, uint16_t fromPort, const char* toAddress, uint16_t toPort)
{
    Socket s = Open(fromAddress, SOCK_STREAM, {});
    if (!s.valid())
        return Fail("socket");
    if (!Bind(s, fromAddress, fromPort))
        return Fail("bind");
    const Endpoint to(toAddress, toPort);
    if (connect(s.fd(), to.get(), to.size) != 0)
        return Fail("connect");
    return s;
}

Socket Accept(const Socket& listener)
{
    Socket s(accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!s.valid())
        return Fail("accept");
    return s;
}

Socket UdpBind(const char* address, uint16_t port, SocketOptions options)
{
    Socket s = Open(address, SOCK_DGRAM, options);
    if (!s.valid())
        return Fail("socket");
    if (!Bind(s, address, port))
        return Fail("bind");
    return s;
}

Socket UdpConnect(const char* fromAddress, uint16_t fromPort, const char* toAddress, uint16_t toPort)
{
    // On failure UdpBind has already recorded the error, so the invalid socket is passed on as it
    // is.
    Socket s = UdpBind(fromAddress, fromPort);
    if (!s.valid())
        return s;
    const Endpoint to(toAddress, toPort);
    // For UDP, connect only fixes the default peer; no packets are exchanged.
    if (connect(s.fd(), to.get(), to.size) != 0)
        return Fail("connect");
    return s;
}

const std::string& LastSocketError()
{
    return lastError;
}

}  // namespace live
