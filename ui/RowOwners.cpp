#include "ui/RowOwners.h"

#include <memory>

#include "net/TextValues.h"

std::optional<owners::TConnectionEnds> ConnectionOfRow(std::string_view localAddress,
    std::string_view localPort, std::string_view remoteAddress, std::string_view remotePort,
    std::string_view stateName)
{
    owners::TConnectionEnds ends;
    if (stateName == "listening")
        ends.Listening = true;
    else if (stateName != "established")
        return std::nullopt;

    const std::optional<uint32_t> local = ParseIpAddress(localAddress);
    const std::optional<int32_t> localNumber = ParseServiceText(localPort);
    if (!local || !localNumber)
        return std::nullopt;
    ends.LocalAddress = *local;
    ends.LocalPort = static_cast<uint16_t>(*localNumber);

    // A listener has no remote end: the row shows "..." for both of its texts.
    if (remoteAddress == "..." && remotePort == "...")
        return ends.Listening ? std::optional(ends) : std::nullopt;
    const std::optional<uint32_t> remote = ParseIpAddress(remoteAddress);
    const std::optional<int32_t> remoteNumber = ParseServiceText(remotePort);
    if (ends.Listening || !remote || !remoteNumber)
        return std::nullopt;
    ends.RemoteAddress = *remote;
    ends.RemotePort = static_cast<uint16_t>(*remoteNumber);
    return ends;
}

std::string OwnerHintText(const owners::TConnectionOwner& owner)
{
    using owners::TOwnerState;
    const std::string pid = "pid " + std::to_string(owner.Pid) + ": ";
    switch (owner.State) {
    case TOwnerState::Found:
        return pid + owner.Name + (owner.Path.empty() ? "" : "\n" + owner.Path);
    case TOwnerState::NotVisible:
        return (owner.Pid != 0 ? pid : "") + "owner not visible (another user's process)";
    case TOwnerState::Closed:
        return "connection closed";
    case TOwnerState::Unknown:
        break;
    }
    return {};
}

bool TRowOwners::HoldsCells(const TCells& cells, int row) const
{
    for (int col = 0; col < kGridColumns; ++col) {
        if (grid_.Cells(col, row) != cells[static_cast<size_t>(col)])
            return false;
    }
    return true;
}

std::string TRowOwners::Hint(int row)
{
    const auto cached = cache_.find(row);
    if (cached != cache_.end() && HoldsCells(cached->second.Cells, row))
        return cached->second.Hint;

    const std::optional<owners::TConnectionEnds> ends = ConnectionOfRow(grid_.Cells(colLocalAddress, row),
        grid_.Cells(colLocalPort, row), grid_.Cells(colRemoteAddress, row), grid_.Cells(colRemotePort, row),
        grid_.Cells(colStateName, row));
    if (!ends)
        return {};
    const owners::TConnectionOwner owner = owners::FindConnectionOwner(*ends);
    std::string hint = OwnerHintText(owner);
    if (owner.State == owners::TOwnerState::Unknown)
        return hint;  // a failed lookup is asked again next time

    TEntry& entry = cache_[row];
    for (int col = 0; col < kGridColumns; ++col)
        entry.Cells[static_cast<size_t>(col)] = grid_.Cells(col, row);
    entry.Hint = hint;
    return hint;
}

std::function<std::string(int row)> RowOwnerHints(const TStringGrid& grid)
{
    auto owners = std::make_shared<TRowOwners>(grid);
    return [owners](int row) { return owners->Hint(row); };
}
