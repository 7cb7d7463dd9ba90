// Writes the seed corpus of the fuzz targets from real kernel replies: in a private network
// namespace it opens a few loopback sockets of both families, records the datagrams of the TCP
// dump of both families and the UDP dumps (IPv4, then IPv6) as the backend receives them, and copies
// /proc/net/tcp, udp, tcp6 and udp6.
// Run by hand: capture_fuzz_seeds <corpus folder> (as root, or where user namespaces work).

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <sys/socket.h>

#include "platform/sockettables/linux/sockdiag/Dump.h"
#include "platform/sockettables/linux/sockdiag/Transport.h"
#include "tests/fuzz/DiagSeed.h"
#include "tests/live/Namespace.h"
#include "tests/live/Sockets.h"

namespace {

namespace fs = std::filesystem;

// The kernel's transport, with every datagram it hands over kept.
class RecordingTransport final : public sockettables::DiagTransport {
public:
    explicit RecordingTransport(sockettables::DiagTransport& kernel) : kernel_(kernel) { }

    int Bind(uint32_t* portid) override
    {
        const int result = kernel_.Bind(portid);
        portid_ = *portid;
        return result;
    }
    struct Dump {
        uint32_t seq = 0;
        fuzzseed::DiagDumpOf families = fuzzseed::DiagDumpOf::Inet;
        std::vector<std::vector<uint8_t>> datagrams;
    };

    int Open() override
    {
        dumps_.clear();
        return kernel_.Open();
    }
    ssize_t Send(const void* data, size_t size) override
    {
        nlmsghdr header;
        std::memcpy(&header, data, sizeof header);
        // The dump of both families has its own type; another request's family is the first
        // byte after the header.
        const auto families = header.nlmsg_type == TCPDIAG_GETSOCK        ? fuzzseed::DiagDumpOf::Both
            : static_cast<const uint8_t*>(data)[NLMSG_HDRLEN] == AF_INET6 ? fuzzseed::DiagDumpOf::Inet6
                                                                          : fuzzseed::DiagDumpOf::Inet;
        dumps_.push_back({header.nlmsg_seq, families, {}});
        return kernel_.Send(data, size);
    }
    ssize_t Recv(void* buffer, size_t size) override
    {
        const ssize_t got = kernel_.Recv(buffer, size);
        if (got > 0 && !dumps_.empty()) {
            const auto* bytes = static_cast<const uint8_t*>(buffer);
            dumps_.back().datagrams.emplace_back(bytes, bytes + got);
        }
        return got;
    }
    void Close() override { kernel_.Close(); }

    uint32_t portid() const { return portid_; }
    const std::vector<Dump>& dumps() const { return dumps_; }

private:
    sockettables::DiagTransport& kernel_;
    uint32_t portid_ = 0;
    std::vector<Dump> dumps_;
};

// The same messages, one datagram each: a reply the kernel could also have sent.
std::vector<std::vector<uint8_t>> OnePerDatagram(const std::vector<std::vector<uint8_t>>& datagrams)
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& datagram : datagrams) {
        size_t at = 0;
        while (at + sizeof(nlmsghdr) <= datagram.size()) {
            nlmsghdr header;
            std::memcpy(&header, datagram.data() + at, sizeof header);
            const size_t next = std::min<size_t>(at + NLMSG_ALIGN(header.nlmsg_len), datagram.size());
            out.emplace_back(datagram.begin() + static_cast<std::ptrdiff_t>(at),
                datagram.begin() + static_cast<std::ptrdiff_t>(next));
            at = next;
        }
    }
    return out;
}

bool Write(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return static_cast<bool>(out);
}

std::vector<uint8_t> ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool CaptureDump(RecordingTransport& recorder, bool udp, const fs::path& folder)
{
    std::vector<MIB_TCPROW> rows;
    const auto kind = udp ? sockettables::TableKind::Udp : sockettables::TableKind::Tcp;
    if (sockettables::DumpInetTable(recorder, kind, rows) != NO_ERROR || rows.empty()) {
        std::fprintf(stderr, "the %s dump failed or was empty\n", udp ? "UDP" : "TCP");
        return false;
    }
    for (const RecordingTransport::Dump& dump : recorder.dumps()) {
        const std::string name = std::string(udp ? "udp" : "tcp") +
            (dump.families == fuzzseed::DiagDumpOf::Both           ? "46"
                    : dump.families == fuzzseed::DiagDumpOf::Inet6 ? "6"
                                                                   : "");
        if (!Write(folder / (name + "-loopback.bin"),
                fuzzseed::DiagInput(udp, dump.families, dump.seq, recorder.portid(), dump.datagrams)) ||
            !Write(folder / (name + "-one-message-per-datagram.bin"),
                fuzzseed::DiagInput(
                    udp, dump.families, dump.seq, recorder.portid(), OnePerDatagram(dump.datagrams))))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    std::string failure = live::PrepareNamespaces();
    if (failure.empty())
        failure = live::EnterFreshNamespace();
    if (!failure.empty()) {
        std::fprintf(stderr, "no private network namespace: %s\n", failure.c_str());
        return 1;
    }

    // Listeners on a well-known and a plain port, an established pair, UDP sockets; IPv6
    // sockets: dual-stack and IPv6-only listeners, a connection through the dual-stack one.
    std::vector<live::Socket> sockets;
    live::Socket http = live::TcpListen("0.0.0.0", 80);
    live::Socket plain = live::TcpListen("127.0.0.1", 40000);
    live::Socket dual = live::TcpListen("::", 8766);
    sockets.push_back(live::TcpConnect("127.0.0.2", 41000, "127.0.0.1", 40000));
    sockets.push_back(live::Accept(plain));
    sockets.push_back(live::TcpConnect("127.0.0.1", 43536, "127.0.0.1", 8766));
    sockets.push_back(live::Accept(dual));
    sockets.push_back(std::move(dual));
    sockets.push_back(live::TcpListen("::", 8767, 64, {.v6Only = true}));
    sockets.push_back(live::TcpListen("::1", 8768));
    sockets.push_back(live::UdpBind("::", 5353));
    sockets.push_back(live::UdpBind("::", 5354, {.v6Only = true}));
    sockets.push_back(std::move(http));
    sockets.push_back(std::move(plain));
    sockets.push_back(live::UdpBind("0.0.0.0", 53));
    sockets.push_back(live::UdpConnect("127.0.0.1", 40002, "127.0.0.1", 53));
    for (const auto& s : sockets) {
        if (!s.valid()) {
            std::fprintf(stderr, "socket: %s\n", live::LastSocketError().c_str());
            return 1;
        }
    }

    const fs::path corpus = argv[1];
    fs::create_directories(corpus / "diag_reply");
    fs::create_directories(corpus / "proc_net");
    const auto kernel = sockettables::MakeKernelTransport();
    RecordingTransport recorder(*kernel);
    if (!CaptureDump(recorder, false, corpus / "diag_reply") ||
        !CaptureDump(recorder, true, corpus / "diag_reply"))
        return 1;
    // /proc/self/net shows the namespace this process is in.
    for (const char* name : {"tcp", "udp", "tcp6", "udp6"}) {
        if (!Write(corpus / "proc_net" / (std::string(name) + ".txt"),
                ReadFile((std::string("/proc/self/net/") + name).c_str())))
            return 1;
    }
    return 0;
}
