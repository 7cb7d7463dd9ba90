#pragma once
// The duplicate decision as a plain scan of the grid's rows: the reference the index is
// held against.

#include "net/IPHelper.h"
#include "platform/controls/TCheckBox.h"
#include "platform/controls/TStringGrid.h"
#include "ui/GridColumns.h"

inline bool PlainScanShouldList(const TStringGrid& grid, TCheckBoxState state, const TTcpConnStatus& record)
{
    if (state != cbChecked && record.StateName == TcpStateNames[1])
        return false;
    const int rowCount = grid.RowCount();
    for (int row = 0; row < rowCount; ++row) {
        if (grid.Cells(colLocalPort, row) != record.LocalPort)
            continue;
        if (grid.Cells(colRemoteAddress, row) != record.RemoteAddress)
            continue;
        if (grid.Cells(colRemotePort, row) != record.RemotePort)
            continue;
        if (grid.Cells(colStateName, row) != record.StateName)
            continue;
        return false;
    }
    return true;
}
