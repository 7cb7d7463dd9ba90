// The sock_diag reply parser on datagrams built byte by byte.

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>

#include "platform/sockettables/ByteOrder.h"
#include "platform/sockettables/linux/sockdiag/Reply.h"
#include "tests/sockettables/Ipv4RowCases.h"
#include "tests/support/DiagReplies.h"

namespace {

using sockettables::DiagStatus;
using sockettables::DumpFamilies;
using sockettables::ParseDiagReply;
using sockettables::TableKind;

// Every test datagram carries this sequence number and port id, and Parse expects the same values,
// so a message with any other value is foreign to the dump.
constexpr uint32_t kSeq = 7;
constexpr uint32_t kPortId = 4242;

// A dotted quad in network order, as the rows hold addresses. If inet_pton fails, the result stays
// 0.
uint32_t Addr(const char* dotted)
{
    in_addr a {};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

// Replies to the request of sequence number kSeq from port kPortId.
using Datagram = testsupport::Reply;

// The rows vector is appended to, not cleared, so several datagrams of one dump can fill the same
// vector. By default the table is TCP and the dump is IPv4 only.
sockettables::DiagParseResult Parse(const Datagram& d, std::vector<MIB_TCPROW>& rows,
    TableKind kind = TableKind::Tcp, DumpFamilies families = DumpFamilies::Inet)
{
    return ParseDiagReply(d.bytes(), kSeq, kPortId, kind, families, rows);
}

// A row as "state local:port remote:port", addresses dotted.
std::string Text(const MIB_TCPROW& row)
{
    auto end = [](DWORD address, DWORD port) {
        char dotted[INET_ADDRSTRLEN] {};
        inet_ntop(AF_INET, &address, dotted, sizeof dotted);
        return std::string(dotted) + ":" + std::to_string(ntohs(static_cast<uint16_t>(port)));
    };
    // The state is printed as its number, e.g. "5" for MIB_TCP_STATE_ESTAB and "2" for
    // MIB_TCP_STATE_LISTEN.
    return std::to_string(row.dwState) + " " + end(row.dwLocalAddr, row.dwLocalPort) + " " +
        end(row.dwRemoteAddr, row.dwRemotePort);
}

TEST(DiagReply, ReplySplitOverTwoDatagramsGivesEveryRowInNetworkOrder)
{
    Datagram first(kSeq, kPortId), second(kSeq, kPortId);
    first.Socket(10, "0.0.0.0", 80, "0.0.0.0", 0);  // listen
    first.Socket(1, "127.0.0.1", 40000, "127.0.0.2", 21);  // established
    second.Socket(6, "10.0.0.1", 5000, "10.0.0.2", 443);  // time wait
    second.Done();

    std::vector<MIB_TCPROW> rows;
    // A datagram without NLMSG_DONE reports More and keeps its rows; the second datagram adds its
    // row after them and ends the dump.
    EXPECT_EQ(Parse(first, rows).status, DiagStatus::More);
    const auto end = Parse(second, rows);
    EXPECT_EQ(end.status, DiagStatus::Done);
    EXPECT_EQ(end.code, NO_ERROR);

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].dwState, MIB_TCP_STATE_LISTEN);
    EXPECT_EQ(rows[0].dwLocalAddr, 0u);
    // Port 80 lies in the two low bytes as the bytes 0, 80.
    const uint8_t port80[4] = {0, 80, 0, 0};
    // Comparing bytes rather than values checks the layout in memory whatever the host's byte
    // order.
    EXPECT_EQ(std::memcmp(&rows[0].dwLocalPort, port80, 4), 0);
    EXPECT_EQ(rows[1].dwState, MIB_TCP_STATE_ESTAB);
    const uint8_t loop2[4] = {127, 0, 0, 2};
    EXPECT_EQ(std::memcmp(&rows[1].dwRemoteAddr, loop2, 4), 0);
    EXPECT_EQ(rows[1].dwRemotePort, uint32_t {htons(21)});
    EXPECT_EQ(rows[2].dwState, MIB_TCP_STATE_TIME_WAIT);
}

