// The window over scripted tables, with a row hint that names the row it describes: what
// the AT-SPI test reads a cell's accessible description from.

#include <string>

#include "platform/controls/TApplication.h"
#include "platform/sockettables/fake/FakeSocketTables.h"
#include "ui/TForm1.h"

int main()
{
    fake::SetTcpRows({fake::TcpRow(MIB_TCP_STATE_LISTEN, fake::Address(127, 0, 0, 1), 8080, 0, 0)});
    TApplication application;
    application.Initialize();
    TForm1 form;
    form.sgConnHist->OnRowHint = [](int row) {
        return row > 0 ? "pid " + std::to_string(1000 + row) + " probe /opt/my tools/probe" : std::string();
    };
    return application.Run(form);
}
