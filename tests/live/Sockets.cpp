#include "tests/live/Sockets.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace live {
namespace {

std::string lastError;

sockaddr_in Endpoint(const char* address, uint16_t port)
{
    sockaddr_in end {};
    end.sin_family = AF_INET;
    end.sin_port = htons(port);
    inet_pton(AF_INET, address, &end.sin_addr);
    return end;
}

Socket Fail(const char* what)
{
    lastError = std::string(what) + ": " + std::strerror(errno);
    return Socket();
}

bool Bind(const Socket& s, const char* address, uint16_t port)
{
    const int one = 1;
    setsockopt(s.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in end = Endpoint(address, port);
    return bind(s.fd(), reinterpret_cast<const sockaddr*>(&end), sizeof end) == 0;
}

}  // namespace

Socket& Socket::operator=(Socket&& other) noexcept
{
    if (this != &other) {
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
    fd_ = -1;
}

Socket TcpListen(const char* address, uint16_t port, int backlog)
{
    Socket s(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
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
    Socket s(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.valid())
        return Fail("socket");
    if (!Bind(s, fromAddress, fromPort))
        return Fail("bind");
    const sockaddr_in to = Endpoint(toAddress, toPort);
    if (connect(s.fd(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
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

Socket UdpBind(const char* address, uint16_t port)
{
    Socket s(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!s.valid())
        return Fail("socket");
    if (!Bind(s, address, port))
        return Fail("bind");
    return s;
}

Socket UdpConnect(const char* fromAddress, uint16_t fromPort, const char* toAddress, uint16_t toPort)
{
    Socket s = UdpBind(fromAddress, fromPort);
    if (!s.valid())
        return s;
    const sockaddr_in to = Endpoint(toAddress, toPort);
    if (connect(s.fd(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        return Fail("connect");
    return s;
}

const std::string& LastSocketError()
{
    return lastError;
}

}  // namespace live
