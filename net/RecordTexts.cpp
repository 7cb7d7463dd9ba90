// The whole texts behind RecordTexts.h's in-place stores.

#include "net/RecordTexts.h"

#include <cstdint>
#include <string>

#include "net/IPHelper.h"

void StoreIpAddressText(std::string& to, uint32_t address)
{
    to = FormatIpAddress(address);
}

void StoreServiceTextWhole(std::string& to, int32_t port)
{
    to = PortToServiceText(port);
}
