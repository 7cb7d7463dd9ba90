// Sorting and layout of the tables, and the message texts.

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "platform/sockettables/kit/RowOrder.h"

namespace {

using sockettables::TableKind;

MIB_TCPROW Row(const char* local, uint16_t lport, const char* remote, uint16_t rport)
{
    MIB_TCPROW row {};
    in_addr a {};
    inet_pton(AF_INET, local, &a);
    row.dwLocalAddr = a.s_addr;
    inet_pton(AF_INET, remote, &a);
    row.dwRemoteAddr = a.s_addr;
    row.dwLocalPort = htons(lport);
    row.dwRemotePort = htons(rport);
    row.dwState = MIB_TCP_STATE_ESTAB;
    return row;
}

// The rows in the tables' order by a plain comparison sort over the whole row (the ends, then
// the state): the model the radix sort is held to.
std::vector<MIB_TCPROW> ComparisonSorted(std::vector<MIB_TCPROW> rows)
{
    auto key = [](const MIB_TCPROW& r) {
        return std::tuple(ntohl(r.dwLocalAddr), ntohs(static_cast<uint16_t>(r.dwLocalPort)),
            ntohl(r.dwRemoteAddr), ntohs(static_cast<uint16_t>(r.dwRemotePort)), r.dwState);
    };
    std::stable_sort(
        rows.begin(), rows.end(), [&](const MIB_TCPROW& a, const MIB_TCPROW& b) { return key(a) < key(b); });
    return rows;
}

bool Same(const MIB_TCPROW& a, const MIB_TCPROW& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(RowOrder, SortComparesEachFieldInNetworkOrder)
{
    // Each row differs from the next in one field, with values whose little-endian reading
    // would order them the other way round.
    const std::vector<MIB_TCPROW> sorted = {
        Row("0.0.0.0", 80, "0.0.0.0", 0),
        Row("10.0.0.1", 1, "0.0.0.0", 0),
        Row("10.0.0.1", 256, "0.0.0.0", 0),
        Row("10.0.0.1", 256, "1.0.0.2", 9),
        Row("10.0.0.1", 256, "2.0.0.1", 1),
        Row("10.0.0.1", 256, "2.0.0.1", 256),
        Row("127.0.0.1", 21, "0.0.0.0", 0),
        Row("127.0.0.2", 0, "0.0.0.0", 0),
    };
    std::vector<MIB_TCPROW> rows(sorted.rbegin(), sorted.rend());
    std::swap(rows[1], rows[5]);
    sockettables::SortScratch scratch;
    sockettables::SortRows(rows, scratch);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(Same(rows[i], sorted[i])) << "row " << i;
}

TEST(RowOrder, SortAgreesWithAComparisonSortOnRandomRows)
{
    // Few distinct values per field, so that rows share bytes, fields and whole keys.
    std::mt19937 random(7);
    auto pick = [&](std::initializer_list<uint32_t> values) {
        return values.begin()[random() % values.size()];
    };
    for (const size_t size : {0u, 1u, 2u, 17u, 5000u}) {
        std::vector<MIB_TCPROW> rows(size);
        for (MIB_TCPROW& row : rows) {
            row.dwState = static_cast<uint32_t>(random() % 12 + 1);
            row.dwLocalAddr = pick({0u, 0x0100007Fu, 0x0200007Fu, 0x0100000Au, 0xFFFFFFFFu});
            row.dwLocalPort = htons(static_cast<uint16_t>(pick({0u, 1u, 80u, 256u, 40000u, 65535u}))) |
                pick({0u, 0xABCD0000u});
            row.dwRemoteAddr = pick({0u, 0x0100007Fu, 0x0100000Au, 0x01020304u});
            row.dwRemotePort = htons(static_cast<uint16_t>(random() % 70000));
        }
        const auto reference = ComparisonSorted(rows);
        // The sort that writes the table as it goes lays out the same rows.
        auto unsorted = rows;
        std::vector<uint8_t> table(sockettables::TableBytes(TableKind::Tcp, rows.size()));
        sockettables::SortScratch scratch;
        sockettables::WriteSortedTcpTable(unsorted, scratch, table.data());
        sockettables::SortRows(rows, scratch);
        ASSERT_EQ(rows.size(), reference.size());
        uint32_t count;
        std::memcpy(&count, table.data(), 4);
        ASSERT_EQ(count, size);
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_TRUE(Same(rows[i], reference[i])) << "size " << size << ", row " << i;
            MIB_TCPROW written;
            std::memcpy(&written, table.data() + 4 + i * sizeof written, sizeof written);
            ASSERT_TRUE(Same(written, reference[i])) << "table, size " << size << ", row " << i;
        }
    }
}

TEST(RowOrder, SortAgreesWithAComparisonSortWhenAFewRowsDifferInAByteAllOthersShare)
{
    // Thousands of connections on loopback addresses beside a few listeners on 0.0.0.0 (the
    // local address's first byte: the last pass) or with the remote end 0.0.0.0 (a byte in the
    // middle of the key), some of them sharing keys; the few sort first, last and among the
    // others. Each case against a stable comparison sort.
    struct Case {
        const char* name;
        size_t rows;
        size_t wildcardLocal;  // rows on 0.0.0.0, remote 0.0.0.0:0
        size_t wildcardRemote;  // rows on 127.0.0.x, remote 0.0.0.0:0
        uint32_t otherLocal;  // a few more on this local address (0: none)
    };
    const Case cases[] = {
        {"listeners on the wildcard address", 5000, 8, 0, 0},
        {"listeners on loopback addresses", 5000, 0, 32, 0},
        {"both kinds of listeners", 6400, 40, 60, 0},
        {"a few rows after all others", 5000, 0, 10, 0xFF0000C0u},
        {"too many to set aside", 3000, 30, 30, 0},
        {"one of each", 200, 1, 1, 0},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MIB_TCPROW> rows(c.rows);
        for (MIB_TCPROW& row : rows) {
            row.dwState = static_cast<uint32_t>(random() % 3 + 1);
            row.dwLocalAddr = htonl(0x7F000001u + static_cast<uint32_t>(random() % 4));
            row.dwLocalPort = htons(static_cast<uint16_t>(8000 + random() % 8));
            row.dwRemoteAddr = htonl(0x7F000001u + static_cast<uint32_t>(random() % 4));
            row.dwRemotePort = htons(static_cast<uint16_t>(10000 + random() % 3000));
        }
        size_t at = 0;
        for (size_t i = 0; i < c.wildcardLocal; ++i, at += 97) {
            MIB_TCPROW& row = rows[at % rows.size()];
            row.dwLocalAddr = 0;
            row.dwRemoteAddr = 0;
            row.dwRemotePort = 0;
            row.dwLocalPort = htons(static_cast<uint16_t>(8000 + i % 5));  // some keys twice
        }
        for (size_t i = 0; i < c.wildcardRemote; ++i, at += 89) {
            MIB_TCPROW& row = rows[at % rows.size()];
            row.dwRemoteAddr = 0;
            row.dwRemotePort = 0;
        }
        if (c.otherLocal != 0)
            for (size_t i = 0; i < 3; ++i, at += 71)
                rows[at % rows.size()].dwLocalAddr = c.otherLocal;
        const auto reference = ComparisonSorted(rows);
        std::vector<uint8_t> table(sockettables::TableBytes(TableKind::Tcp, rows.size()));
        sockettables::SortScratch scratch;
        sockettables::WriteSortedTcpTable(rows, scratch, table.data());
        uint32_t count;
        std::memcpy(&count, table.data(), 4);
        ASSERT_EQ(count, reference.size());
        for (size_t i = 0; i < reference.size(); ++i) {
            MIB_TCPROW written;
            std::memcpy(&written, table.data() + 4 + i * sizeof written, sizeof written);
            ASSERT_TRUE(Same(written, reference[i])) << "row " << i;
        }
    }
}

// The order covers the whole row, so the order the rows came in (the kernel's walk) never shows:
// rows with the same ends in different states, among many, in any order of input.
// A system's IPv4 rows keep their own order (Wine's is not sorted); each mapped row goes in by
// the tables' order of its ends, behind an IPv4 row with the same ends.
TEST(RowOrder, MappedRowsMergeIntoTheSystemsOrderAfterAnIpv4RowWithTheSameEnds)
{
    const MIB_TCPROW a = Row("10.0.0.1", 80, "10.0.0.2", 5000);
    const MIB_TCPROW b = Row("127.0.0.1", 22, "127.0.0.1", 40000);
    const MIB_TCPROW c = Row("127.0.0.1", 8080, "127.0.0.1", 40001);
    const MIB_TCPROW first = Row("1.2.3.4", 1, "1.2.3.4", 2);
    const MIB_TCPROW last = Row("200.0.0.1", 1, "1.2.3.4", 2);
    MIB_TCPROW sameAsB = b;
    sameAsB.dwState = MIB_TCP_STATE_LISTEN;  // same ends, an earlier state: still after b
    struct Case {
        const char* name;
        std::vector<MIB_TCPROW> ipv4, mapped, expected;
    } const cases[] = {
        {"sorted IPv4 rows", {a, c}, {last, b, first}, {first, a, b, c, last}},
        {"the system's own order kept, merged from the back", {c, a}, {b}, {c, a, b}},
        {"ends equal to an IPv4 row's", {a, b, c}, {sameAsB, b}, {a, b, sameAsB, b, c}},
        {"no IPv4 rows", {}, {c, a}, {a, c}},
        {"no mapped rows", {c, a}, {}, {c, a}},
    };
    for (const Case& t : cases) {
        std::vector<MIB_TCPROW> rows = t.ipv4, mapped = t.mapped;
        sockettables::MergeMappedRows(rows, mapped);
        ASSERT_EQ(rows.size(), t.expected.size()) << t.name;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_TRUE(Same(rows[i], t.expected[i])) << t.name << ", row " << i;
    }
}

TEST(TableLayout, SortedTableIsTheSameWhateverOrderTheRowsCameIn)
{
    std::vector<MIB_TCPROW> rows;
    for (uint16_t port = 0; port < 3000; ++port)
        rows.push_back(Row("127.0.0.1", static_cast<uint16_t>(40000 + port % 1000), "127.0.0.1", 8080));
    for (const DWORD state : {MIB_TCP_STATE_LISTEN, MIB_TCP_STATE_CLOSED, MIB_TCP_STATE_ESTAB}) {
        rows.push_back(Row("0.0.0.0", 22, "0.0.0.0", 0));
        rows.back().dwState = state;
        rows.push_back(Row("127.0.0.1", 40007, "127.0.0.1", 8080));
        rows.back().dwState = state;
    }
    std::mt19937 random(5);
    std::vector<uint8_t> first;
    for (int order = 0; order < 6; ++order) {
        SCOPED_TRACE(order);
        std::shuffle(rows.begin(), rows.end(), random);
        std::vector<MIB_TCPROW> input = rows;
        std::vector<uint8_t> table(sockettables::TableBytes(TableKind::Tcp, rows.size()));
        sockettables::SortScratch scratch;
        sockettables::WriteSortedTcpTable(input, scratch, table.data());
        std::vector<MIB_TCPROW> sorted = rows;
        sockettables::SortRows(sorted, scratch);
        EXPECT_EQ(std::memcmp(table.data() + 4, sorted.data(), sorted.size() * sizeof(MIB_TCPROW)), 0);
        if (order == 0)
            first = table;
        EXPECT_TRUE(table == first);
        // The listener on port 22 in its three states: by state code, the closed one first.
        MIB_TCPROW row;
        std::memcpy(&row, table.data() + 4, sizeof row);
        EXPECT_EQ(row.dwState, MIB_TCP_STATE_CLOSED);
        std::memcpy(&row, table.data() + 4 + 2 * sizeof row, sizeof row);
        EXPECT_EQ(row.dwState, MIB_TCP_STATE_ESTAB);
    }
}

TEST(TableLayout, TablesHoldTheCountThenTheRows)
{
    const std::vector<MIB_TCPROW> rows = {
        Row("127.0.0.1", 53, "127.0.0.9", 7), Row("0.0.0.0", 123, "0.0.0.0", 0)};
    std::vector<uint8_t> tcp(sockettables::TableBytes(TableKind::Tcp, rows.size()));
    ASSERT_EQ(tcp.size(), 4u + 2 * 20);
    sockettables::WriteTable(TableKind::Tcp, rows, tcp.data());
    uint32_t count;
    std::memcpy(&count, tcp.data(), 4);
    EXPECT_EQ(count, 2u);
    MIB_TCPROW second;
    std::memcpy(&second, tcp.data() + 4 + 20, sizeof second);
    EXPECT_TRUE(Same(second, rows[1]));

    std::vector<uint8_t> udp(sockettables::TableBytes(TableKind::Udp, rows.size()));
    ASSERT_EQ(udp.size(), 4u + 2 * 8);
    sockettables::WriteTable(TableKind::Udp, rows, udp.data());
    MIB_UDPROW first;
    std::memcpy(&first, udp.data() + 4, sizeof first);
    EXPECT_EQ(first.dwLocalAddr, rows[0].dwLocalAddr);
    EXPECT_EQ(first.dwLocalPort, rows[0].dwLocalPort);
}

TEST(SystemMessages, KnownCodesEndLikeSystemMessagesAndUnknownOnesHaveNoText)
{
    char buffer[256];
    for (uint32_t code : {0u, 5u, 8u, 13u, 50u, 87u, 122u}) {
        const uint32_t length = FormatSystemMessage(code, buffer, sizeof buffer);
        ASSERT_GE(length, 4u) << code;
        EXPECT_EQ(std::string(buffer + length - 3, 3), ".\r\n") << code;
    }
    EXPECT_EQ(FormatSystemMessage(12345, buffer, sizeof buffer), 0u);

    char small[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(FormatSystemMessage(5, small, 5), 5u);
    EXPECT_EQ(small[5], 'x');
}

}  // namespace
