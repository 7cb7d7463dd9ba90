// Uses the module, the backend and the window from outside Portulon's own tree.

#include <cstdio>

#include "net/IPHelper.h"
#include "ui/TForm1.h"

int main()
{
    void (TForm1::*create)(TObject*) = &TForm1::FormCreate;
    void (*read)(std::vector<TTcpConnStatus>*) = &ReadTcpConnections;
    std::printf("%s %d\n", FormatIpAddress(0x0100007F).c_str(), create != nullptr && read != nullptr);
    return 0;
}
