#pragma once
// Loopback sockets for the kernel tests, each owned by a small RAII handle.

#include <cstdint>
#include <string>

namespace live {

class Socket final {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) { }
    ~Socket() { Close(); }
    Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int fd() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void Close();

private:
    int fd_ = -1;
};

// How an IPv6 socket is opened: dual-stack (it takes IPv4 too) unless v6Only, whatever the
// machine's default; reusePort lets sockets of both families share a port.
struct SocketOptions {
    bool v6Only = false;
    bool reusePort = false;
};

// Each returns an invalid socket on failure, with the reason in LastSocketError(). An address
// with a colon makes an IPv6 socket ("::", "::1", "::ffff:127.0.0.1").
Socket TcpListen(const char* address, uint16_t port, int backlog = 64, SocketOptions options = {});
Socket TcpConnect(const char* fromAddress, uint16_t fromPort, const char* toAddress, uint16_t toPort);
Socket Accept(const Socket& listener);
Socket UdpBind(const char* address, uint16_t port, SocketOptions options = {});
// A UDP socket bound to one end and connected to another.
Socket UdpConnect(const char* fromAddress, uint16_t fromPort, const char* toAddress, uint16_t toPort);
const std::string& LastSocketError();

}  // namespace live
