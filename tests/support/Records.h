#pragma once
// The five texts of each snapshot record, as rows to compare.

#include <string>
#include <vector>

#include "net/IPHelper.h"

inline std::vector<std::vector<std::string>> RecordTexts(const std::vector<TTcpConnStatus>& list)
{
    std::vector<std::vector<std::string>> out;
    for (const TTcpConnStatus& r : list)
        out.push_back({r.LocalAddress, r.LocalPort, r.RemoteAddress, r.RemotePort, r.StateName});
    return out;
}
