#pragma once
// The failed and malformed tables both readers meet: one table of scripted answers, each
// over a table of two rows in the TCP or the UDP layout. The TCP reader leaves its list
// empty for every case; the UDP reader shows the case's lines.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sockettables/fake/FakeSocketTables.h"

namespace failed_tables {

// The table a case scripts: its size in bytes for a number of rows, and the image of its two
// rows (`count` overrides the count written).
struct TwoRows {
    size_t (*bytes)(size_t rows);
    std::vector<unsigned char> (*image)(std::optional<int32_t> count);

    uint32_t Size(size_t rows) const { return static_cast<uint32_t>(bytes(rows)); }
};

struct Case {
    const char* name;
    std::vector<fake::Answer> (*answers)(const TwoRows& table);  // one per table call
    std::vector<std::string> udpLines;  // needs the message texts of SetMessages
};

const std::vector<Case>& Cases();

// The message texts the UDP lines of the cases are made of.
void SetMessages();

}  // namespace failed_tables
