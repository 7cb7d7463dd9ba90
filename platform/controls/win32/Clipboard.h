#pragma once
// Puts a text on the system's clipboard.

#include <windows.h>

#include <string_view>

// The text (single bytes of the ANSI code page) as CF_TEXT and as CF_UNICODETEXT, in place of
// what the clipboard held; `owner` is the window that puts it there. False when the clipboard
// could not be had or the memory not allocated: the clipboard then holds what it held, or
// nothing.
bool PutTextOnClipboard(HWND owner, std::string_view text);

// Replaces the pause between two tries to open a clipboard that another holds (nullptr: the
// real pause): for tests, which so let such a clipboard go exactly between two tries.
using TClipboardPause = void (*)(DWORD milliseconds);
void SetClipboardPause(TClipboardPause pause);