TEST(DiagReply, KernelStatesMapToTableCodesAndUnknownStatesAreSkipped)
{
    // Kernel TCP states, from 1 ESTABLISHED to 12 NEW_SYN_RECV, mapped to MIB_TCP_STATE codes. For
    // example, 6 (TIME_WAIT) becomes 11, and 12 shares code 4 (SYN_RCVD) with 3.
    const std::pair<uint8_t, uint32_t> cases[] = {
        {1, 5},
        {2, 3},
        {3, 4},
        {4, 6},
        {5, 7},
        {6, 11},
        {7, 1},
        {8, 8},
        {9, 10},
        {10, 2},
        {11, 9},
        {12, 4},
    };
    Datagram d(kSeq, kPortId);
    // Each socket's local port is set to its state number, so a misplaced row stands out.
    for (const auto& [kernel, code] : cases)
        d.Socket(kernel, "127.0.0.1", kernel, "0.0.0.0", 0);
    d.Socket(13, "127.0.0.1", 13, "0.0.0.0", 0);  // TCP_BOUND_INACTIVE: no code
    d.Socket(0, "127.0.0.1", 14, "0.0.0.0", 0);
    d.Done();

    std::vector<MIB_TCPROW> rows;
    EXPECT_EQ(Parse(d, rows).status, DiagStatus::Done);
    // The two states without a code add no row, so the count equals the mapped cases only.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].dwState, cases[i].second) << "kernel state " << int {cases[i].first};
}

// Kernel state 7 (CLOSE) is an unbound or unconnected UDP socket. It is still listed, and even a
// connected socket's remote end is zeroed.
TEST(DiagReply, UdpRowsKeepEveryStateAndOnlyTheLocalEnd)
{
    Datagram d(kSeq, kPortId);
    d.Socket(7, "0.0.0.0", 53, "0.0.0.0", 0);
    d.Socket(1, "127.0.0.1", 123, "127.0.0.9", 999);  // a connected UDP socket
    d.Done();
    std::vector<MIB_TCPROW> rows;
    EXPECT_EQ(Parse(d, rows, TableKind::Udp).status, DiagStatus::Done);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].dwLocalAddr, Addr("127.0.0.1"));
    EXPECT_EQ(rows[1].dwLocalPort, uint32_t {htons(123)});
    EXPECT_EQ(rows[1].dwRemoteAddr, 0u);
    EXPECT_EQ(rows[1].dwRemotePort, 0u);
}

// A faulty reply, with the Win32 code the parser must report for it.
struct BadReply {
    const char* name;
    Datagram datagram;
    uint32_t code;
};

