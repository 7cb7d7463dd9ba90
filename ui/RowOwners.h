#pragma once
// The owner of a grid row's connection, as the row's hint: found from the row's own texts
// when a view asks, and kept for that row while it shows the same connection and the owners
// layer says that the answer still holds.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/controls/TStringGrid.h"
#include "platform/owners/ConnectionOwners.h"

// The connection a row shows, read back from its texts; none for a row that shows no
// connection (the marker row, the empty row after the last).
std::optional<owners::TConnectionEnds> ConnectionOfRow(std::string_view localAddress,
    std::string_view localPort, std::string_view remoteAddress, std::string_view remotePort,
    std::string_view stateName);

// The hint's text: the program on one line, its path on the next; or one plain line.
std::string OwnerHintText(const owners::TConnectionOwner& owner);

class TRowOwners final {
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;
    // An answer that names no program ("not visible", "closed") may come of a passing state
    // (a process in the middle of changing its program or its user): it is looked up afresh
    // once this old.
    static constexpr std::chrono::seconds kNoProgramLifetime {5};

    // `clock` tells when answers expire: steady, so that a step of the wall clock changes
    // nothing (a seam for tests).
    explicit TRowOwners(const TStringGrid& grid, TClock clock = std::chrono::steady_clock::now)
        : grid_(grid),
          clock_(std::move(clock))
    {
    }
    TRowOwners(const TRowOwners&) = delete;
    TRowOwners& operator=(const TRowOwners&) = delete;

    // Looks the owner up on the first question about a row. Later questions answer from the
    // cache: at once while the grid has had no write since the answer was found or checked,
    // and after a cheap check that the answer still holds while writes since have left the
    // row with the same connection (a refresh rewrites every row). An answer that names no
    // program is looked up again once kNoProgramLifetime has passed.
    std::string Hint(int row);

    // Rows whose answers are kept: only rows asked about, and, from the next question on,
    // none that the grid no longer has.
    size_t Kept() const { return cache_.size(); }

private:
    struct TEntry {
        owners::TConnectionEnds Ends;
        owners::TOwnerCheck Check;
        std::string Hint;
        uint64_t Writes = 0;  // the grid's writes when the answer was found or last checked
        std::optional<std::chrono::steady_clock::time_point> Expires;  // none: Found answers
    };
    using TCache = std::unordered_map<int, TEntry>;
    std::optional<owners::TConnectionEnds> ConnectionOf(int row) const;
    // The kept answer of the row while it holds; none, and forgotten, once it does not.
    const std::string* KeptHint(int row);
    // Drops the answers of rows the grid no longer has, and gives their memory back.
    void DropGoneRows();

    const TStringGrid& grid_;
    TClock clock_;
    TCache cache_;
    int highestRow_ = -1;  // the highest row kept
};

// The grid's OnRowHint: the owners of its rows.
std::function<std::string(int row)> RowOwnerHints(const TStringGrid& grid);
