#pragma once
// The owner of a grid row's connection, as the row's hint: found from the row's own texts
// when a view asks, and kept for that row while it shows the same connection and the owners
// layer says that the answer still holds.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/controls/TStringGrid.h"
#include "platform/owners/ConnectionOwners.h"
#include "ui/GridColumns.h"

// The connection a row shows, read back from its texts; none for a row that shows no
// connection (the marker row, the empty row after the last).
std::optional<owners::TConnectionEnds> ConnectionOfRow(std::string_view localAddress,
    std::string_view localPort, std::string_view remoteAddress, std::string_view remotePort,
    std::string_view stateName);

// The hint's text: the program on one line, its path on the next; or one plain line.
std::string OwnerHintText(const owners::TConnectionOwner& owner);

class TRowOwners final {
public:
    explicit TRowOwners(const TStringGrid& grid) : grid_(grid) { }
    TRowOwners(const TRowOwners&) = delete;
    TRowOwners& operator=(const TRowOwners&) = delete;

    // Looks the owner up on the first question about a row. Later questions answer from the
    // cache: at once while the row's cells are the ones it was asked with (no refresh since),
    // and after a cheap check that the answer still holds while a refresh has rewritten the
    // row with the same connection (the same texts but the time).
    std::string Hint(int row);

    // Rows whose answers are kept: only rows asked about, and, from the next question on,
    // none that the grid no longer has.
    size_t Kept() const { return cache_.size(); }

private:
    using TCells = std::array<std::string, kGridColumns>;
    struct TEntry {
        TCells Cells;
        owners::TConnectionEnds Ends;
        owners::TOwnerCheck Check;
        std::string Hint;
    };
    using TCache = std::unordered_map<int, TEntry>;
    bool HoldsCells(const TCells& cells, int row, int firstCol) const;
    // Drops the answers of rows the grid no longer has, and gives their memory back.
    void DropGoneRows();

    const TStringGrid& grid_;
    TCache cache_;
    int highestRow_ = -1;  // the highest row kept
};

// The grid's OnRowHint: the owners of its rows.
std::function<std::string(int row)> RowOwnerHints(const TStringGrid& grid);