std::vector<BadReply> BadReplies()
{
    std::vector<BadReply> cases;
    // Each case starts with a good listener record followed by its fault, so a fault after rows
    // already parsed must still end the dump in Error.
    auto add = [&](const char* name, uint32_t code, auto build) {
        Datagram d(kSeq, kPortId);
        d.Socket(10, "0.0.0.0", 80, "0.0.0.0", 0);  // a good row first: never kept
        build(d);
        cases.push_back({name, d, code});
    };
    // NLMSG_ERROR carries the negative errno, which is mapped to a Win32 code.
    add("kernel error EPERM", ERROR_ACCESS_DENIED, [](Datagram& d) { d.Error(-EPERM); });
    add("kernel error ENOBUFS", ERROR_NOT_ENOUGH_MEMORY, [](Datagram& d) { d.Error(-ENOBUFS); });
    add("kernel error ENOENT", ERROR_NOT_SUPPORTED, [](Datagram& d) { d.Error(-ENOENT); });
    // An error message whose payload lacks the error code is malformed, not a kernel error.
    add("error message without its code", ERROR_INVALID_DATA,
        [](Datagram& d) { d.Message(NLMSG_ERROR, nullptr, 0); });
    add("done carrying the dump's error", ERROR_NOT_ENOUGH_MEMORY, [](Datagram& d) { d.Done(-ENOMEM); });
    // NLM_F_DUMP_INTR marks a dump the kernel found inconsistent while it ran, so the whole dump
    // is refused.
    add("interrupted dump", ERROR_INVALID_DATA,
        [](Datagram& d) { d.Socket(1, "127.0.0.1", 1, "127.0.0.1", 2, NLM_F_MULTI | NLM_F_DUMP_INTR); });
    add("foreign sequence number", ERROR_INVALID_DATA,
        [](Datagram& d) { d.Foreign(kSeq + 1, kPortId).Socket(1, "127.0.0.1", 1, "127.0.0.1", 2); });
    add("foreign port id", ERROR_INVALID_DATA, [](Datagram& d) {
        inet_diag_msg m {};
        m.idiag_family = AF_INET;
        m.idiag_state = 1;
        d.Foreign(kSeq, kPortId + 1).Message(SOCK_DIAG_BY_FAMILY, &m, sizeof m);
    });
    // Four bytes short of an inet_diag_msg.
    add("payload shorter than a socket record", ERROR_INVALID_DATA, [](Datagram& d) {
        inet_diag_msg m {};
        d.Message(SOCK_DIAG_BY_FAMILY, &m, sizeof m - 4);
    });
    add("socket of another family", ERROR_INVALID_DATA, [](Datagram& d) {
        inet_diag_msg m {};
        m.idiag_family = AF_INET6;
        m.idiag_state = 1;
        d.Message(SOCK_DIAG_BY_FAMILY, &m, sizeof m);
    });
    add("unknown message type", ERROR_INVALID_DATA,
        [](Datagram& d) { d.Message(NLMSG_MIN_TYPE + 100, nullptr, 0); });
    // The Done message is the last NLMSG_ALIGN(16 + 4) = 20 bytes: a 16-byte header and its 4-byte
    // code. Its length is rewritten to 8, less than a header.
    add("length below the header", ERROR_INVALID_DATA, [](Datagram& d) {
        d.Done();
        nlmsghdr h;
        std::memcpy(&h, d.bytes().data() + d.bytes().size() - NLMSG_ALIGN(NLMSG_HDRLEN + 4), sizeof h);
        h.nlmsg_len = 8;
        std::memcpy(d.bytes().data() + d.bytes().size() - NLMSG_ALIGN(NLMSG_HDRLEN + 4), &h, sizeof h);
    });
    // Cutting the last 8 bytes leaves that socket message's nlmsg_len longer than what remains.
    add("length beyond the datagram", ERROR_INVALID_DATA, [](Datagram& d) {
        d.Socket(1, "127.0.0.1", 1, "127.0.0.1", 2);
        d.bytes().resize(d.bytes().size() - 8);
    });
    // 8 zero bytes, fewer than a 16-byte header, after the last message.
    add("stray bytes after the last message", ERROR_INVALID_DATA,
        [](Datagram& d) { d.bytes().resize(d.bytes().size() + 8, 0); });
    return cases;
}

TEST(DiagReply, FaultyRepliesFailWithTheirCode)
{
    for (const BadReply& bad : BadReplies()) {
        std::vector<MIB_TCPROW> rows;
        const auto result = Parse(bad.datagram, rows);
        EXPECT_EQ(result.status, DiagStatus::Error) << bad.name;
        EXPECT_EQ(result.code, bad.code) << bad.name;
    }
}

