#include "net/TextValues.h"

#include "net/IPHelper.h"

namespace {

// A right-aligned decimal in a fixed-width field: blanks, then at least one digit.
std::optional<uint32_t> ParseField(std::string_view field)
{
    size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    if (i == field.size() || field.size() - i > 9)
        return std::nullopt;
    uint32_t value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(field[i] - '0');
    }
    return value;
}

}  // namespace

std::optional<uint32_t> ParseIpAddress(std::string_view text)
{
    if (text.size() != 15)
        return std::nullopt;
    uint32_t address = 0;
    for (int octet = 0; octet < 4; ++octet) {
        const size_t at = static_cast<size_t>(octet) * 4;
        if (octet < 3 && text[at + 3] != '.')
            return std::nullopt;
        const std::optional<uint32_t> value = ParseField(text.substr(at, 3));
        if (!value || *value > 255)
            return std::nullopt;
        address |= *value << (8 * octet);
    }
    // Leading zeros ("010") would parse but are not what the formatting writes.
    if (FormatIpAddress(address) != text)
        return std::nullopt;
    return address;
}

std::optional<int32_t> ParseServiceText(std::string_view text)
{
    for (const TWellKnownPort& row : WellKnownPorts) {
        if (row.Name == text)
            return row.Port;
    }
    const std::optional<uint32_t> value = ParseField(text);
    if (!value || *value > 65535)
        return std::nullopt;
    const auto port = static_cast<int32_t>(*value);
    // A listed port is shown by its name, and digits are padded to four places: anything
    // else was not made by PortToServiceText.
    if (PortToServiceText(port) != text)
        return std::nullopt;
    return port;
}
