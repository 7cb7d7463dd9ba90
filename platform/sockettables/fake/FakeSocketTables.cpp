// The scripted table backend: the platform operations over a store that tests set.

#include "platform/sockettables/fake/FakeSocketTables.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <thread>

namespace {

// Per-operation state: rows answer by the contract once script is empty, growth is appended to
// rows as how says, and calls records every call made with a non-null size.
template <typename Row> struct Table {
    std::vector<Row> rows;
    std::deque<fake::Answer> script;
    std::vector<Row> growth;
    fake::Growth how = fake::Growth::AfterEveryCall;
    int growthsLeft = 0;  // changes still to come
    bool swollen = false;  // a swinging table holds its extra rows
    std::vector<fake::Call> calls;
};

// Texts for the codes the header declares, ending as system messages do; Reset restores them.
std::map<uint32_t, std::string> DefaultMessages()
{
    return {
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command.\r\n"},
        {ERROR_INVALID_DATA, "The data is invalid.\r\n"},
        {ERROR_OUTOFMEMORY, "Not enough storage is available to complete this operation.\r\n"},
        {ERROR_NOT_SUPPORTED, "The request is not supported.\r\n"},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
        {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
    };
}

struct Store {
    Table<MIB_TCPROW> tcp;
    Table<MIB_UDPROW> udp;
    std::map<uint32_t, std::string> messages = DefaultMessages();
    int messageCalls = 0;
    // Slept before each answer, so tests can make every call slow.
    std::chrono::milliseconds callDelay {0};
    fake::Shortage shortage = fake::Shortage::TableChanged;
};

Store& TheStore()
{
    static Store store;
    return store;
}

template <typename Row>
std::vector<unsigned char> Image(const std::vector<Row>& rows, std::optional<int32_t> count)
{
    std::vector<unsigned char> bytes(kTableCountBytes + rows.size() * sizeof(Row));
    // A count override changes only the field, not the rows copied, so an image can claim more or
    // fewer rows than it holds.
    const int32_t written = count.value_or(static_cast<int32_t>(rows.size()));
    std::memcpy(bytes.data(), &written, sizeof written);
    if (!rows.empty()) {
        std::memcpy(bytes.data() + kTableCountBytes, rows.data(), rows.size() * sizeof(Row));
    }
    return bytes;
}

// The table's change after a call, as its growth says.
template <typename Row> void Change(Table<Row>& table, bool sizeQuery)
{
    if (table.growthsLeft == 0) {
        return;
    }
    // AfterEveryCall grows after any call; Swinging grows only after a size query on a table not
    // already swollen.
    const bool grows = table.how == fake::Growth::AfterEveryCall || (sizeQuery && !table.swollen);
    if (grows) {
        table.rows.insert(table.rows.end(), table.growth.begin(), table.growth.end());
        if (table.how == fake::Growth::Swinging) {
            table.swollen = true;
        } else {
            --table.growthsLeft;
        }
    } else if (!sizeQuery && table.swollen) {
        // The growth rows were appended last, so cutting their count removes exactly them. Only a
        // read, never a size query, ends a swing and uses up one of the times.
        table.rows.resize(table.rows.size() - table.growth.size());
        table.swollen = false;
        --table.growthsLeft;
    }
}

template <typename Row> uint32_t Answer(Table<Row>& table, void* buffer, ULONG* size, bool order)
{
    // A null size is refused before the call is recorded or the table changes.
    if (size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // sizeIn is taken before the answer rewrites *size.
    table.calls.push_back({buffer != nullptr, *size, order});
    if (TheStore().callDelay.count() > 0) {
        std::this_thread::sleep_for(TheStore().callDelay);
    }

    uint32_t result = NO_ERROR;
    if (!table.script.empty()) {
        fake::Answer answer = std::move(table.script.front());
        table.script.pop_front();
        if (answer.bytes && buffer != nullptr) {
            std::memcpy(buffer, answer.bytes->data(), std::min<size_t>(*size, answer.bytes->size()));
        }
        if (answer.size) {
            *size = *answer.size;
        }
        // A scripted result is returned as given; nothing checks it against the bytes or the size.
        result = answer.result;
    } else {
        const auto needed = static_cast<uint32_t>(kTableCountBytes + table.rows.size() * sizeof(Row));
        // Both the size query and a too-small buffer get the needed size written back; a large
        // enough buffer gets the count, the rows and that same size.
        if (buffer == nullptr || *size < needed) {
            *size = needed;
            result = ERROR_INSUFFICIENT_BUFFER;
        } else {
            const auto count = static_cast<int32_t>(table.rows.size());
            std::memcpy(buffer, &count, sizeof count);
            if (count > 0) {
                std::memcpy(static_cast<unsigned char*>(buffer) + kTableCountBytes, table.rows.data(),
                    table.rows.size() * sizeof(Row));
            }
            *size = needed;
        }
    }

    // The change follows the answer, so it shows at the next call. With 3 TCP rows (64 bytes) and
    // a swing of 2, the query answers 64 and the table grows to 5 rows. A 64-byte read then
    // answers ERROR_INSUFFICIENT_BUFFER with 104 and the table shrinks back, so the next read
    // fits.
    Change(table, buffer == nullptr);
    return result;
}

}  // namespace

ULONG sockettables::GetTcpTable(PMIB_TCPTABLE table, PULONG size, BOOL order)
{
    return Answer(TheStore().tcp, table, size, order != 0);
}
ULONG sockettables::GetUdpTable(PMIB_UDPTABLE table, PULONG size, BOOL order)
{
    return Answer(TheStore().udp, table, size, order != 0);
}

// The two shortage codes count as a changed table only while Shortage::TableChanged is set; with
// LastingFault every answer gives false.
bool TableChangedWhileRead(uint32_t answer)
{
    return TheStore().shortage == fake::Shortage::TableChanged &&
        (answer == ERROR_OUTOFMEMORY || answer == ERROR_NOT_ENOUGH_MEMORY);
}

uint32_t FormatSystemMessage(uint32_t code, char* buffer, uint32_t bufferSize)
{
    Store& store = TheStore();
    ++store.messageCalls;
    const auto found = store.messages.find(code);
    // A missing code and a null buffer both give 0; text longer than bufferSize is cut, and no
    // terminator is written.
    if (found == store.messages.end() || buffer == nullptr) {
        return 0;
    }
    const auto length = static_cast<uint32_t>(std::min<size_t>(found->second.size(), bufferSize));
    std::memcpy(buffer, found->second.data(), length);
    return length;
}

namespace fake {

void Reset()
{
    // Assigning a new Store clears rows, scripts, growth, recorded calls, message count and delay,
    // and restores the default messages and shortage.
    TheStore() = Store {};
}

void SetTcpRows(std::vector<MIB_TCPROW> rows)
{
    TheStore().tcp.rows = std::move(rows);
}
void SetUdpRows(std::vector<MIB_UDPROW> rows)
{
    TheStore().udp.rows = std::move(rows);
}

void ScriptTcp(Answer answer)
{
    TheStore().tcp.script.push_back(std::move(answer));
}
void ScriptUdp(Answer answer)
{
    TheStore().udp.script.push_back(std::move(answer));
}

// A times of 0 stops any further change, since Change then returns at once.
void GrowTcp(std::vector<MIB_TCPROW> extra, int times, Growth how)
{
    TheStore().tcp.growth = std::move(extra);
    TheStore().tcp.how = how;
    TheStore().tcp.growthsLeft = times;
}

void GrowUdp(std::vector<MIB_UDPROW> extra, int times, Growth how)
{
    TheStore().udp.growth = std::move(extra);
    TheStore().udp.how = how;
    TheStore().udp.growthsLeft = times;
}

void SetShortage(Shortage meaning)
{
    TheStore().shortage = meaning;
}

void SetCallDelay(std::chrono::milliseconds delay)
{
    TheStore().callDelay = delay;
}

const std::vector<Call>& TcpCalls()
{
    return TheStore().tcp.calls;
}
const std::vector<Call>& UdpCalls()
{
    return TheStore().udp.calls;
}
int MessageCalls()
{
    return TheStore().messageCalls;
}

void SetMessage(uint32_t code, std::string text)
{
    TheStore().messages[code] = std::move(text);
}
void RemoveMessage(uint32_t code)
{
    TheStore().messages.erase(code);
}

std::vector<unsigned char> TcpImage(const std::vector<MIB_TCPROW>& rows, std::optional<int32_t> count)
{
    return Image(rows, count);
}
std::vector<unsigned char> UdpImage(const std::vector<MIB_UDPROW>& rows, std::optional<int32_t> count)
{
    return Image(rows, count);
}

}  // namespace fake