TEST(DiagReply, IpSixDumpGivesTheIpFourConnectionsOfIpSixSocketsOnly)
{
    struct Case {
        const char* name;
        TableKind kind;
        std::function<void(Datagram&)> socket;
        const char* row;  // nullptr: no row
    };
    // The last argument of Socket6 is the v6-only flag: 0 for dual-stack, 1 for IPv6-only, and
    // absent for no attribute. Only a dual-stack :: socket, or a socket whose every address is
    // IPv4-mapped, gives an IPv4 row.
    const Case cases[] = {
        {"dual-stack listener on ::", TableKind::Tcp,
            [](Datagram& d) { d.Socket6(10, "::", 8766, "::", 0, 0); }, "2 0.0.0.0:8766 0.0.0.0:0"},
        {"IPv6-only listener on ::", TableKind::Tcp,
            [](Datagram& d) { d.Socket6(10, "::", 8767, "::", 0, 1); }, nullptr},
        {"listener on :: without the flag", TableKind::Tcp,
            [](Datagram& d) { d.Socket6(10, "::", 8768, "::", 0); }, nullptr},
        {"listener on ::1", TableKind::Tcp, [](Datagram& d) { d.Socket6(10, "::1", 80, "::", 0, 0); },
            nullptr},
        {"listener on a mapped address", TableKind::Tcp,
            [](Datagram& d) { d.Socket6(10, "::ffff:127.0.0.1", 81, "::", 0, 0); },
            "2 127.0.0.1:81 0.0.0.0:0"},
        {"listener on the mapped any-address", TableKind::Tcp,
            [](Datagram& d) { d.Socket6(10, "::ffff:0.0.0.0", 82, "::", 0, 0); }, "2 0.0.0.0:82 0.0.0.0:0"},
        {"established through a dual-stack listener", TableKind::Tcp,
            [](Datagram& d) { d.Socket6(1, "::ffff:127.0.0.1", 8766, "::ffff:127.0.0.1", 43536); },
            "5 127.0.0.1:8766 127.0.0.1:43536"},
        {"established over IPv6 proper", TableKind::Tcp,
            [](Datagram& d) { d.Socket6(1, "2001:db8::1", 443, "2001:db8::2", 5000); }, nullptr},
        {"established over ::1", TableKind::Tcp, [](Datagram& d) { d.Socket6(1, "::1", 443, "::1", 5000); },
            nullptr},
        {"one end mapped, the other IPv6 proper", TableKind::Tcp,
            [](Datagram& d) { d.Socket6(1, "::ffff:127.0.0.1", 443, "2001:db8::2", 5000); }, nullptr},
        {"one end ::1, the other mapped", TableKind::Tcp,
            [](Datagram& d) { d.Socket6(1, "::1", 443, "::ffff:127.0.0.1", 5000); }, nullptr},
        {"the mapped mark after a non-zero word", TableKind::Tcp,
            [](Datagram& d) { d.Socket6(1, "::ffff:127.0.0.1", 443, "0:0:0:1:0:ffff:7f00:1", 5000); },
            nullptr},
        {"IPv4-compatible ends", TableKind::Tcp,
            [](Datagram& d) { d.Socket6(1, "::127.0.0.1", 443, "::127.0.0.1", 5000); }, nullptr},
        {"a state without a table code", TableKind::Tcp,
            [](Datagram& d) { d.Socket6(13, "::ffff:127.0.0.1", 83, "::", 0, 0); }, nullptr},
        {"dual-stack UDP on ::", TableKind::Udp, [](Datagram& d) { d.Socket6(7, "::", 53, "::", 0, 0); },
            "0 0.0.0.0:53 0.0.0.0:0"},
        {"IPv6-only UDP on ::", TableKind::Udp, [](Datagram& d) { d.Socket6(7, "::", 54, "::", 0, 1); },
            nullptr},
        {"connected dual-stack UDP", TableKind::Udp,
            [](Datagram& d) { d.Socket6(1, "::ffff:127.0.0.1", 55, "::ffff:127.0.0.9", 999); },
            "0 127.0.0.1:55 0.0.0.0:0"},
    };
    // In the IPv6 dump, and in the TCP dump of both families, whose records carry its type.
    for (const Case& c : cases)
        for (const DumpFamilies families : {DumpFamilies::Inet6, DumpFamilies::Both}) {
            // The dump of both families is built only for TCP records, so UDP cases run in the
            // IPv6 dump alone.
            if (families == DumpFamilies::Both && c.kind == TableKind::Udp)
                continue;
            SCOPED_TRACE(std::string(c.name) + (families == DumpFamilies::Both ? ", both families" : ""));
            Datagram d(kSeq, kPortId);
            // TCPDIAG_GETSOCK is the record type of the dump of both families; SOCK_DIAG_BY_FAMILY
            // is the type of a one-family dump.
            d.Records(families == DumpFamilies::Both ? TCPDIAG_GETSOCK : SOCK_DIAG_BY_FAMILY);
            c.socket(d);
            d.Done();
            std::vector<MIB_TCPROW> rows;
            EXPECT_EQ(Parse(d, rows, c.kind, families).status, DiagStatus::Done);
            if (c.row == nullptr) {
                // The streamed message is evaluated only when the expectation fails, that is when
                // rows has an entry, so front() never reads an empty vector.
                EXPECT_TRUE(rows.empty()) << Text(rows.front());
            } else {
                ASSERT_EQ(rows.size(), 1u);
                EXPECT_EQ(Text(rows[0]), c.row);
            }
        }
}

