// Which rows are a connection's, and the byte order the rows keep their ends in.

#include <cstdint>

#include <gtest/gtest.h>

#include "platform/sockettables/ByteOrder.h"
#include "platform/sockettables/kit/RowMatch.h"

namespace {

// A connection as the window shows it.
struct ConnectionEnds {
    // The address is kept in the rows' stored form, but ports are plain numbers such as 8080, so
    // the row's port field has to be converted before it is compared.
    uint32_t LocalAddress = 0;
    uint16_t LocalPort = 0;
    uint32_t RemoteAddress = 0;
    uint16_t RemotePort = 0;
    // When set, only a LISTEN row matches, and the row's remote fields are not compared.
    bool Listening = false;
};

// 127.0.0.1 and 10.1.2.3 as the rows store them (first octet in the lowest byte); ports as
// the rows store them (port 8080 is 0x1f90: the field holds 0x901f).
constexpr uint32_t kLoopback = 0x0100007f;
constexpr uint32_t kTen = 0x0302010a;
// 8080 is 0x1f90 and 40000 is 0x9c40; each field holds the two port bytes swapped.
constexpr uint32_t kPort8080 = 0x901f;
constexpr uint32_t kPort40000 = 0x409c;

TEST(ByteOrder, FieldsHoldNetworkOrderInTheirLowestBytes)
{
    // PortOfField and PortField are inverses here: both swap the two low bytes.
    EXPECT_EQ(sockettables::PortOfField(kPort8080), 8080);
    EXPECT_EQ(sockettables::PortOfField(kPort40000), 40000);
    EXPECT_EQ(sockettables::PortField(8080), kPort8080);
    EXPECT_EQ(sockettables::PortField(40000), kPort40000);
    EXPECT_EQ(sockettables::AddressValue(kLoopback), 0x7f000001u);
    EXPECT_EQ(sockettables::AddressValue(kTen), 0x0a010203u);
}

TEST(RowMatch, ARowIsAConnectionsByItsKindAndEnds)
{
    // The listener's remote ends are zero, and the cases show that any remote fields still match
    // it.
    const ConnectionEnds listener {kLoopback, 8080, 0, 0, true};
    // Any state but LISTEN matches the connection: ESTAB and CLOSE_WAIT both do, provided all four
    // ends agree in their places.
    const ConnectionEnds connection {kLoopback, 8080, kTen, 40000, false};
    struct Case {
        const char* what;
        MIB_TCPROW row;
        // A reference to the listener or connection above, which outlive the cases.
        const ConnectionEnds& ends;
        bool expected;
    } const cases[] = {
        {"the listener", {MIB_TCP_STATE_LISTEN, kLoopback, kPort8080, 0, 0}, listener, true},
        {"a listener's remote fields mean nothing", {MIB_TCP_STATE_LISTEN, kLoopback, kPort8080, kTen, 7},
            listener, true},
        {"a listener on another port", {MIB_TCP_STATE_LISTEN, kLoopback, kPort40000, 0, 0}, listener, false},
        {"a listener on another address", {MIB_TCP_STATE_LISTEN, kTen, kPort8080, 0, 0}, listener, false},
        {"a connection is no listener", {MIB_TCP_STATE_ESTAB, kLoopback, kPort8080, kTen, kPort40000},
            listener, false},
        {"the connection", {MIB_TCP_STATE_ESTAB, kLoopback, kPort8080, kTen, kPort40000}, connection, true},
        {"the connection closing", {MIB_TCP_STATE_CLOSE_WAIT, kLoopback, kPort8080, kTen, kPort40000},
            connection, true},
        {"a listener is no connection", {MIB_TCP_STATE_LISTEN, kLoopback, kPort8080, kTen, kPort40000},
            connection, false},
        {"another remote port", {MIB_TCP_STATE_ESTAB, kLoopback, kPort8080, kTen, kPort8080}, connection,
            false},
        {"another remote address", {MIB_TCP_STATE_ESTAB, kLoopback, kPort8080, kLoopback, kPort40000},
            connection, false},
        {"the ports swapped", {MIB_TCP_STATE_ESTAB, kLoopback, kPort40000, kTen, kPort8080}, connection,
            false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sockettables::IsRowOf(c.row, c.ends), c.expected) << c.what;
}

}  // namespace
