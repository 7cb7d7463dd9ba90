// The error box for an error raised in a handler: the system's own message box.

#include <windows.h>

#include "platform/controls/Dialogs.h"
#include "platform/controls/win32/Wnd.h"

void ShowErrorBox(const std::string& text)
{
    MessageBoxW(GetActiveWindow(), Widen(text).c_str(), L"Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
