#pragma once
// The seven columns of the connection grid.

enum TGridColumn : int {
    colDate = 0,
    colTime = 1,
    colLocalAddress = 2,
    colLocalPort = 3,
    colRemoteAddress = 4,
    colRemotePort = 5,
    colStateName = 6,
    kGridColumns = 7,
};
