// Fuzz target: arbitrary bytes as the kernel's reply to a sock_diag dump, cut into
// datagrams at arbitrary points, through the reply parser as the dump loop drives it.
//
// Input layout (DiagSeed.h builds it for the seeds):
//   byte 0        bit 0: the table (0 TCP, 1 UDP); bit 1: the family dumped (0 IPv4,
//                 1 IPv6); bit 2: the TCP dump of both families (bit 1 then unused);
//                 bits 4..7: how many cut points follow
//   bytes 1..4    the dump's sequence number, bytes 5..8 the socket's port id (little endian)
//   2 bytes each  the length of the next datagram (little endian), one per cut point
//   the rest      the reply; the cut points take datagrams off its front, the last
//                 datagram is what remains.

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include <linux/netlink.h>

#include "platform/sockettables/kit/RowOrder.h"
#include "platform/sockettables/linux/sockdiag/Reply.h"
#include "tests/fuzz/DiagSeed.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

using sockettables::DiagStatus;
using sockettables::DumpFamilies;
using sockettables::TableKind;

uint32_t Load32(const uint8_t* at)
{
    return uint32_t {at[0]} | uint32_t {at[1]} << 8 | uint32_t {at[2]} << 16 | uint32_t {at[3]} << 24;
}

void CheckRows(const std::vector<MIB_TCPROW>& rows, TableKind kind)
{
    for (const MIB_TCPROW& row : rows) {
        FUZZ_CHECK(row.dwLocalPort <= 0xFFFF && row.dwRemotePort <= 0xFFFF);
        if (kind == TableKind::Tcp) {
            FUZZ_CHECK(row.dwState >= MIB_TCP_STATE_CLOSED && row.dwState <= MIB_TCP_STATE_DELETE_TCB);
        } else {
            FUZZ_CHECK(row.dwState == 0 && row.dwRemoteAddr == 0 && row.dwRemotePort == 0);
        }
    }
}

// A finished table goes through the layout the readers see: sorted, and written into a
// buffer of exactly the reported size.
void LayOut(std::vector<MIB_TCPROW>& rows, TableKind kind)
{
    sockettables::SortScratch scratch;
    sockettables::SortRows(rows, scratch);
    const uint64_t bytes = sockettables::TableBytes(kind, rows.size());
    FUZZ_CHECK(bytes >= kTableCountBytes);
    std::vector<uint8_t> table(bytes);
    sockettables::WriteTable(kind, rows, table.data());
    uint32_t count;
    std::memcpy(&count, table.data(), sizeof count);
    FUZZ_CHECK(count == rows.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < fuzzseed::kDiagHeaderBytes)
        return 0;
    const TableKind kind = (data[0] & 1) != 0 ? TableKind::Udp : TableKind::Tcp;
    const DumpFamilies family = (data[0] & 4) != 0 ? DumpFamilies::Both
        : (data[0] & 2) != 0                       ? DumpFamilies::Inet6
                                                   : DumpFamilies::Inet;
    const size_t cuts = data[0] >> 4;
    const uint32_t seq = Load32(data + 1);
    const uint32_t portid = Load32(data + 5);
    std::span<const uint8_t> rest(data + fuzzseed::kDiagHeaderBytes, size - fuzzseed::kDiagHeaderBytes);
    if (rest.size() < 2 * cuts)
        return 0;
    std::vector<size_t> lengths;
    for (size_t i = 0; i < cuts; ++i)
        lengths.push_back(size_t {rest[2 * i]} | size_t {rest[2 * i + 1]} << 8);
    std::span<const uint8_t> reply = rest.subspan(2 * cuts);

    // As the dump loop: datagram after datagram until the end or a failure; an empty
    // datagram, or running out of them, is a dump without its end.
    std::vector<MIB_TCPROW> rows;
    for (size_t i = 0; i <= cuts; ++i) {
        const size_t length = i < cuts ? std::min(lengths[i], reply.size()) : reply.size();
        if (length == 0)
            return 0;
        // A copy of exactly the datagram, so reading past it is a sanitizer finding.
        const std::vector<uint8_t> datagram(
            reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(length));
        reply = reply.subspan(length);
        const size_t before = rows.size();
        const auto result = sockettables::ParseDiagReply(datagram, seq, portid, kind, family, rows);
        // Each message is at least a header: no datagram yields more rows than that.
        FUZZ_CHECK(rows.size() - before <= length / NLMSG_HDRLEN);
        switch (result.status) {
        case DiagStatus::Error:
            FUZZ_CHECK(result.code != NO_ERROR);
            return 0;
        case DiagStatus::Done:
            FUZZ_CHECK(result.code == NO_ERROR);
            CheckRows(rows, kind);
            LayOut(rows, kind);
            return 0;
        case DiagStatus::More:
            FUZZ_CHECK(result.code == NO_ERROR);
            CheckRows(rows, kind);
            break;
        }
    }
    return 0;
}
