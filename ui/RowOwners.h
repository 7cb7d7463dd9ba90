#pragma once
// The owner of a grid row's connection, as the row's hint: found from the row's own texts
// when a view asks, and kept for that row until a refresh writes it anew.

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

    // Looks the owner up on the first question about a row; later questions answer from
    // the cache for as long as the row's cells are the ones it was asked with. Each refresh
    // writes every row with its time, so a refresh makes the answers stale without doing
    // anything here.
    std::string Hint(int row);

private:
    using TCells = std::array<std::string, kGridColumns>;
    struct TEntry {
        TCells Cells;
        std::string Hint;
    };
    bool HoldsCells(const TCells& cells, int row) const;

    const TStringGrid& grid_;
    std::unordered_map<int, TEntry> cache_;
};

// The grid's OnRowHint: the owners of its rows.
std::function<std::string(int row)> RowOwnerHints(const TStringGrid& grid);
