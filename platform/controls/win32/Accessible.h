#pragma once
// Active Accessibility for a window of our own class that acts as one of the system's
// controls.

#include <windows.h>

// Answers WM_GETOBJECT for the client area of a window that acts as a push button: the
// system's standard object of the window (name from the window text, location, state), with
// the role of a push button and its default action, "Press", which posts BM_CLICK to the
// window. 0, as for a window that answers nothing, when another object is asked for or none
// can be made.
LRESULT PushButtonAccessible(HWND hwnd, WPARAM wp, LPARAM lp);
