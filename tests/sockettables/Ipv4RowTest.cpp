// Which rows of an IPv6 table are IPv4 connections, and as which IPv4 row.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/sockettables/kit/Ipv4Row.h"
#include "tests/sockettables/Ipv4RowCases.h"

namespace {

using namespace ipv4rowcases;

TEST(Ipv4RowOf, GivesTheIpv4RowOnlyForIpv4Connections)
{
    for (const Case& c : kCases) {
        EXPECT_EQ(Describe(sockettables::Ipv4RowOf(c.row)), c.expected) << c.name;
    }
}

TEST(Ipv4RowOf, MappedFormRoundTrips)
{
    EXPECT_EQ(sockettables::MappedForm(0x0100007f), kMappedLoopback);
    EXPECT_EQ(sockettables::MappedIpv4(kMapped10), std::optional<DWORD>(0x0302010a));
    EXPECT_EQ(sockettables::MappedIpv4(kLoopback6), std::nullopt);
}

}  // namespace
