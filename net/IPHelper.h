#pragma once
// The connection tables as texts: address, port and state texts, the TCP snapshot and
// the UDP listener lines.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Strings.h"
#include "platform/sockettables/ByteOrder.h"

struct TTcpConnStatus {
    std::string LocalAddress;
    std::string LocalPort;
    std::string RemoteAddress;
    std::string RemotePort;
    std::string StateName;
};

struct TWellKnownPort {
    int32_t Port;
    std::string_view Name;
};

extern const std::array<TWellKnownPort, 29> WellKnownPorts;
// Name of TCP state code n (1..12) at index n - 1.
inline constexpr std::array<std::string_view, 12> TcpStateNames = {
    "closed",
    "listening",
    "syn_sent",
    "syn_rcvd",
    "established",
    "fin_wait1",
    "fin_wait2",
    "close_wait",
    "closing",
    "last_ack",
    "time_wait",
    "delete_tcb",
};
// The state texts of the records ReadTcpConnections gives (codes 2 and 5), and the text of
// both remote fields of a listener's record, which has no remote end.
inline constexpr std::string_view ListeningStateName = TcpStateNames[2 - 1];
inline constexpr std::string_view EstablishedStateName = TcpStateNames[5 - 1];
inline constexpr std::string_view NoRemoteEndText = "...";

std::string FormatIpAddress(uint32_t address);
inline uint32_t SwapPortBytes(uint32_t field)
{
    return sockettables::PortOfField(field);
}
std::string PortToServiceText(int32_t port);
std::string SystemErrorText(uint32_t code);

// Empties the list and fills it with the listening and established entries of the TCP
// table, in table order. Null: returns at once.
void ReadTcpConnections(std::vector<TTcpConnStatus>* list);
// Replaces the lines with one line per UDP listener. Null: returns at once.
void ReadUdpListeners(TStrings* lines);