// The parser takes a short cut for sockets whose two ends are IPv4-mapped; whatever way a record
// goes, its row is the one the rule itself gives, on the rule's own table of cases.
TEST(DiagReply, EveryIpSixRecordGivesTheRowTheRuleGives)
{
    for (const ipv4rowcases::Case& c : ipv4rowcases::kCases) {
        const bool udp = c.row.State == 0;
        // Kernel state 7 stands for UDP, 10 for a listener, and 1 (ESTABLISHED) for any other TCP
        // row.
        const uint8_t kernelState = udp ? 7 : c.row.State == MIB_TCP_STATE_LISTEN ? 10 : 1;
        // The v6-only flag passes as -1 for Unknown, 1 for Yes and 0 for No.
        const int v6Only =
            c.row.Only == sockettables::V6Only::Unknown ? -1 : c.row.Only == sockettables::V6Only::Yes;
        auto text = [](const std::array<uint8_t, 16>& address) {
            char written[INET6_ADDRSTRLEN] {};
            inet_ntop(AF_INET6, address.data(), written, sizeof written);
            return std::string(written);
        };
        std::optional<MIB_TCPROW> expected = sockettables::Ipv4RowOf(c.row);
        // UDP rows keep only the local end, so the rule's expected row has its remote end cleared
        // the same way.
        if (expected && udp)
            expected->dwRemoteAddr = expected->dwRemotePort = 0;
        for (const DumpFamilies families : {DumpFamilies::Inet6, DumpFamilies::Both}) {
            if (families == DumpFamilies::Both && udp)
                continue;
            SCOPED_TRACE(std::string(c.name) + (families == DumpFamilies::Both ? ", both families" : ""));
            Datagram d(kSeq, kPortId);
            d.Records(families == DumpFamilies::Both ? TCPDIAG_GETSOCK : SOCK_DIAG_BY_FAMILY);
            d.Socket6(kernelState, text(c.row.LocalAddr).c_str(), sockettables::PortOfField(c.row.LocalPort),
                text(c.row.RemoteAddr).c_str(), sockettables::PortOfField(c.row.RemotePort), v6Only);
            d.Done();
            std::vector<MIB_TCPROW> rows;
            ASSERT_EQ(
                Parse(d, rows, udp ? TableKind::Udp : TableKind::Tcp, families).status, DiagStatus::Done);
            // No row when the rule gives none; exactly one when it gives a row.
            ASSERT_EQ(rows.size(), expected ? 1u : 0u);
            if (expected) {
                EXPECT_EQ(Text(rows[0]), Text(*expected));
            }
        }
    }
}

