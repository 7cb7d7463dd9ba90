#pragma once
// The numbers back from the address and port texts: the inverses of FormatIpAddress and
// PortToServiceText. A text that neither function could have made gives no number.

#include <cstdint>
#include <optional>
#include <string_view>

// "127.  0.  0.  1" → the address in the table's byte order (first octet in the lowest byte).
std::optional<uint32_t> ParseIpAddress(std::string_view text);
// "  80"-style digits or a service name of WellKnownPorts → the port (0..65535).
std::optional<int32_t> ParseServiceText(std::string_view text);
