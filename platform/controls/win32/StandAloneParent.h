#pragma once
// The parent of control windows that stand alone (tests, or controls that outlive their
// form): a window that is never shown and reflects its children's notifications as a form
// does.

#include <windows.h>

HWND StandAloneParent();