TEST(DiagReply, MalformedIpSixSocketsFailTheDump)
{
    // A listener whose attributes are cut or padded wrongly: the payload built by hand.
    auto listener = [](std::vector<uint8_t> attributes) {
        inet_diag_msg m {};
        m.idiag_family = AF_INET6;
        m.idiag_state = 10;
        std::vector<uint8_t> payload(sizeof m);
        std::memcpy(payload.data(), &m, sizeof m);
        payload.insert(payload.end(), attributes.begin(), attributes.end());
        return payload;
    };
    const uint8_t v6Only = INET_DIAG_SKV6ONLY;
    // The five cases: length 3 is below the 4-byte header; length 12 claims more than the 8 bytes
    // present; length 5 pads to 8 and leaves 2 stray bytes; length 4 holds no value byte; and an
    // AF_INET record appears in an IPv6-only dump.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"attribute shorter than its header", listener({3, 0, v6Only, 0})},
        {"attribute beyond the message", listener({12, 0, v6Only, 0, 0, 0, 0, 0})},
        {"stray bytes after the attributes", listener({5, 0, v6Only, 0, 0, 0, 0, 0, 1, 2})},
        {"v6-only flag without its value", listener({4, 0, v6Only, 0})},
        {"IPv4 socket in the IPv6 dump",
            [] {
                inet_diag_msg m {};
                m.idiag_family = AF_INET;
                m.idiag_state = 10;
                std::vector<uint8_t> payload(sizeof m);
                std::memcpy(payload.data(), &m, sizeof m);
                return payload;
            }()},
    };
    for (const auto& [name, payload] : cases) {
        SCOPED_TRACE(name);
        Datagram d(kSeq, kPortId);
        d.Socket6(10, "::", 8766, "::", 0, 0);  // a good row first: never kept
        d.Message(SOCK_DIAG_BY_FAMILY, payload.data(), payload.size());
        d.Done();
        std::vector<MIB_TCPROW> rows;
        const auto result = Parse(d, rows, TableKind::Tcp, DumpFamilies::Inet6);
        EXPECT_EQ(result.status, DiagStatus::Error);
        EXPECT_EQ(result.code, ERROR_INVALID_DATA);
    }
}

TEST(DiagReply, ADumpOfBothFamiliesReadsEachRecordAsItsOwnFamilySays)
{
    // The dump of both families mixes IPv4 and IPv6 records; each is read by its own family field,
    // and the rows come out in record order. The ::1 connection gives no row but does not stop the
    // dump.
    Datagram d(kSeq, kPortId);
    d.Records(TCPDIAG_GETSOCK);
    d.Socket6(1, "::ffff:127.0.0.1", 8766, "::ffff:127.0.0.1", 43536);
    d.Socket(10, "0.0.0.0", 80, "0.0.0.0", 0);
    d.Socket6(1, "::1", 443, "::1", 5000);  // no row
    d.Socket6(10, "::", 8766, "::", 0, 0);
    d.Socket(1, "127.0.0.1", 40000, "127.0.0.2", 21);
    d.Done();
    std::vector<MIB_TCPROW> rows;
    const auto result = Parse(d, rows, TableKind::Tcp, DumpFamilies::Both);
    EXPECT_EQ(result.status, DiagStatus::Done);
    std::vector<std::string> texts;
    for (const MIB_TCPROW& row : rows)
        texts.push_back(Text(row));
    EXPECT_EQ(texts,
        (std::vector<std::string> {"5 127.0.0.1:8766 127.0.0.1:43536", "2 0.0.0.0:80 0.0.0.0:0",
            "2 0.0.0.0:8766 0.0.0.0:0", "5 127.0.0.1:40000 127.0.0.2:21"}));
}

