#pragma once
// The lines of a line list, as a vector to compare.

#include <string>
#include <vector>

#include "platform/Strings.h"

inline std::vector<std::string> LinesOf(const TStringList& lines)
{
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i)
        out.push_back(lines.Strings(i));
    return out;
}
