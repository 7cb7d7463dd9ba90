#pragma once
// The IP helper library's four tables, scripted through the backend's seam for its calls
// (SystemTableCalls.h): each table's image, its answers, and the calls it was asked.

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/windows/SystemTableCalls.h"

namespace scripted_tables {

// One system table's answers: the size query answers sizeAnswer (122 with the image's size),
// a read answers readAnswer, or 122 when its buffer is too small for the image, else copies
// the image. After each size query the table becomes `grown`, where one is given.
struct ScriptedTable {
    std::vector<unsigned char> image;
    std::vector<unsigned char> grown;
    ULONG sizeAnswer = ERROR_INSUFFICIENT_BUFFER;
    ULONG readAnswer = NO_ERROR;
    int calls = 0;  // size queries and reads

    ULONG Answer(void* buffer, PULONG size)
    {
        ++calls;
        if (buffer == nullptr) {
            if (sizeAnswer != ERROR_INSUFFICIENT_BUFFER)
                return sizeAnswer;
            *size = static_cast<ULONG>(image.size());
            if (!grown.empty())
                image = grown;
            return ERROR_INSUFFICIENT_BUFFER;
        }
        if (readAnswer != NO_ERROR)
            return readAnswer;
        if (*size < image.size()) {
            *size = static_cast<ULONG>(image.size());
            return ERROR_INSUFFICIENT_BUFFER;
        }
        std::memcpy(buffer, image.data(), image.size());
        return NO_ERROR;
    }
};

inline ScriptedTable tcp4, tcp6, udp4, udp6;

template <typename Table, ScriptedTable* script> ULONG WINAPI Scripted(Table* table, PULONG size, BOOL)
{
    return script->Answer(table, size);
}

// A table's bytes: the count `claimed`, then the rows.
template <typename Row> std::vector<unsigned char> Image(const std::vector<Row>& rows, size_t claimed)
{
    const auto count = static_cast<DWORD>(claimed);
    std::vector<unsigned char> image(sizeof count + rows.size() * sizeof(Row));
    std::memcpy(image.data(), &count, sizeof count);
    if (!rows.empty())
        std::memcpy(image.data() + sizeof count, rows.data(), rows.size() * sizeof(Row));
    return image;
}
template <typename Row> std::vector<unsigned char> Image(const std::vector<Row>& rows)
{
    return Image(rows, rows.size());
}

// Fields as the tables store them: network order, first byte lowest.
inline DWORD V4(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return a | b << 8 | c << 16 | d << 24;
}
inline DWORD Port(unsigned port)
{
    return (port & 0xFFu) << 8 | port >> 8;
}
using Bytes16 = std::vector<unsigned char>;
inline Bytes16 Mapped(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, static_cast<unsigned char>(a),
        static_cast<unsigned char>(b), static_cast<unsigned char>(c), static_cast<unsigned char>(d)};
}
inline const Bytes16 kAny(16, 0);

inline MIB_TCPROW Tcp4(DWORD state, DWORD local, unsigned localPort, DWORD remote, unsigned remotePort)
{
    return {state, local, Port(localPort), remote, Port(remotePort)};
}

// Under Wine 8 a mapped row's scope id is 0xffffffff: not what tells a mapped row.
inline MIB_TCP6ROW Tcp6(
    DWORD state, const Bytes16& local, unsigned localPort, const Bytes16& remote, unsigned remotePort)
{
    MIB_TCP6ROW row {};
    row.State = static_cast<MIB_TCP_STATE>(state);
    std::memcpy(&row.LocalAddr, local.data(), 16);
    row.dwLocalScopeId = 0xffffffff;
    row.dwLocalPort = Port(localPort);
    std::memcpy(&row.RemoteAddr, remote.data(), 16);
    row.dwRemoteScopeId = 0xffffffff;
    row.dwRemotePort = Port(remotePort);
    return row;
}

inline MIB_UDPROW Udp4(DWORD local, unsigned port)
{
    return {local, Port(port)};
}

inline MIB_UDP6ROW Udp6(const Bytes16& local, unsigned port)
{
    MIB_UDP6ROW row {};
    std::memcpy(&row.dwLocalAddr, local.data(), 16);
    row.dwLocalPort = Port(port);
    return row;
}

// Puts the four scripted tables in place of the system's for each test, every one empty and
// answering as the system does.
class ScriptedSystemTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset();
        replaced_ = sockettables::ReplaceSystemTableCalls(
            {&Scripted<MIB_TCPTABLE, &tcp4>, &Scripted<MIB_TCP6TABLE, &tcp6>, &Scripted<MIB_UDPTABLE, &udp4>,
                &Scripted<MIB_UDP6TABLE, &udp6>});
    }
    void TearDown() override { sockettables::ReplaceSystemTableCalls(replaced_); }

    static void Reset()
    {
        for (ScriptedTable* table : {&tcp4, &tcp6, &udp4, &udp6})
            *table = ScriptedTable {};
        tcp4.image = tcp6.image = udp4.image = udp6.image = Image(std::vector<MIB_TCPROW> {});
    }

private:
    sockettables::SystemTableCalls replaced_ {};
};

}  // namespace scripted_tables