// Each case puts a record of the wrong type or family after a good row. The dump fails with
// ERROR_INVALID_DATA, and the failure is not counted as a kernel error.
TEST(DiagReply, EachDumpTakesOnlyTheRecordsOfItsOwnRequestAndFamilies)
{
    struct Case {
        const char* name;
        DumpFamilies families;
        uint16_t recordType;
        std::function<void(Datagram&)> socket;
    };
    const Case cases[] = {
        {"a one-family record in the dump of both", DumpFamilies::Both, SOCK_DIAG_BY_FAMILY,
            [](Datagram& d) { d.Socket(10, "0.0.0.0", 80, "0.0.0.0", 0); }},
        {"a record of the dump of both in the IPv4 dump", DumpFamilies::Inet, TCPDIAG_GETSOCK,
            [](Datagram& d) { d.Socket(10, "0.0.0.0", 80, "0.0.0.0", 0); }},
        {"a record of the dump of both in the IPv6 dump", DumpFamilies::Inet6, TCPDIAG_GETSOCK,
            [](Datagram& d) { d.Socket6(10, "::", 8766, "::", 0, 0); }},
        {"an IPv6 record in the IPv4 dump", DumpFamilies::Inet, SOCK_DIAG_BY_FAMILY,
            [](Datagram& d) { d.Socket6(10, "::", 8766, "::", 0, 0); }},
        {"a record of neither family in the dump of both", DumpFamilies::Both, TCPDIAG_GETSOCK,
            [](Datagram& d) {
                inet_diag_msg m {};
                m.idiag_family = AF_UNIX;
                m.idiag_state = 10;
                d.Message(TCPDIAG_GETSOCK, &m, sizeof m);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Datagram d(kSeq, kPortId);
        // The first Records call gives the good row the dump's own type; the second switches to
        // the case's record type for the record that follows.
        d.Records(c.families == DumpFamilies::Both ? TCPDIAG_GETSOCK : SOCK_DIAG_BY_FAMILY);
        d.Socket(10, "127.0.0.1", 21, "0.0.0.0", 0);  // a good row first: never kept
        d.Records(c.recordType);
        c.socket(d);
        d.Done();
        std::vector<MIB_TCPROW> rows;
        const auto result = Parse(d, rows, TableKind::Tcp, c.families);
        EXPECT_EQ(result.status, DiagStatus::Error);
        EXPECT_EQ(result.code, ERROR_INVALID_DATA);
        EXPECT_FALSE(result.kernelError);
    }
}

// atStart tells whether the kernel error came before any socket record. The ::1 record counts as a
// socket even though it gives no row.
TEST(DiagReply, AKernelErrorSaysWhetherSocketsCameBeforeIt)
{
    Datagram first(kSeq, kPortId), later(kSeq, kPortId);
    first.Error(-ENOENT);
    later.Socket6(1, "::1", 443, "::1", 5000).Error(-ENOENT);
    std::vector<MIB_TCPROW> rows;
    const auto atOnce = Parse(first, rows, TableKind::Tcp, DumpFamilies::Inet6);
    EXPECT_EQ(atOnce.status, DiagStatus::Error);
    EXPECT_TRUE(atOnce.kernelError);
    EXPECT_TRUE(atOnce.atStart);
    const auto afterOne = Parse(later, rows, TableKind::Tcp, DumpFamilies::Inet6);
    EXPECT_EQ(afterOne.status, DiagStatus::Error);
    EXPECT_TRUE(afterOne.kernelError);
    EXPECT_FALSE(afterOne.atStart);
}

TEST(DiagReply, UnalignedDatagramParsesLikeAnAlignedOne)
{
    Datagram d(kSeq, kPortId);
    d.Socket(10, "127.0.0.1", 21, "0.0.0.0", 0);
    d.Done();
    // Shifted one byte, the parsed data starts one past the vector's allocation. Rows identical to
    // those of an aligned parse show the parser does not rely on the buffer's alignment.
    std::vector<uint8_t> shifted(d.bytes().size() + 1);
    std::memcpy(shifted.data() + 1, d.bytes().data(), d.bytes().size());
    std::vector<MIB_TCPROW> rows;
    const auto result = ParseDiagReply(std::span<const uint8_t>(shifted).subspan(1), kSeq, kPortId,
        TableKind::Tcp, DumpFamilies::Inet, rows);
    EXPECT_EQ(result.status, DiagStatus::Done);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].dwLocalPort, uint32_t {htons(21)});
}

}  // namespace
