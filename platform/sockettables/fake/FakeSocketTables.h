#pragma once
// Control of the scripted table backend. By default it honours the platform contract over
// the rows set here; scripted answers override it call by call. Not thread-safe: tests and
// benches drive it from one thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sockettables/ByteOrder.h"
#include "platform/sockettables/SocketTables.h"

namespace fake {

// One scripted answer of a table operation, used by the next call instead of the contract.
struct Answer {
    uint32_t result = NO_ERROR;
    std::optional<uint32_t> size;  // written back into *size when set
    // Copied into the caller's buffer (at most *size bytes) when the call passes one.
    std::optional<std::vector<unsigned char>> bytes;
};

// One call as the backend saw it.
struct Call {
    bool withBuffer = false;
    uint32_t sizeIn = 0;
    bool order = false;
};

// Empties every store, script and count and restores the default message texts and the
// default meaning of the shortages (Shortage::TableChanged).
void Reset();

void SetTcpRows(std::vector<MIB_TCPROW> rows);
void SetUdpRows(std::vector<MIB_UDPROW> rows);

// Answers queued for the next calls, one per call, in order; when none is left the
// contract applies again.
void ScriptTcp(Answer answer);
void ScriptUdp(Answer answer);

// How a live table changes while one reader reads it, as seen from the reader's calls.
enum class Growth {
    AfterEveryCall,  // `extra` appended after every call, size query or read
    Swinging,  // `extra` appended after a size query and taken away again after the next read
};

// The table changes in the way `how` says, then stays still: `times` is the number of calls
// after which it grows (AfterEveryCall), or of swings, each a growth and its removal (Swinging).
void GrowTcp(std::vector<MIB_TCPROW> extra, int times, Growth how);
void GrowUdp(std::vector<MIB_UDPROW> extra, int times, Growth how);

// What ERROR_OUTOFMEMORY and ERROR_NOT_ENOUGH_MEMORY mean (TableChangedWhileRead), as one
// backend or the other gives them.
enum class Shortage {
    TableChanged,  // the table changed while it was read (the IP helper library's meaning; the default)
    LastingFault,  // a fault that a second call meets again (the Linux backend's meaning)
};
void SetShortage(Shortage meaning);

// Every table operation waits this long before it answers, as a slow system's does.
void SetCallDelay(std::chrono::milliseconds delay);

const std::vector<Call>& TcpCalls();
const std::vector<Call>& UdpCalls();
int MessageCalls();

// Message text per result code; an empty text means "no text for this code". Defaults
// exist for the contract's codes and end as system messages do (".\r\n").
void SetMessage(uint32_t code, std::string text);
void RemoveMessage(uint32_t code);

// Raw table images for scripted answers; `count` overrides the number of rows written.
std::vector<unsigned char> TcpImage(const std::vector<MIB_TCPROW>& rows, std::optional<int32_t> count = {});
std::vector<unsigned char> UdpImage(const std::vector<MIB_UDPROW>& rows, std::optional<int32_t> count = {});

// Row builders in the table's byte order: address a.b.c.d, port in host order.
constexpr uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return uint32_t {a} | uint32_t {b} << 8 | uint32_t {c} << 16 | uint32_t {d} << 24;
}
using sockettables::PortField;
constexpr MIB_TCPROW TcpRow(
    uint32_t state, uint32_t localAddr, uint16_t localPort, uint32_t remoteAddr, uint16_t remotePort)
{
    return {state, localAddr, PortField(localPort), remoteAddr, PortField(remotePort)};
}
constexpr MIB_UDPROW UdpRow(uint32_t localAddr, uint16_t localPort)
{
    return {localAddr, PortField(localPort)};
}

}  // namespace fake
