#pragma once
// One window owned by one object: the HWND is destroyed with its owner. Messages reach the
// owner through a comctl32 subclass, so the same base serves our own window classes and the
// system's controls. A parent reflects WM_COMMAND, WM_NOTIFY and WM_CTLCOLOR* to the child
// that sent them, so each control handles its own notifications.

#include <windows.h>

#include <string>
#include <string_view>

class TWnd {
public:
    TWnd() = default;
    TWnd(const TWnd&) = delete;
    TWnd& operator=(const TWnd&) = delete;
    virtual ~TWnd();

    HWND Handle() const { return hwnd_; }
    // The object that owns the window, or null for a window of no TWnd.
    static TWnd* FromHandle(HWND hwnd);

    // Reflected from the parent: a notification code of WM_COMMAND, a WM_NOTIFY, the colours
    // of a static or button (null: the parent's default).
    virtual void OnCommand(WORD /*code*/) { }
    virtual bool OnNotify(NMHDR* /*header*/, LRESULT* /*result*/) { return false; }
    virtual HBRUSH OnCtlColor(HDC /*dc*/) { return nullptr; }

protected:
    // Creates the window and starts taking its messages; false when creation failed.
    bool Create(
        DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style, HWND parent, int id = 0);
    // Destroys the window before its owner goes (to make it anew).
    void DestroyHandle();
    // A message of the window: true when handled, with the result in *result.
    virtual bool OnMessage(UINT /*msg*/, WPARAM /*wp*/, LPARAM /*lp*/, LRESULT* /*result*/) { return false; }
    // The window's own handling of a message (its class's, or the system control's).
    LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp) const;
    // The reflection a parent does for its children; true when a child took the message.
    static bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);

private:
    static LRESULT CALLBACK SubclassProc(
        HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR refData);
    void Detach();

    HWND hwnd_ = nullptr;
};

// Texts are single bytes in the program and UTF-16 in the system's interfaces: the system's
// ANSI code page converts between them.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
// Converts into a fixed buffer of `capacity` characters, always ending it with a zero.
void WidenInto(std::string_view text, wchar_t* buffer, int capacity);

// The module the program's windows and resources belong to.
HINSTANCE ModuleInstance();
// Registers a window class of ours once (default window procedure: the work is in TWnd).
const wchar_t* RegisterOwnClass(const wchar_t* name, HBRUSH background = nullptr, UINT style = 0);
