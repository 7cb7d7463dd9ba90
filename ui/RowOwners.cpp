/*
 * Turns a grid row into the two ends of its connection, and the process owning that connection
 * into hint text, caching one hint per row. Hint first drops cached rows at or beyond the grid's
 * row count, then reuses an unexpired entry. Reuse is free while the grid's write count is
 * unchanged. After a write, reuse needs the row's ends to be the same and the owner check to still
 * hold. Otherwise it parses the row, looks up the owner and formats the text. Results other than
 * Found expire after kNoProgramLifetime, and Unknown results are never cached.
 */
#include "ui/RowOwners.h"

#include <algorithm>
#include <memory>

#include "common/VisibleText.h"
#include "net/IPHelper.h"
#include "net/TextValues.h"
#include "ui/GridColumns.h"

// Only listening and established rows give ends. A listening row needs NoRemoteEndText in both
// remote cells. An established row needs both remote texts to parse.
std::optional<owners::TConnectionEnds> ConnectionOfRow(std::string_view localAddress,
    std::string_view localPort, std::string_view remoteAddress, std::string_view remotePort,
    std::string_view stateName)
{
    owners::TConnectionEnds ends;
    if (stateName == ListeningStateName)
        ends.Listening = true;
    else if (stateName != EstablishedStateName)
        return std::nullopt;

    const std::optional<uint32_t> local = ParseIpAddress(localAddress);
    const std::optional<int32_t> localNumber = ParseServiceText(localPort);
    if (!local || !localNumber)
        return std::nullopt;
    ends.LocalAddress = *local;
    ends.LocalPort = static_cast<uint16_t>(*localNumber);

    // A listener has no remote end: the row shows NoRemoteEndText for both of its texts.
    if (remoteAddress == NoRemoteEndText && remotePort == NoRemoteEndText)
        return ends.Listening ? std::optional(ends) : std::nullopt;
    const std::optional<uint32_t> remote = ParseIpAddress(remoteAddress);
    const std::optional<int32_t> remoteNumber = ParseServiceText(remotePort);
    // A listening row whose remote cells are not both NoRemoteEndText gives no ends, as does an
    // established row whose remote texts do not parse.
    if (ends.Listening || !remote || !remoteNumber)
        return std::nullopt;
    ends.RemoteAddress = *remote;
    ends.RemotePort = static_cast<uint16_t>(*remoteNumber);
    return ends;
}

std::string OwnerHintText(const owners::TConnectionOwner& owner)
{
    using owners::TOwnerState;
    // Built once for the Found, IdReused and NoAccess texts.
    const std::string pid = "pid " + std::to_string(owner.Pid);
    // The names are chosen by whoever runs the process: shown so that none forges a line.
    switch (owner.State) {
    case TOwnerState::Found: {
        std::string text = pid + ": " + VisibleText(owner.Name);
        if (!owner.Path.empty())
            text.append("\n").append(VisibleText(owner.Path));
        return text;
    }
    case TOwnerState::NotVisible:
        // A known socket user decides the text. Only an Unknown user falls through to the reason
        // the process is hidden.
        switch (owner.User) {
        case owners::TSocketUser::Own:
            return "owner not visible (a process of yours that cannot be read)";
        case owners::TSocketUser::Other:
            return std::string("owner not visible (socket of user ").append(VisibleText(owner.UserName)) +
                ")";
        case owners::TSocketUser::Unknown:
            break;
        }
        switch (owner.Hidden) {
        case owners::THiddenProcess::NoPid:
            return "owner not visible (the system names no process)";
        case owners::THiddenProcess::IdReused:
            return std::string("owner not visible (").append(pid) + " has ended; a later process has its id)";
        case owners::THiddenProcess::NoAccess:
            break;
        }
        // A NoAccess owner with pid 0 gets no "pid 0: " prefix, only the bare reason.
        return (owner.Pid != 0 ? pid + ": " : "") + "owner not visible (no access to the process)";
    case TOwnerState::Closed:
        return "connection closed";
    case TOwnerState::Unknown:
        break;
    }
    // Reached for the Unknown state: the hint is then empty.
    return {};
}

std::optional<owners::TConnectionEnds> TRowOwners::ConnectionOf(int row) const
{
    return ConnectionOfRow(grid_.Cells(colLocalAddress, row), grid_.Cells(colLocalPort, row),
        grid_.Cells(colRemoteAddress, row), grid_.Cells(colRemotePort, row), grid_.Cells(colStateName, row));
}

// highestRow_ is the greatest cached row. While it is below the row count, no cached row is gone
// and nothing is scanned. For example, with rows 0 to 49 cached, shrinking the grid to 40 rows
// rebuilds the map with rows below 40 and recomputes highestRow_, which becomes -1 if none remain.
void TRowOwners::DropGoneRows()
{
    const int rows = grid_.RowCount();
    if (highestRow_ < rows)
        return;
    TCache kept;
    highestRow_ = -1;
    for (auto& [row, entry] : cache_) {
        if (row < rows) {
            highestRow_ = std::max(highestRow_, row);
            kept.emplace(row, std::move(entry));
        }
    }
    // A map keeps its buckets when its entries go: a new one holds only what is kept.
    cache_.swap(kept);
}

// The returned pointer points into the cache and is only good until the cache next changes. An
// expired or no longer valid entry is erased.
const std::string* TRowOwners::KeptHint(int row)
{
    const auto kept = cache_.find(row);
    if (kept == cache_.end())
        return nullptr;
    TEntry& entry = kept->second;
    const bool expired = entry.Expires && clock_() >= *entry.Expires;
    if (!expired) {
        if (entry.Writes == grid_.Writes())
            return &entry.Hint;
        if (ConnectionOf(row) == entry.Ends && owners::OwnerStillHolds(entry.Ends, entry.Check)) {
            // Restamping the entry lets the next call take the unchanged-grid path without
            // checking the owner again.
            entry.Writes = grid_.Writes();
            return &entry.Hint;
        }
    }
    cache_.erase(kept);
    return nullptr;
}

std::string TRowOwners::Hint(int row)
{
    // Dropping first keeps KeptHint from answering for a row beyond the grid's end.
    DropGoneRows();
    if (const std::string* kept = KeptHint(row))
        return *kept;

    const std::optional<owners::TConnectionEnds> ends = ConnectionOf(row);
    if (!ends)
        return {};
    owners::TOwnerCheck check;
    const owners::TConnectionOwner owner = owners::FindConnectionOwner(*ends, &check);
    std::string hint = OwnerHintText(owner);
    if (owner.State == owners::TOwnerState::Unknown)
        return hint;  // a failed lookup is asked again next time

    // Creates the entry, or overwrites any earlier one for this row.
    TEntry& entry = cache_[row];
    entry.Ends = *ends;
    entry.Check = std::move(check);
    entry.Hint = hint;
    entry.Writes = grid_.Writes();
    // Cleared first, so a Found hint replacing an expiring one never inherits its deadline.
    entry.Expires.reset();
    if (owner.State != owners::TOwnerState::Found)
        entry.Expires = clock_() + kNoProgramLifetime;
    highestRow_ = std::max(highestRow_, row);
    return hint;
}

// std::function must be copyable; the shared pointer lets every copy share one cache, which lives
// as long as any copy.
std::function<std::string(int row)> RowOwnerHints(const TStringGrid& grid)
{
    auto owners = std::make_shared<TRowOwners>(grid);
    return [owners](int row) { return owners->Hint(row); };
}
