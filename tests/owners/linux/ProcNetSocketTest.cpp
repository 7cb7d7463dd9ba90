// One socket's inode and user found in the kernel's TCP table as text.

#include <gtest/gtest.h>

#include "platform/owners/linux/ProcNetSocket.h"

namespace {

using owners::TConnectionEnds;
using owners::TSocketLookup;
using sockettables::IpFamily;

constexpr uint32_t kLoopback = 0x0100007F;  // 127.0.0.1 as the kernel stores it

// Three rows in the kernel's text form, with hexadecimal ports. Row 0 is a listener (state 0A) on
// 1F90 (8080). Row 1 is a connection from C350 (50000) to it with uid 1000. Row 2 is a time-wait
// row (06) from C351 (50001) whose uid and inode are 0.
constexpr const char* kTable =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 4501 1 "
    "0000000000000000 100 0 0 10 0\n"
    "   1: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1000        0 4502 1 "
    "0000000000000000 20 4 30 10 -1\n"
    "   2: 0100007F:C351 0100007F:1F90 06 00000000:00000000 03:00000F9A 00000000     0        0 0 3 "
    "0000000000000000\n";

TEST(FindInProcNetTcp, FindsTheRowsSocketOfTheRightKind)
{
    struct Case {
        TConnectionEnds ends;
        TSocketLookup answer;
    };
    // The time-wait row still matches, so it is Found, but with the zero inode and uid it carries.
    const Case cases[] = {
        {{kLoopback, 8080, 0, 0, true}, {TSocketLookup::Found, 4501, 0}},
        {{kLoopback, 50000, kLoopback, 8080, false}, {TSocketLookup::Found, 4502, 1000}},
        {{kLoopback, 50001, kLoopback, 8080, false}, {TSocketLookup::Found, 0, 0}},  // time-wait
        {{kLoopback, 8080, kLoopback, 50000, false}, {TSocketLookup::Missing, 0, 0}},
        {{kLoopback, 50000, 0, 0, true}, {TSocketLookup::Missing, 0, 0}},
        {{0, 8080, 0, 0, true}, {TSocketLookup::Missing, 0, 0}},
    };
    for (const Case& c : cases) {
        const TSocketLookup found = owners::FindInProcNet(kTable, IpFamily::Inet, c.ends);
        EXPECT_EQ(found.Outcome, c.answer.Outcome) << c.ends.LocalPort;
        EXPECT_EQ(found.Inode, c.answer.Inode) << c.ends.LocalPort;
        EXPECT_EQ(found.Uid, c.answer.Uid) << c.ends.LocalPort;
    }
}

// tcp6 as the kernel prints it on this (little-endian) machine: a dual-stack listener on ::,
// a listener on ::ffff:127.0.0.1, and a connection through it.
constexpr const char* kTable6 =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue "
    "tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 00000000000000000000000000000000:1F90 00000000000000000000000000000000:0000 0A "
    "00000000:00000000 00:00000000 00000000     0        0 4601 1 0000000000000000 100 0 0 10 0\n"
    "   1: 0000000000000000FFFF00000100007F:1F91 00000000000000000000000000000000:0000 0A "
    "00000000:00000000 00:00000000 00000000     0        0 4602 1 0000000000000000 100 0 0 10 0\n"
    "   2: 0000000000000000FFFF00000100007F:1F91 0000000000000000FFFF00000100007F:C350 01 "
    "00000000:00000000 00:00000000 00000000  1000        0 4603 1 0000000000000000 20 4 30 10 -1\n";

TEST(FindInProcNetTcp, FindsTheIpSixSocketOfAMappedRowButNotAListenerOnTheAnyAddress)
{
    struct Case {
        TConnectionEnds ends;
        TSocketLookup answer;
    };
    const Case cases[] = {
        {{kLoopback, 8081, 0, 0, true}, {TSocketLookup::Found, 4602, 0}},
        {{kLoopback, 8081, kLoopback, 50000, false}, {TSocketLookup::Found, 4603, 1000}},
        {{0, 8080, 0, 0, true}, {TSocketLookup::Missing, 0, 0}},  // :: may be IPv6-only
    };
    for (const Case& c : cases) {
        const TSocketLookup found = owners::FindInProcNet(kTable6, IpFamily::Inet6, c.ends);
        EXPECT_EQ(found.Outcome, c.answer.Outcome) << c.ends.LocalPort;
        EXPECT_EQ(found.Inode, c.answer.Inode) << c.ends.LocalPort;
        EXPECT_EQ(found.Uid, c.answer.Uid) << c.ends.LocalPort;
        // Every answer from the tcp6 text reports Inet6, the Missing one included.
        EXPECT_EQ(found.Family, IpFamily::Inet6);
    }
}

TEST(FindInProcNetTcp, AMalformedTableFails)
{
    const TConnectionEnds ends {kLoopback, 9999, 0, 0, true};
    // Each table is broken in one way: empty, a header without its line end, a row ending at the
    // uid, a local address without its colon, a uid that is not a number, a last row without its
    // line end. Each must be Failed, never Missing.
    const char* const tables[] = {
        "",
        "header only, no line end",
        "header\n   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0\n",
        "header\n   0: 0100007F1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 4501\n",
        "header\n   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000 x 0 4501\n",
        "header\n   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 4501",
    };
    for (const char* table : tables)
        EXPECT_EQ(owners::FindInProcNet(table, IpFamily::Inet, ends).Outcome, TSocketLookup::Failed) << table;
}

}  // namespace
